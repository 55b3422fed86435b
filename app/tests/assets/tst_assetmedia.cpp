// The sound effects and the intro movie: valid files that Qt Multimedia plays here.
#include <QAudioOutput>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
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

// The build has to define ASSETS_DIR as a string literal, because QStringLiteral takes nothing
// else.
const QString ASSETS = QStringLiteral(ASSETS_DIR);

// Returns ffprobe's JSON report, with the container under "format" and the tracks under "streams".
// A failure gives an empty object, so callers check isEmpty() before they read a value.
QJsonObject probe(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
             QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json"), path});
    // False if ffprobe cannot be started or needs more than 20 s. The exit code tells nothing
    // about a process that has not finished, so it is looked at second.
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
    // A box starts with eight bytes: a 32-bit big-endian size and a four-letter type. The size
    // counts the header too, so after a box of 32 bytes at 0 the next header is read at 32.
    while (pos + 8 <= f.size()) {
        f.seek(pos);
        const QByteArray head = f.read(8);
        // The bytes go through quint8 because char may be signed, and a byte from 0x80 up would
        // then spread its sign over the higher bits.
        quint64 size = (quint8(head[0]) << 24) | (quint8(head[1]) << 16) | (quint8(head[2]) << 8) |
                       quint8(head[3]);
        names << QString::fromLatin1(head.mid(4, 4));
        // A size of 1 means that the real size follows the type as a 64-bit number.
        if (size == 1) {
            const QByteArray big = f.read(8);
            size = 0;
            for (char c : big)
                size = (size << 8) | quint8(c);
        }
        // Size 0 marks a box that runs to the end of the file, and other values below 8 cannot
        // hold a header. Going on would leave pos where it is and loop forever. The box's name is
        // already in the list by now.
        if (size < 8)
            break;
        pos += qint64(size);
    }
    return names;
}

// The frame of the movie at 2 s (frame 48 of 24 a second), decoded as the
// app's player decodes it.
QImage playerFrameAt2s(const QString &path)
{
    QMediaPlayer player;
    QVideoSink sink;
    player.setVideoOutput(&sink);
    QImage image;
    // Keeps the first frame that starts at 2 s or later. Start times are in microseconds: frame 47
    // starts at 47 / 24 s = 1958333 and is passed over, frame 48 at 2000000 is taken. The limit
    // lies 1 ms lower to allow for rounded time stamps.
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &sink, [&](const QVideoFrame &frame) {
        if (image.isNull() && frame.isValid() && frame.startTime() >= 1999000)
            image = frame.toImage().convertToFormat(QImage::Format_RGB32);
    });
    player.setSource(QUrl::fromLocalFile(path));
    player.play();
    // Runs the event loop, through which the frames arrive. After 10 s without one the image stays
    // null, and the caller's size comparison fails.
    if (!QTest::qWaitFor([&] { return !image.isNull(); }, 10000))
        qWarning() << "no frame at 2 s";
    player.stop();
    return image;
}

// The same frame as ffmpeg decodes it, reading the file's colour tags.
QImage ffmpegFrameAt2s(const QString &path, QSize size)
{
    QProcess p;
    // Placed before -i, -ss seeks in the input, so the first frame written is the one at 2 s. It
    // goes to standard output as bare RGB bytes without a header.
    p.start(QStringLiteral("ffmpeg"), {"-v", "error", "-ss", "2.0", "-i", path, "-frames:v", "1",
                                       "-pix_fmt", "rgb24", "-f", "rawvideo", "-"});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    const QByteArray raw = p.readAllStandardOutput();
    // With no header, the byte count is the only sign of a full frame in the expected size: 960 *
    // 1712 * 3 = 4930560 bytes.
    if (raw.size() != size.width() * size.height() * 3)
        return {};
    // This QImage only points into raw; converting the format makes the copy that outlives it. The
    // row length is given because QImage would otherwise expect rows padded to four bytes.
    return QImage(reinterpret_cast<const uchar *>(raw.constData()), size.width(), size.height(),
                  size.width() * 3, QImage::Format_RGB888)
        .convertToFormat(QImage::Format_RGB32);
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
    void movieColours_data();
    void movieColours();
    void foldersNextToTheApp();
};

