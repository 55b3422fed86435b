// The sound effects and the intro movie: valid files that Qt Multimedia plays here.
#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMediaPlayer>
#include <QProcess>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

const QString ASSETS = QStringLiteral(ASSETS_DIR);

QJsonObject probe(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
             QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json"), path});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Top-level MP4 boxes in file order.
QStringList boxes(const QString &path)
{
    QFile f(path);
    QStringList names;
    if (!f.open(QIODevice::ReadOnly))
        return names;
    qint64 pos = 0;
    while (pos + 8 <= f.size()) {
        f.seek(pos);
        const QByteArray head = f.read(8);
        quint64 size = (quint8(head[0]) << 24) | (quint8(head[1]) << 16) | (quint8(head[2]) << 8) |
                       quint8(head[3]);
        names << QString::fromLatin1(head.mid(4, 4));
        if (size == 1) {
            const QByteArray big = f.read(8);
            size = 0;
            for (char c : big)
                size = (size << 8) | quint8(c);
        }
        if (size < 8)
            break;
        pos += qint64(size);
    }
    return names;
}

} // namespace

class TestAssetMedia : public QObject
{
    Q_OBJECT

private slots:
    void soundEffects_data();
    void soundEffects();
    void movieFile();
    void moviePlays();
    void foldersNextToTheApp();
};

void TestAssetMedia::soundEffects_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("minSeconds");
    QTest::addColumn<double>("maxSeconds");
    QTest::addRow("right") << "right_answer_eff" << 0.3 << 1.0;
    QTest::addRow("wrong") << "wrong_answer_eff" << 0.2 << 0.8;
}

void TestAssetMedia::soundEffects()
{
    QFETCH(QString, name);
    QFETCH(double, minSeconds);
    QFETCH(double, maxSeconds);
    const QString path = ASSETS + QStringLiteral("/sound/") + name + QStringLiteral(".wav");
    const QJsonObject info = probe(path);
    QVERIFY2(!info.isEmpty(), qPrintable(path));
    const QJsonObject stream = info.value("streams").toArray().first().toObject();
    QCOMPARE(stream.value("codec_name").toString(), QStringLiteral("pcm_s16le"));
    QCOMPARE(stream.value("channels").toInt(), 1);
    const double seconds = info.value("format").toObject().value("duration").toString().toDouble();
    QVERIFY2(seconds >= minSeconds && seconds <= maxSeconds, qPrintable(QString::number(seconds)));

    // Low-latency effect player: loads it.
    QSoundEffect effect;
    effect.setSource(QUrl::fromLocalFile(path));
    QTRY_VERIFY_WITH_TIMEOUT(
        effect.status() != QSoundEffect::Loading && effect.status() != QSoundEffect::Null, 5000);
    QCOMPARE(effect.status(), QSoundEffect::Ready);

    // Media player: plays it to the end.
    QMediaPlayer player;
    QAudioOutput output;
    player.setAudioOutput(&output);
    player.setSource(QUrl::fromLocalFile(path));
    player.play();
    QTRY_COMPARE_WITH_TIMEOUT(player.mediaStatus(), QMediaPlayer::EndOfMedia, 10000);
    QCOMPARE(player.error(), QMediaPlayer::NoError);
    QVERIFY(qAbs(player.duration() - seconds * 1000) < 60);
}

void TestAssetMedia::movieFile()
{
    const QString path = ASSETS + QStringLiteral("/movie/intro.mp4");
    const QJsonObject info = probe(path);
    QVERIFY2(!info.isEmpty(), qPrintable(path));
    const QJsonArray streams = info.value("streams").toArray();
    QCOMPARE(streams.size(), 1);
    const QJsonObject video = streams.first().toObject();
    QCOMPARE(video.value("codec_name").toString(), QStringLiteral("h264"));
    QCOMPARE(video.value("pix_fmt").toString(), QStringLiteral("yuv420p"));
    // Twice the movie's design size, 480 x 856.
    QCOMPARE(video.value("width").toInt(), 960);
    QCOMPARE(video.value("height").toInt(), 1712);
    const double seconds = info.value("format").toObject().value("duration").toString().toDouble();
    QVERIFY2(seconds >= 3 && seconds <= 5, qPrintable(QString::number(seconds)));
    // Index before the data, so that playback starts before the whole file is read.
    const QStringList top = boxes(path);
    QVERIFY2(top.contains("moov") && top.contains("mdat") &&
                 top.indexOf("moov") < top.indexOf("mdat"),
             qPrintable(top.join(',')));
}

void TestAssetMedia::moviePlays()
{
    QMediaPlayer player;
    QVideoSink sink;
    player.setVideoOutput(&sink);
    QSize frameSize;
    int frames = 0;
    connect(&sink, &QVideoSink::videoFrameChanged, this, [&](const QVideoFrame &frame) {
        if (frame.isValid()) {
            frameSize = frame.size();
            ++frames;
        }
    });
    player.setSource(QUrl::fromLocalFile(ASSETS + QStringLiteral("/movie/intro.mp4")));
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(frames >= 5, 10000);
    QCOMPARE(frameSize, QSize(960, 1712));
    QVERIFY(player.duration() >= 3000 && player.duration() <= 5000);
    QCOMPARE(player.error(), QMediaPlayer::NoError);
    player.stop();
}

void TestAssetMedia::foldersNextToTheApp()
{
    const QDir app(QStringLiteral(APP_DIR));
    for (const char *file :
         {"atlas/atlas.png", "atlas/atlas.xml", "sound/right_answer_eff.wav",
          "sound/wrong_answer_eff.wav", "movie/intro.mp4", "image/index.xml", "atlascat/index.xml"})
        QVERIFY2(QFile::exists(app.filePath(QLatin1String(file))), file);
}

QTEST_MAIN(TestAssetMedia)
#include "tst_assetmedia.moc"
