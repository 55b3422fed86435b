/*
 * Visits one study set against a local HTTP server, gets rid of the stored texts, visits again,
 * and tells from the number of requests whether the texts came from disk or from the server. One
 * test empties the cache directly through CacheCleaner. The other goes through ContentStamp, which
 * compares the settings and content base of a start with the stamp kept from the last one. Storage
 * is made fresh for each test, while the server and its request log live for the whole run.
 */
#include "ContentFixture.h"
#include "StorageFixture.h"
#include "StudySet.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "base/ContentPaths.h"
#include "manager/CacheCleaner.h"
#include "manager/ContentStamp.h"
#include "manager/StudyListLoader.h"
#include "net/FileManager.h"
#include "net/NetManager.h"
#include "utils/ProcessIndicator.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

// After the cache is emptied, the next visit of a set fetches its texts anew.
class TestCacheCleaner : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StorageFixture> _storage;
    // init does not clear the request log, so the counts of one slot go on from those of the slots
    // before it.
    TestHttpServer _server;

    static void openSet() { StudySet::open(2); }

    void visitSet(NetManager &net, FileManager &files)
    {
        StudyListLoader loader(&net, &files);
        QSignalSpy done(&loader, &StudyListLoader::loadCompleted);
        // setData(false) loads the set chosen by openSet rather than the favourites. The spy is
        // set up before this call so that no signal can be missed.
        QVERIFY(loader.setData(false));
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(loader.items().size(), 10);
    }

private slots:
    void initTestCase() { QVERIFY(_server.listen()); }
    void init()
    {
        _storage = std::make_unique<StorageFixture>();
        StudyData::reset();
    }
    void cleanup()
    {
        // Deletions run in the background. The storage is released once they are through, so that
        // none of them reaches into the next test.
        QVERIFY(FileManager::waitForDeletions(5000));
        ProcessIndicator::shared()->setVisible(false);
        _storage.reset();
    }

    void nextVisitDownloadsAgain()
    {
        ContentFixture content(_server);
        openSet();
        NetManager net;
        FileManager files;
        visitSet(net, files);
        // Ten words with two texts each, nag and sentence. The plain count works because this slot
        // is the first to use the server.
        QCOMPARE(content.textRequests(), 20);
        QVERIFY(CacheCleaner::hasCache());

        bool done = false;
        // The callback writes to a local by reference; QTRY_VERIFY keeps the event loop running
        // until it has been called.
        CacheCleaner::deleteAll([&] { done = true; });
        QTRY_VERIFY(done);
        QVERIFY(!CacheCleaner::hasCache());
        QVERIFY(!_storage->exists("txt"));
        QVERIFY(!_storage->exists(ContentPaths::nagTextPath(20)));

        visitSet(net, files);
        // 20 from the first visit plus 20 new ones. A count still at 20 would mean that the texts
        // had come from disk.
        QCOMPARE(content.textRequests(), 40);
        for (int idx = 20; idx < 30; ++idx) {
            QVERIFY(_storage->exists(ContentPaths::nagTextPath(idx)));
            QVERIFY(_storage->exists(ContentPaths::senTextPath(idx)));
        }
        QCOMPARE(LocalSaveData::downloadedNagTxtIdx()->size(), 10);
    }

    // A start whose settings name another content (a rebuilt course, another
    // server) drops the stored texts, so the next visit fetches them again;
    // the same content keeps them.
    void changedContentIsFetchedAgain_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("fetchedAgain");
        const QString v1 = R"({"version_and":"1.0.0","contentVersion":"a1b2"})";
        QTest::addRow("the same content") << v1 << "http://one/content/" << false;
        QTest::addRow("another content version")
            << R"({"version_and":"1.0.0","contentVersion":"c3d4"})"
            << "http://one/content/" << true;
        // The stored stamp was made with a version; settings without one differ from it and count
        // as a change.
        QTest::addRow("a server without versions") << R"({"version_and":"1.0.0"})"
                                                   << "http://one/content/" << true;
        // The version is the same here, so the base alone must be enough to change the stamp.
        QTest::addRow("another content base") << v1 << "http://two/content/" << true;
    }
    void changedContentIsFetchedAgain()
    {
        QFETCH(QString, settings);
        QFETCH(QString, base);
        QFETCH(bool, fetchedAgain);
        const QString first = R"({"version_and":"1.0.0","contentVersion":"a1b2"})";
        // The first stamp is taken as it is: nothing to compare with.
        QVERIFY(std::isnan(LocalSaveData::contentStamp()));
        // The bases in this test just feed the stamp. Downloads go to the siteFtp address that
        // ContentFixture sets.
        QVERIFY(!ContentStamp::refresh(first, "http://one/content/"));
        ContentFixture content(_server);
        // Earlier tests and rows have left requests in the log, so this row counts from here.
        const int before = content.textRequests();
        openSet();
        NetManager net;
        FileManager files;
        visitSet(net, files);
        QCOMPARE(content.textRequests() - before, 20);

        QCOMPARE(ContentStamp::refresh(settings, base), fetchedAgain);
        // There is no wait before this check: after a change the cache must be gone by the time
        // refresh returns.
        QCOMPARE(CacheCleaner::hasCache(), !fetchedAgain);
        QCOMPARE(_storage->exists(ContentPaths::nagTextPath(20)), !fetchedAgain);
        QCOMPARE(LocalSaveData::contentStamp(), ContentStamp::stampOf(settings, base));
        visitSet(net, files);
        QCOMPARE(content.textRequests() - before, fetchedAgain ? 40 : 20);
        // Stored once: the next start with the same settings keeps the cache.
        QVERIFY(!ContentStamp::refresh(settings, base));
    }
};

QTEST_GUILESS_MAIN(TestCacheCleaner)
#include "tst_cachecleaner.moc"