void TestAssetMedia::soundEffects_data()
{
    // The limits are in seconds and inclusive.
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
    // Loading runs in the background. Waiting for either outcome, not for Ready alone, lets the
    // comparison below report an error status instead of a timeout.
    QTRY_VERIFY_WITH_TIMEOUT(
        effect.status() != QSoundEffect::Loading && effect.status() != QSoundEffect::Null, 5000);
    QCOMPARE(effect.status(), QSoundEffect::Ready);

    // Media player: plays it to the end.
    QMediaPlayer player;
    QAudioOutput output;
    player.setAudioOutput(&output);
    player.setSource(QUrl::fromLocalFile(path));
    player.play();
    // Plays in real time; the longest sound allowed above lasts 1 s, so 10 s leave ample room to
    // start up.
    QTRY_COMPARE_WITH_TIMEOUT(player.mediaStatus(), QMediaPlayer::EndOfMedia, 10000);
    QCOMPARE(player.error(), QMediaPlayer::NoError);
    // The player counts in milliseconds: for 0.5 s it has to report between 440 and 560, limits
    // excluded.
    QVERIFY(qAbs(player.duration() - seconds * 1000) < 60);
}

void TestAssetMedia::movieFile()
{
    const QString path = ASSETS + QStringLiteral("/movie/intro.mp4");
    const QJsonObject info = probe(path);
    QVERIFY2(!info.isEmpty(), qPrintable(path));
    const QJsonArray streams = info.value("streams").toArray();
    // A single stream, the picture: the movie carries no sound track.
    QCOMPARE(streams.size(), 1);
    const QJsonObject video = streams.first().toObject();
    QCOMPARE(video.value("codec_name").toString(), QStringLiteral("h264"));
    QCOMPARE(video.value("pix_fmt").toString(), QStringLiteral("yuv420p"));
    // Tagged, so that no player guesses: BT.601 in limited range.
    QCOMPARE(video.value("color_space").toString(), QStringLiteral("smpte170m"));
    QCOMPARE(video.value("color_primaries").toString(), QStringLiteral("smpte170m"));
    QCOMPARE(video.value("color_transfer").toString(), QStringLiteral("smpte170m"));
    QCOMPARE(video.value("color_range").toString(), QStringLiteral("tv"));
    // Twice the movie's design size, 480 x 856.
    QCOMPARE(video.value("width").toInt(), 960);
    QCOMPARE(video.value("height").toInt(), 1712);
    const double seconds = info.value("format").toObject().value("duration").toString().toDouble();
    QVERIFY2(seconds >= 3 && seconds <= 5, qPrintable(QString::number(seconds)));
    // Index before the data, so that playback starts before the whole file is read.
    const QStringList top = boxes(path);
    // Both names have to be present before their places are compared: indexOf gives -1 for a
    // missing box, so a file without "moov" would otherwise pass as having it first.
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
        // Frames without a picture are not counted, and their size would spoil frameSize.
        if (frame.isValid()) {
            frameSize = frame.size();
            ++frames;
        }
    });
    player.setSource(QUrl::fromLocalFile(ASSETS + QStringLiteral("/movie/intro.mp4")));
    player.play();
    // Five frames show that decoding goes on past the first picture.
    QTRY_VERIFY_WITH_TIMEOUT(frames >= 5, 10000);
    QCOMPARE(frameSize, QSize(960, 1712));
    QVERIFY(player.duration() >= 3000 && player.duration() <= 5000);
    QCOMPARE(player.error(), QMediaPlayer::NoError);
    player.stop();
}

