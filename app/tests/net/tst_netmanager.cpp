/*
 * Checks that NetManager::loadURL answers through one of its two callbacks for remote, stored and
 * refused URLs, and that the site accessors follow their setting. Each test points a NetManager at
 * a loopback server or at an app-storage URL, and the load helper records what arrives in a shared
 * Outcome. Results come through the event loop, so tests wait for the call count to change before
 * reading the rest. Fixture, routes and request log are renewed before each test, while the server
 * keeps listening.
 */
#include "StorageFixture.h"
#include "TestHttpServer.h"
#include "net/NetManager.h"
#include "net/StoragePath.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>
#include <optional>

using Response = TestHttpServer::Response;
using Mode = TestHttpServer::Mode;

class TestNetManager : public QObject
{
    Q_OBJECT

private:
    // The optionals tell "not called" from "called with an empty string". The counter is shared by
    // both callbacks, so a result reported twice, or as text and as error, shows as 2.
    struct Outcome
    {
        std::optional<QString> text;
        std::optional<QString> error;
        int calls = 0;
    };

    // Loads url and records what reached the callbacks.
    std::shared_ptr<Outcome> load(NetManager &net, const QString &url, QObject *context = nullptr)
    {
        // Both callbacks hold their own share of the record, so a reply that comes after the test
        // has let go of it still writes to live memory.
        auto out = std::make_shared<Outcome>();
        net.loadURL(
            url, context ? context : this,
            [out](const QString &t) {
                out->text = t;
                ++out->calls;
            },
            [out](const QString &e) {
                out->error = e;
                ++out->calls;
            });
        return out;
    }

    std::unique_ptr<StorageFixture> _storage;
    TestHttpServer _server;

private slots:
    void initTestCase() { QVERIFY(_server.listen()); }
    void init()
    {
        _storage = std::make_unique<StorageFixture>();
        _server.clearRoutes();
        _server.clearRequests();
    }
    void cleanup() { _storage.reset(); }

    void siteAccessorsFollowTheSetting()
    {
        AppSettings::setSetting("siteFtp", QStringLiteral("https://cdn.example.org/base/"));
        QCOMPARE(NetManager::SITE_FTP(), QStringLiteral("https://cdn.example.org/base/"));
        // Both accessors give the same base address, read from the one setting.
        QCOMPARE(NetManager::SITE_ETC(), NetManager::SITE_FTP());
    }

    void remoteTextArrivesAsUtf8()
    {
        _server.route("/content/settings/settings.json",
                      Response{200, QStringLiteral("{\"v\":\"학습\"}").toUtf8()});
        NetManager net;
        auto out = load(net, _server.url("/content/settings/settings.json"));
        QTRY_COMPARE(out->calls, 1);
        QCOMPARE(out->text.value_or(QString()), QStringLiteral("{\"v\":\"학습\"}"));
        QVERIFY(!out->error);
    }

    void emptyBodyIsAnEmptyText()
    {
        _server.route("/empty", Response{200, QByteArray()});
        NetManager net;
        auto out = load(net, _server.url("/empty"));
        QTRY_COMPARE(out->calls, 1);
        // An empty body counts as success: the text is set and has no characters. A bare
        // comparison with value_or would not tell this from a missing text.
        QVERIFY(out->text);
        QVERIFY(out->text->isEmpty());
    }

    void eachRequestReachesItsOwnCallbacks()
    {
        Response slow{200, "slow body"};
        // The first request is answered 300 ms late so that the second overtakes it. Each body
        // must still reach the callback passed with its own URL.
        slow.delayMs = 300;
        _server.route("/slow", slow);
        _server.route("/fast", Response{200, "fast body"});
        NetManager net;
        QStringList order;
        net.loadURL(_server.url("/slow"), this, [&](const QString &t) { order << t; });
        net.loadURL(_server.url("/fast"), this, [&](const QString &t) { order << t; });
        QTRY_COMPARE(order.size(), 2);
        QCOMPARE(order, (QStringList{"fast body", "slow body"}));
    }

    void callWithoutCallbacksStillLoads()
    {
        _server.route("/x", Response{200, "x"});
        NetManager net;
        // With no callbacks there is nothing to observe on this side, so the server's request
        // count is the evidence.
        net.loadURL(_server.url("/x"), this);
        QTRY_COMPARE(_server.requestCount("/x"), 1);
    }

