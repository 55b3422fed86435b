/*
 * Builds a small course into a temporary tree and fetches it back over HTTP from the content
 * server. initTestCase starts the server on the empty tree, reads its port from the log, then runs
 * the builder with that address, because the tree itself contains absolute URLs. The tests share
 * the address, the tree and one network manager, and cleanupTestCase stops the server.
 */
#include "BuilderRun.h"
#include "base/StudyTextRules.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// A built tree served by the real content server over loopback, read as the
// app reads it.
class CourseBuilderServeTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the server process, so it is destroyed after it and the tree outlives its
    // reader.
    QTemporaryDir _dir;
    QProcess _server;
    QString _base;
    QString _tree;
    QNetworkAccessManager _net;

    QByteArray get(const QString &url, int *status)
    {
        QNetworkReply *reply = _net.get(QNetworkRequest(QUrl(url)));
        // QTRY_VERIFY_WITH_TIMEOUT leaves its function with a bare return, which a function
        // returning QByteArray cannot have, hence the lambda. After a timeout get() goes on, and
        // status becomes 0 when no HTTP answer came.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 5000); }();
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        _tree = _dir.filePath(u"tree"_qs);
        QVERIFY(QDir().mkpath(_tree));
        // The server first, so that the tree can name its real port.
        _server.setProcessChannelMode(QProcess::MergedChannels);
        // Port 0 lets the system pick a free one, so parallel runs do not collide.
        _server.start(QStringLiteral(VEMBRIK_SERVER_BIN),
                      {u"--root"_qs, _tree, u"--listen"_qs, u"127.0.0.1:0"_qs, u"--dev"_qs});
        const QRegularExpression re(u"listening for HTTP on 127\\.0\\.0\\.1:(\\d+)"_qs);
        QString log;
        // The condition is evaluated again on each poll, so it appends new output to log and
        // matches the whole, as the line may arrive in pieces. A server that has exited ends the
        // wait early.
        QTRY_VERIFY_WITH_TIMEOUT(
            (log += QString::fromUtf8(_server.readAll()), re.match(log).hasMatch()) ||
                _server.state() == QProcess::NotRunning,
            5000);
        const auto m = re.match(log);
        QVERIFY2(m.hasMatch(), qPrintable(log));
        _base = u"http://127.0.0.1:%1/content/"_qs.arg(m.captured(1));

        CourseFixture source;
        QVERIFY(source.make(_dir.filePath(u"src"_qs), true));
        const BuilderRun r = BuilderRun::run({u"--source"_qs, source.dir, u"--out"_qs, _tree,
                                              u"--words"_qs, u"0-2"_qs, u"--base-url"_qs, _base});
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
    }

    void cleanupTestCase()
    {
        _server.terminate();
        if (!_server.waitForFinished(3000))
            _server.kill();
    }

    void nagTextOverLoopback()
    {
        int status = 0;
        const QByteArray body = get(_base + u"txt/nags_001/nag_00027.txt"_qs, &status);
        QCOMPARE(status, 200);
        QFile f(_tree + u"/txt/nags_001/nag_00027.txt"_qs);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(body, f.readAll());
        const StudyItem item = StudyTextRules::extractStudyItem(QString::fromUtf8(body));
        QVERIFY(item.title.endsWith(u' '));
        QVERIFY(!item.pron.isEmpty());
        QVERIFY(!item.trans.isEmpty());
        QVERIFY(item.content.contains(u'#'));
    }

    void promotionPictureFromItsUrl()
    {
        int status = 0;
        const QByteArray xml = get(_base + u"ad/ad_contents.xml"_qs, &status);
        QCOMPARE(status, 200);
        QXmlStreamReader reader(xml);
        QString imgurl;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"imgurl") {
                imgurl = reader.readElementText();
                break;
            }
        }
        // Also fails when no imgurl was found, since the string is then empty.
        QVERIFY(imgurl.startsWith(_base));
        const QByteArray png = get(imgurl, &status);
        QCOMPARE(status, 200);
        QCOMPARE(QImage::fromData(png).width(), 510);
    }
};

QTEST_MAIN(CourseBuilderServeTest)
#include "tst_coursebuilder_serve.moc"
