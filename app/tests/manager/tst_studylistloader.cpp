/*
 * Tests how the study list is loaded for a set of ten words or for the favourites. StudyListLoader
 * goes through the words in order, takes the nag and the sentence text of each from storage or
 * from the server, joins them into one row and emits rowLoaded. After the last row it publishes
 * the list in StudyData and emits loadCompleted; a cancelled or failed load does neither.
 * Downloaded nag texts are also entered in CacheRecorder's list, which is bounded. The tests read
 * the request log, the signals and the stored files to see which path was taken.
 */
#include "ContentFixture.h"
#include "StorageFixture.h"
#include "StudySet.h"
#include "appdata/StudyData.h"
#include "base/ContentPaths.h"
#include "manager/CacheRecorder.h"
#include "manager/StudyListLoader.h"
#include "net/FileManager.h"
#include "net/NetManager.h"
#include "platform/api/Platform.h"
#include "utils/ProcessIndicator.h"

#include <QSignalSpy>
#include <QTest>

class TestStudyListLoader : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StorageFixture> _storage;
    TestHttpServer _server;

    // Month 0, set day 1: words 10 to 19; items 0 and 9 studied; word 12 a favourite.
    static void openSet()
    {
        // A bit for each item: 513 is 1 + 512, so bits 0 and 9 are set and the first and last
        // words of the day count as studied.
        StudySet::open(1, 513);
        StudyData::setFavorites({12});
    }

