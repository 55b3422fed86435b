/*
 * Runs downloads, link signing and text parsing against a real content server in the same process.
 * initTestCase() fills a content folder and starts one server for all the tests, while init()
 * gives each test new storage and points the app's two address settings at that server. Requests
 * finish through callbacks on the event loop, so the tests wait with QTRY macros before they check
 * results, stored files or reports.
 */
#include "ContentServer.h"
#include "ServerConfig.h"
#include "ServerRoutes.h"
#include "SoundCourse.h"
#include "StorageFixture.h"
#include "base/ContentPaths.h"
#include "manager/StudyItemManager.h"
#include "net/ContentUrl.h"
#include "net/FileManager.h"
#include "net/NetManager.h"
#include "net/URLCripto.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

// The app's delivery path against the project's own content server and signer,
// in-process on loopback.
class TestDeliveryE2E : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _content;
    std::unique_ptr<ContentServer> _server;
    std::unique_ptr<StorageFixture> _storage;
    QByteArray _sound;
    // Ends in a slash, because relative paths are appended to it directly.
    QString _site;
    QString _signer;

    bool put(const QString &relative, const QByteArray &data)
    {
        const QString path = _content.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(put("settings/settings.json", R"({"version_and":"1.0.0"})"));
        // The path helpers turn item 1 into the number 00027, so these are the files that the
        // tests ask for as item 1. No sentence sound is written, which signingAMissingFileFails()
        // relies on.
        QVERIFY(put("txt/nags_001/nag_00027.txt", "word [wɜːd]\n\n단어\n\n설명#a,b"));
        QVERIFY(put("txt/sens/sen_00027.txt", "Word [wɜːd]\n\n단어\n\nA sentence."));
        _sound = SoundCourse::tone(200, 880);
        QVERIFY(!_sound.isEmpty());
        QVERIFY(put("word/word_00027.mp3", _sound));

        // The signed links name the public base, so the port is chosen first.
        QTcpServer probe;
        // Listening without a port number lets the system pick a free one. The probe must be
        // closed before the server can bind to it.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        const QString hostPort = QStringLiteral("127.0.0.1:%1").arg(port);
        _site = QStringLiteral("http://%1/content/").arg(hostPort);
        _signer = QStringLiteral("http://%1/10").arg(hostPort);
        QString error;
        const auto config =
            ServerConfig::fromArguments({"server", "--root", _content.path(), "--listen", hostPort,
                                         "--public-base", _site, "--dev"},
                                        &error);
        QVERIFY2(config, qPrintable(error));
        _server = std::make_unique<ContentServer>(*config);
        ServerRoutes::install(*_server);
        QVERIFY2(_server->start(&error), qPrintable(error));
    }
    void init()
    {
        // The fixture resets all settings when it is built, so both addresses have to be set after
        // it.
        _storage = std::make_unique<StorageFixture>();
        AppSettings::setSetting("siteFtp", _site);
        AppSettings::setSetting("remoteUrl", _signer);
    }
    void cleanup()
    {
        // Drops signing requests still under way before the storage they might use goes away.
        URLCripto::cancel();
        _storage.reset();
    }

    void remoteSettingsLoad()
    {
        NetManager net;
        QString text;
        net.loadURL(NetManager::SITE_FTP() + ContentPaths::SETTINGS_FILE, this,
                    [&](const QString &t) { text = t; });
        QTRY_VERIFY(!text.isEmpty());
        QCOMPARE(text, QStringLiteral(R"({"version_and":"1.0.0"})"));
    }

    void textIsFetchedCachedAndReadBack()
    {
        NetManager net;
        // Shares the network object of net, so net has to outlive files.
        FileManager files(nullptr, net.network());
        const QString path = ContentPaths::nagTextPath(1);
        // The callback hands back the address of the stored copy, which loadURL() then reads in
        // place of the remote file.
        QString url;
        files.downLoadFile(path, ContentUrl::remoteUrl(path), this,
                           [&](const QString &u) { url = u; });
        QTRY_VERIFY(!url.isEmpty());
        QVERIFY(FileManager::checkFileExit(path));
        QString text;
        net.loadURL(url, this, [&](const QString &t) { text = t; });
        QTRY_VERIFY(!text.isEmpty());
        const StudyItem item = StudyItemManager::extractStudyItem(text);
        // The title is everything before the bracket, so "word [wɜːd]" leaves "word " with its
        // trailing space. The blocks after the blank lines become the translation and the content.
        QCOMPARE(item.title, QStringLiteral("word "));
        QCOMPARE(item.pron, QStringLiteral("wɜːd"));
        QCOMPARE(item.trans, QStringLiteral("단어"));
        QCOMPARE(item.content, QStringLiteral("설명#a,b"));
    }

    void soundThroughASignedUrl()
    {
        QString signedUrl;
        URLCripto::getURL(ContentPaths::wordSoundPath(1), this,
                          [&](const QString &u) { signedUrl = u; });
        QTRY_VERIFY(!signedUrl.isEmpty());
        QVERIFY(signedUrl.startsWith(_site + "word/word_00027.mp3?"));

        FileManager files;
        QString stored;
        files.downLoadFile(ContentPaths::wordSoundPath(1), signedUrl, this,
                           [&](const QString &u) { stored = u; });
        QTRY_VERIFY(!stored.isEmpty());
        // The stored name comes from the content path, so the query of the signed link does not
        // end up in it.
        QCOMPARE(stored, QStringLiteral("app-storage:/word/word_00027.mp3"));
        QCOMPARE(_storage->read("word/word_00027.mp3"), _sound);
    }

    void unsignedSoundIsRefused()
    {
        // Without a signature the server refuses: a failed download, no file.
        FileManager files;
        bool called = false;
        files.downLoadFile(ContentPaths::wordSoundPath(1),
                           ContentUrl::remoteUrl(ContentPaths::wordSoundPath(1)), this,
                           [&](const QString &) { called = true; });
        // The success callback never runs here, so the end of the download is seen from the
        // running count dropping to zero.
        QTRY_COMPARE(files.runningDownloads(), 0);
        QVERIFY(!called);
        QVERIFY(!FileManager::checkFileExit(ContentPaths::wordSoundPath(1)));
    }

    void failureReportHidesTheSignature()
    {
        // A signed link to a file that went away after signing.
        QString signedUrl;
        URLCripto::getURL(ContentPaths::wordSoundPath(1), this,
                          [&](const QString &u) { signedUrl = u; });
        QTRY_VERIFY(!signedUrl.isEmpty());
        // Moving the file after signing keeps the link valid and makes the download itself fail,
        // which is what produces a report.
        QVERIFY(QFile::rename(_content.filePath("word/word_00027.mp3"),
                              _content.filePath("word/moved.mp3")));
        QStringList log;
        // A message handler is a plain function pointer and its lambda cannot capture, so it
        // reaches the local list through this static pointer.
        static QStringList *sink = nullptr;
        sink = &log;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { *sink << text; });
        FileManager files;
        files.downLoadFile(ContentPaths::wordSoundPath(1), signedUrl, this, [](const QString &) {});
        QTRY_COMPARE(files.runningDownloads(), 0);
        // Restored before log goes out of scope, since the handler writes into that list.
        qInstallMessageHandler(previous);
        // The server and its folder are shared by all the tests, so the sound has to be put back
        // for the others.
        QVERIFY(QFile::rename(_content.filePath("word/moved.mp3"),
                              _content.filePath("word/word_00027.mp3")));
        const QString query = QUrl(signedUrl).query();
        QVERIFY(!query.isEmpty());
        // Without a logged line the loop below would pass having checked nothing.
        QVERIFY(!log.isEmpty());
        for (const QString &line : std::as_const(log))
            QVERIFY2(!line.contains(query), qPrintable(line));
    }

    void signingAMissingFileFails()
    {
        QString report;
        bool completed = false;
        URLCripto::getURL(
            ContentPaths::senSoundPath(1), this, [&](const QString &) { completed = true; },
            [&](const QString &r) { report = r; });
        QTRY_VERIFY(!report.isEmpty());
        QVERIFY(!completed);
    }

    void quizTextsLoad()
    {
        NetManager net;
        StudyItemManager manager(&net);
        QSignalSpy done(&manager, &StudyItemManager::initCompleted);
        manager.loadTextData(1, 1);
        QTRY_COMPARE(done.size(), 1);
        // value(0) gives a default item when the list is empty, so a load that produced nothing
        // fails this comparison instead of crashing.
        QCOMPARE(manager.getStudyItems().value(0).content, QStringLiteral("A sentence."));
        QVERIFY(FileManager::checkFileExit(ContentPaths::senTextPath(1)));
    }
};

QTEST_GUILESS_MAIN(TestDeliveryE2E)
#include "tst_delivery_e2e.moc"