    void failuresReachOnlyTheErrorCallback_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("mode");
        QTest::addRow("404") << QByteArray("/missing") << 404 << int(Mode::Normal);
        QTest::addRow("500") << QByteArray("/broken") << 500 << int(Mode::Normal);
        QTest::addRow("truncated body") << QByteArray("/cut") << 200 << int(Mode::Truncate);
        QTest::addRow("no answer, timeout")
            << QByteArray("/silent") << 200 << int(Mode::NeverAnswer);
    }
    void failuresReachOnlyTheErrorCallback()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(int, mode);
        Response r{status, QByteArray(64, 'z')};
        r.mode = Mode(mode);
        // The 404 row registers nothing and relies on the server's own reply to a path it has no
        // route for.
        if (status != 404)
            _server.route(path, r);
        NetManager net;
        // Ends the row that gets no answer after 400 ms. The bound of 4000 ms below leaves tenfold
        // room for a slow machine, yet would catch a timeout setting that is ignored.
        net.setTransferTimeout(400);
        QElapsedTimer clock;
        clock.start();
        auto out = load(net, _server.url(QString::fromLatin1(path)));
        QTRY_COMPARE(out->calls, 1);
        QVERIFY(out->error);
        // The truncated row has a 200 status and part of a body, so this also checks that a
        // partial text is not handed on.
        QVERIFY(!out->text);
        QVERIFY(clock.elapsed() < 4000);
    }

    void serverDownIsAFailure()
    {
        // A port that was just free: nothing listens there now.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // Taken while the probe still listens, since serverPort gives 0 after close.
        const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(probe.serverPort());
        probe.close();
        NetManager net;
        auto out = load(net, url);
        QTRY_COMPARE(out->calls, 1);
        QVERIFY(out->error);
    }

    void storedFileIsRead()
    {
        QVERIFY(_storage->write("txt/sens/sen_00027.txt", QStringLiteral("문장").toUtf8()));
        NetManager net;
        // Stored files go through the same loadURL call as remote ones; the app-storage scheme
        // that toUrl puts in front makes the difference.
        auto out = load(net, StoragePath::toUrl("txt/sens/sen_00027.txt"));
        QTRY_COMPARE(out->calls, 1);
        QCOMPARE(out->text.value_or(QString()), QStringLiteral("문장"));
    }

    void missingStoredFileIsAFailure()
    {
        NetManager net;
        auto out = load(net, StoragePath::toUrl("txt/sens/sen_00001.txt"));
        QTRY_COMPARE(out->calls, 1);
        QVERIFY(out->error);
    }

    void refusedUrlReachesTheErrorCallback_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addRow("empty") << QString();
        QTest::addRow("no scheme") << QStringLiteral("just words");
        QTest::addRow("ftp") << QStringLiteral("ftp://127.0.0.1/x");
        QTest::addRow("file") << QStringLiteral("file:///etc/hostname");
        QTest::addRow("storage parent") << QStringLiteral("app-storage:/../secret.txt");
        // The path starts in a valid folder, but its two ".." steps end above the storage root.
        QTest::addRow("storage inner parent")
            << QStringLiteral("app-storage:/txt/../../secret.txt");
        // With two slashes, "etc" is parsed as the URL's host and "/hostname" as its path, so a
        // check of the path alone would miss part of the address.
        QTest::addRow("storage absolute") << QStringLiteral("app-storage://etc/hostname");
        // The scheme is accepted elsewhere, but the path names no file.
        QTest::addRow("storage empty") << QStringLiteral("app-storage:/");
    }
    void refusedUrlReachesTheErrorCallback()
    {
        QFETCH(QString, url);
        NetManager net;
        auto out = load(net, url);
        // loadURL must not call back before it returns, so a caller can finish its own setup first
        // even when the URL is refused outright.
        QCOMPARE(out->calls, 0); // reported from the event loop, like any failure
        QTRY_COMPARE(out->calls, 1);
        QVERIFY(out->error);
        QVERIFY(!out->text);
        // Leaves room for a second report; the count must still be 1 afterwards.
        QTest::qWait(50);
        QCOMPARE(out->calls, 1);
        QCOMPARE(_server.requests().size(), 0);
    }

    void plainHttpFollowsAllowHttp_data()
    {
        QTest::addColumn<bool>("allowHttp");
        QTest::addRow("allowed") << true;
        QTest::addRow("refused") << false;
    }
    void plainHttpFollowsAllowHttp()
    {
        QFETCH(bool, allowHttp);
        AppSettings::setSetting("allowHttp", allowHttp);
        _server.route("/content/settings/settings.json", Response{200, "{}"});
        NetManager net;
        auto out = load(net, _server.url("/content/settings/settings.json"));
        QTRY_COMPARE(out->calls, 1);
        // Exactly one side is set in each row: the text when http is allowed, the error when it is
        // not. The request count then shows that a refusal happens before anything is sent.
        QCOMPARE(bool(out->text), allowHttp);
        QCOMPARE(bool(out->error), !allowHttp);
        QCOMPARE(_server.requestCount("/content/settings/settings.json"), allowHttp ? 1 : 0);
    }

    void baseWithoutTrailingSlashIsNormalised()
    {
        AppSettings::setSetting("siteFtp", QStringLiteral("https://cdn.example.org/base"));
        // A slash is added to a base that lacks one; siteAccessorsFollowTheSetting shows that a
        // base which has one is left as it is.
        QCOMPARE(NetManager::SITE_FTP(), QStringLiteral("https://cdn.example.org/base/"));
        QCOMPARE(NetManager::SITE_ETC(), QStringLiteral("https://cdn.example.org/base/"));
    }

    void goneContextGetsNoRefusal()
    {
        NetManager net;
        auto owner = std::make_unique<QObject>();
        auto out = load(net, QStringLiteral("ftp://127.0.0.1/x"), owner.get());
        // The refusal is already queued but not delivered, because the event loop has not turned
        // yet. Destroying the context now must drop it.
        owner.reset();
        QTest::qWait(50);
        QCOMPARE(out->calls, 0);
    }

    void goneContextGetsNoCallback()
    {
        Response r{200, "late"};
        r.delayMs = 200;
        _server.route("/late", r);
        NetManager net;
        auto owner = std::make_unique<QObject>();
        auto out = load(net, _server.url("/late"), owner.get());
        owner.reset();
        // Shows that the request did go out, so the silence that follows comes from the missing
        // context and not from a load that was not started.
        QTRY_COMPARE(_server.requestCount("/late"), 1);
        // Twice the 200 ms delay, so the answer has had time to arrive before the count is
        // checked.
        QTest::qWait(400);
        QCOMPARE(out->calls, 0);
    }
};

// A QCoreApplication is enough here: the tests need an event loop, but no windows.
QTEST_GUILESS_MAIN(TestNetManager)
#include "tst_netmanager.moc"