private slots:
    void initTestCase() { QVERIFY(_server.listen()); }
    void init()
    {
        _storage = std::make_unique<StorageFixture>();
        // The server outlives the tests; with its log emptied each test can compare plain request
        // counts.
        _server.clearRequests();
        StudyData::reset();
        ProcessIndicator::shared()->setVisible(false);
    }
    void cleanup()
    {
        // Evicted texts are deleted in the background, which has to end before the storage is
        // given up.
        QVERIFY(FileManager::waitForDeletions(5000));
        _storage.reset();
    }

    void setLoadsTenRowsAndPublishes()
    {
        ContentFixture content(_server);
        openSet();
        NetManager net;
        FileManager files;
        StudyListLoader loader(&net, &files);
        QSignalSpy rows(&loader, &StudyListLoader::rowLoaded);
        QSignalSpy done(&loader, &StudyListLoader::loadCompleted);

        // True means that a load has started. It goes on in the event loop, so the spinner can be
        // checked before any row is there.
        QVERIFY(loader.setData(false));
        QVERIFY(ProcessIndicator::shared()->visible());
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(rows.size(), 10);
        QVERIFY(!ProcessIndicator::shared()->visible());

        const QList<StudyListItem> &items = StudyData::curStudyListItems();
        QCOMPARE(items.size(), 10);
        for (int k = 0; k < 10; ++k) {
            const int idx = 10 + k;
            // The signal carries the row's position, not the word: row 0 is word 10, and rows come
            // in order.
            QCOMPARE(rows.at(k).at(0).toInt(), k);
            const StudyListItem &item = items.at(k);
            QCOMPARE(item.idxWord, idx);
            QCOMPARE(item.title, QStringLiteral("Word%1 ").arg(idx)); // the sentence text's head
            QCOMPARE(item.pron, QStringLiteral("sen-pron%1").arg(idx));
            // The nag text's own head is kept in itemData, so both spellings of the word remain
            // available. Translation and content below come from the nag text as well.
            QCOMPARE(item.itemData.title, QStringLiteral("word%1 ").arg(idx));
            QCOMPARE(item.trans, QStringLiteral("번역%1").arg(idx));
            QCOMPARE(item.content, QStringLiteral("설명 ^%1|#rel%1a,rel%1b").arg(idx));
            QCOMPARE(item.sentenceText, QStringLiteral("Sentence %1.\nAnother one.").arg(idx));
            // Follows from the 513 given to StudySet: positions 0 and 9, that is words 10 and 19.
            QCOMPARE(item.isComplete, k == 0 || k == 9);
            QCOMPARE(item.isFavor, idx == 12);
            QVERIFY(_storage->exists(ContentPaths::nagTextPath(idx)));
            QVERIFY(_storage->exists(ContentPaths::senTextPath(idx)));
        }
        QCOMPARE(CacheRecorder::list(CacheRecorder::Kind::NagText),
                 (QList<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
        // Two texts for each of the ten words, with none fetched twice.
        QCOMPARE(content.textRequests(), 20);

        // A second visit reads everything back from storage.
        StudyListLoader again(&net, &files);
        QSignalSpy doneAgain(&again, &StudyListLoader::loadCompleted);
        QVERIFY(again.setData(false));
        QTRY_COMPARE(doneAgain.size(), 1);
        QCOMPARE(again.items().size(), 10);
        QCOMPARE(again.items().at(3).sentenceText, items.at(3).sentenceText);
        QCOMPARE(content.textRequests(), 20);
        // Reading the stored texts again adds no second entry for a word.
        QCOMPARE(CacheRecorder::list(CacheRecorder::Kind::NagText).size(), 10);
    }

    void myListMarksEveryRowStudied()
    {
        ContentFixture content(_server);
        openSet();
        // Replaces the favourite set by openSet. The words are neither sorted nor neighbours, so
        // the checks below also show that the list keeps the order of the favourites.
        StudyData::setFavorites({300, 5, 999});
        NetManager net;
        FileManager files;
        StudyListLoader loader(&net, &files);
        QSignalSpy done(&loader, &StudyListLoader::loadCompleted);
        QVERIFY(loader.setData(true));
        QTRY_COMPARE(done.size(), 1);
        // No day's progress applies to this list. Its rows count as studied even though no study
        // bit was set for these words.
        QVERIFY(StudyData::currentStudyProgress().isEmpty());
        QCOMPARE(loader.items().size(), 3);
        QCOMPARE(loader.items().at(0).idxWord, 300);
        QCOMPARE(loader.items().at(2).idxWord, 999);
        for (const StudyListItem &item : loader.items()) {
            QVERIFY(item.isComplete);
            QVERIFY(item.isFavor);
        }
    }

    void myListWithoutFavouritesLoadsNothing()
    {
        ContentFixture content(_server);
        NetManager net;
        FileManager files;
        StudyListLoader loader(&net, &files);
        // With no favourites there is nothing to load: setData returns false, the spinner stays
        // hidden and no request goes out.
        QVERIFY(!loader.setData(true));
        QVERIFY(!ProcessIndicator::shared()->visible());
        QTest::qWait(50);
        QCOMPARE(content.textRequests(), 0);
    }

    void cancelInTheMiddleStopsLoading()
    {
        ContentFixture content(_server);
        // A row needs two answers, about 120 ms, which leaves time to cancel at exactly three
        // rows.
        content.delayMs = 60;
        openSet();
        NetManager net;
        FileManager files;
        StudyListLoader loader(&net, &files);
        QSignalSpy rows(&loader, &StudyListLoader::rowLoaded);
        QSignalSpy done(&loader, &StudyListLoader::loadCompleted);
        QVERIFY(loader.setData(false));
        QTRY_COMPARE(rows.size(), 3);
        loader.cancel(); // the back key
        QVERIFY(loader.loadCanceled());
        QVERIFY(!loader.isLoading());
        const int requested = content.textRequests();
        // Long enough for several more rows if the load were still running.
        QTest::qWait(500);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(done.size(), 0);
        QVERIFY(content.textRequests() <= requested + 1); // the one in flight, no more
        // Three rows were loaded, but the list is published when it is complete, so nothing of
        // them shows here.
        QVERIFY(StudyData::curStudyListItems().isEmpty());

        // A fresh load starts over, not cancelled.
        rows.clear();
        QVERIFY(loader.setData(false));
        QVERIFY(!loader.loadCanceled());
        // More than the usual five seconds of QTRY_COMPARE, since the answers are still delayed
        // and at least seven rows must be fetched.
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 8000);
        QCOMPARE(rows.size(), 10);
        QCOMPARE(StudyData::curStudyListItems().size(), 10);
    }

    void nagTextsStayWithinTheirBound()
    {
        ContentFixture content(_server);
        openSet();
        // Forty texts cached on earlier visits.
        QList<int> earlier;
        for (int idx = 100; idx < 140; ++idx) {
            earlier << idx;
            QVERIFY(_storage->write(ContentPaths::nagTextPath(idx), "old"));
        }
        // The list is set directly and already stands at its bound of 40, so each new text pushes
        // out one old one.
        LocalSaveData::setDownloadedNagTxtIdx(earlier);
        NetManager net;
        FileManager files;
        StudyListLoader loader(&net, &files);
        QSignalSpy done(&loader, &StudyListLoader::loadCompleted);
        QVERIFY(loader.setData(false));
        QTRY_COMPARE(done.size(), 1);
        QVERIFY(FileManager::waitForDeletions(5000));

        const QList<int> list = CacheRecorder::list(CacheRecorder::Kind::NagText);
        // Ten new words, 10 to 19, replace the ten oldest, 100 to 109. The list then starts at 110
        // and ends with 19.
        QCOMPARE(list.size(), 40);
        QCOMPARE(list.first(), 110);
        QCOMPARE(list.last(), 19);
        for (int idx = 100; idx < 110; ++idx)
            QVERIFY(!_storage->exists(ContentPaths::nagTextPath(idx)));
        for (int idx = 110; idx < 140; ++idx)
            QVERIFY(_storage->exists(ContentPaths::nagTextPath(idx)));
    }

    void failedTextStopsAtThatWord()
    {
        ContentFixture content(_server);
        content.missing = {13};
        openSet();
        // The toast service is shared, so the spy is made just before the load and counts the
        // messages from here on.
        QSignalSpy toasts(Platform::toast(), &ToastService::toastRequested);
        NetManager net;
        FileManager files;
        StudyListLoader loader(&net, &files);
        QSignalSpy rows(&loader, &StudyListLoader::rowLoaded);
        QSignalSpy done(&loader, &StudyListLoader::loadCompleted);
        QSignalSpy failed(&loader, &StudyListLoader::loadFailed);
        QVERIFY(loader.setData(false));
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(toasts.size(), 1);
        // A repeated failure or a further row would arrive in this pause.
        QTest::qWait(100);
        // Words 10, 11 and 12 came through before 13 failed; the words after it are not tried.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(done.size(), 0);
        QCOMPARE(failed.size(), 1);
        // The learner can touch the list again (back, retry) at once.
        QVERIFY(!ProcessIndicator::shared()->visible());
        QVERIFY(!loader.isLoading());
        // The body of a 404 answer must not be stored, or the next visit would take it for the
        // text of the word.
        QVERIFY(!_storage->exists(ContentPaths::nagTextPath(13)));
    }

    void unreadableStoredTextIsFetchedAgain()
    {
        ContentFixture content(_server);
        openSet();
        // Cached copies that cannot be read: a folder in a file's place, and
        // one over the size cap.
        QVERIFY(QDir().mkpath(_storage->path(ContentPaths::nagTextPath(10))));
        QVERIFY(_storage->write(ContentPaths::senTextPath(11), QByteArray(2 * 1024 * 1024, 'x')));
        NetManager net;
        FileManager files;
        StudyListLoader loader(&net, &files);
        QSignalSpy done(&loader, &StudyListLoader::loadCompleted);
        QSignalSpy failed(&loader, &StudyListLoader::loadFailed);
        QVERIFY(loader.setData(false));
        // The folder cannot be replaced: the list fails at word 10 instead of hanging.
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(done.size(), 0);
        QVERIFY(!ProcessIndicator::shared()->visible());

        QVERIFY(QDir(_storage->path(ContentPaths::nagTextPath(10))).removeRecursively());
        // The same loader is used again: a failed load must leave it able to start over.
        QVERIFY(loader.setData(false));
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(loader.items().size(), 10);
        // Still the one failure from the first attempt, so the second went through without
        // another.
        QCOMPARE(failed.size(), 1);
        // The oversized copy was fetched again and replaced.
        QVERIFY(_storage->read(ContentPaths::senTextPath(11)).size() < 1024 * 1024);
    }
};

QTEST_GUILESS_MAIN(TestStudyListLoader)
#include "tst_studylistloader.moc"
