#include "ContentFixture.h"
#include "StorageFixture.h"
#include "StudySet.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "base/ContentPaths.h"
#include "manager/CacheCleaner.h"
#include "manager/StudyListLoader.h"
#include "net/FileManager.h"
#include "net/NetManager.h"
#include "utils/ProcessIndicator.h"

#include <QSignalSpy>
#include <QTest>

// After the cache is emptied, the next visit of a set fetches its texts anew.
class TestCacheCleaner : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StorageFixture> _storage;
    TestHttpServer _server;

    static void openSet() { StudySet::open(2); }

    void visitSet(NetManager &net, FileManager &files)
    {
        StudyListLoader loader(&net, &files);
        QSignalSpy done(&loader, &StudyListLoader::loadCompleted);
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
        QCOMPARE(content.textRequests(), 20);
        QVERIFY(CacheCleaner::hasCache());

        bool done = false;
        CacheCleaner::deleteAll([&] { done = true; });
        QTRY_VERIFY(done);
        QVERIFY(!CacheCleaner::hasCache());
        QVERIFY(!_storage->exists("txt"));
        QVERIFY(!_storage->exists(ContentPaths::nagTextPath(20)));

        visitSet(net, files);
        QCOMPARE(content.textRequests(), 40);
        for (int idx = 20; idx < 30; ++idx) {
            QVERIFY(_storage->exists(ContentPaths::nagTextPath(idx)));
            QVERIFY(_storage->exists(ContentPaths::senTextPath(idx)));
        }
        QCOMPARE(LocalSaveData::downloadedNagTxtIdx()->size(), 10);
    }
};

QTEST_GUILESS_MAIN(TestCacheCleaner)
#include "tst_cachecleaner.moc"