void TestAssetMedia::movieColours_data()
{
    QTest::addColumn<bool>("ffmpeg");
    QTest::addColumn<QColor>("colour");
    // Six rows: the three colours through each of the two decoders, so a failure shows whether the
    // file or the playback is off.
    for (bool ffmpeg : {false, true}) {
        const char *decoder = ffmpeg ? "ffmpeg" : "player";
        // The brand coral, the page's cream and the cat's orange as drawn.
        QTest::addRow("%s, coral", decoder) << ffmpeg << QColor(225, 103, 107);
        QTest::addRow("%s, cream", decoder) << ffmpeg << QColor(255, 238, 231);
        QTest::addRow("%s, orange", decoder) << ffmpeg << QColor(243, 178, 122);
    }
}

// A colour drawn in a frame plays as itself: the mean over the inside of its
// flat areas (away from edges, where 4:2:0 blurs the colour) within 4 a channel.
void TestAssetMedia::movieColours()
{
    QFETCH(bool, ffmpeg);
    QFETCH(QColor, colour);
    const QImage drawn(ASSETS + QStringLiteral("/movie-frames/intro_048.png"));
    // Also catches a picture that did not load, whose size would be 0 x 0.
    QCOMPARE(drawn.size(), QSize(960, 1712));
    const QString movie = ASSETS + QStringLiteral("/movie/intro.mp4");
    const QImage played = ffmpeg ? ffmpegFrameAt2s(movie, drawn.size()) : playerFrameAt2s(movie);
    // Both helpers return a null image on failure, which ends the test here, before any pixel is
    // read.
    QCOMPARE(played.size(), drawn.size());
    // Alpha is masked off here and in same(), so only red, green and blue decide.
    const QRgb want = colour.rgb() & 0xFFFFFF;
    const auto same = [&](int x, int y) { return (drawn.pixel(x, y) & 0xFFFFFF) == want; };
    double sum[3] = {0, 0, 0};
    int n = 0;
    // Starting 8 in and stopping 8 short of the edge keeps the four neighbours looked up below
    // inside the picture. Every third pixel in both directions is enough for a mean.
    for (int y = 8; y < drawn.height() - 8; y += 3) {
        for (int x = 8; x < drawn.width() - 8; x += 3) {
            // A pixel counts only if it and the four points 8 away on its diagonals have the
            // colour in the drawing, which leaves out outlines and thin strokes.
            if (!same(x, y) || !same(x - 8, y - 8) || !same(x + 8, y - 8) || !same(x - 8, y + 8) ||
                !same(x + 8, y + 8))
                continue;
            const QRgb got = played.pixel(x, y);
            sum[0] += qRed(got);
            sum[1] += qGreen(got);
            sum[2] += qBlue(got);
            ++n;
        }
    }
    // Guards the division by n below and keeps a handful of stray pixels from deciding the result.
    QVERIFY2(n > 500, qPrintable(QString::number(n)));
    const QColor mean(qRound(sum[0] / n), qRound(sum[1] / n), qRound(sum[2] / n));
    const QString seen = QStringLiteral("drawn %1, played %2").arg(colour.name(), mean.name());
    // For the coral's red of 225, a mean from 221 to 229 passes.
    QVERIFY2(qAbs(mean.red() - colour.red()) <= 4 && qAbs(mean.green() - colour.green()) <= 4 &&
                 qAbs(mean.blue() - colour.blue()) <= 4,
             qPrintable(seen));
    qInfo().noquote() << seen;
}

void TestAssetMedia::foldersNextToTheApp()
{
    const QDir app(QStringLiteral(APP_DIR));
    // The paths are relative to APP_DIR, and a missing one is named in the failure message.
    for (const char *file :
         {"atlas/atlas.png", "atlas/atlas.xml", "sound/right_answer_eff.wav",
          "sound/wrong_answer_eff.wav", "movie/intro.mp4", "image/index.xml", "atlascat/index.xml"})
        QVERIFY2(QFile::exists(app.filePath(QLatin1String(file))), file);
}

QTEST_MAIN(TestAssetMedia)
#include "tst_assetmedia.moc"
