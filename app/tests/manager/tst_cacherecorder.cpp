/*
 * Checks the bookkeeping that keeps the cached files of each kind within a bound. A word is
 * recorded after its file is stored; when the list is full, the word recorded first leaves it and
 * its file is deleted. The lists live in LocalSaveData, whose store file is partly written on
 * another thread, and files are deleted in the background. The tests therefore wait for stores and
 * deletions before they look at the disk, and close and reopen LocalSaveData to see what was
 * really saved.
 */
#include "StorageFixture.h"
#include "base/DurableWriter.h"
#include "manager/CacheRecorder.h"
#include "net/FileManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QThread>

#include <atomic>

using Kind = CacheRecorder::Kind;
// Lets Kind be used as a column type in the QTest data tables and be read back with QFETCH.
Q_DECLARE_METATYPE(CacheRecorder::Kind)

class TestCacheRecorder : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StorageFixture> _storage;

    void storeFile(Kind kind, int idx)
    {
        // record keeps the list and does not create the file, so a test that wants to see a file
        // deleted must put it there first.
        QVERIFY(_storage->write(CacheRecorder::relativePath(kind, idx), "data"));
    }

private slots:
    void init() { _storage = std::make_unique<StorageFixture>(); }
    void cleanup()
    {
        QVERIFY(FileManager::waitForDeletions(5000));
        _storage.reset();
    }

    void boundEvictsTheOldest_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("bound");
        QTest::addColumn<QString>("firstPath");
        // Each row gives the kind, how many words its list may hold, and the path of word 0, which
        // is the first to be evicted.
        QTest::addRow("nag text") << Kind::NagText << 40 << "txt/nags_001/nag_00000.txt";
        QTest::addRow("word sound") << Kind::WordSound << 10 << "word/word_00000.mp3";
        QTest::addRow("nag sound") << Kind::NagSound << 10 << "nag/nag_00000.mp3";
        QTest::addRow("sentence sound") << Kind::SenSound << 40 << "sen/sen_00000.mp3";
    }
    void boundEvictsTheOldest()
    {
        QFETCH(Kind, kind);
        QFETCH(int, bound);
        QFETCH(QString, firstPath);
        QCOMPARE(CacheRecorder::bound(kind), bound);
        QCOMPARE(CacheRecorder::relativePath(kind, 0), firstPath);

        QList<int> expected;
        for (int idx = 0; idx < bound; ++idx) {
            storeFile(kind, idx);
            // -1 means that nothing was evicted; the list may fill up to the bound itself without
            // losing a word.
            QCOMPARE(CacheRecorder::record(kind, idx), -1);
            expected << idx;
        }
        QVERIFY(FileManager::waitForDeletions(5000));
        // The list's write runs on the writer thread; its temporary counts until renamed.
        QVERIFY(FileManager::waitForStores(5000));
        QCOMPARE(CacheRecorder::list(kind), expected);
        QCOMPARE(_storage->files().size(), bound + 1); // and the store file

        // One past the bound: the first recorded goes, with its file.
        storeFile(kind, bound);
        // The return value is the evicted word. With a bound of 10 the list holds 0 to 9;
        // recording 10 returns 0 and leaves 1 to 10.
        QCOMPARE(CacheRecorder::record(kind, bound), 0);
        QVERIFY(FileManager::waitForDeletions(5000));
        expected.removeFirst();
        expected << bound;
        QCOMPARE(CacheRecorder::list(kind), expected);
        QVERIFY(!_storage->exists(firstPath));
        // The second oldest file and the new one must remain: one word over the bound costs one
        // file, not more.
        QVERIFY(_storage->exists(CacheRecorder::relativePath(kind, 1)));
        QVERIFY(_storage->exists(CacheRecorder::relativePath(kind, bound)));

        // The list survives a restart.
        LocalSaveData::close();
        LocalSaveData::init();
        QCOMPARE(CacheRecorder::list(kind), expected);
    }

    void listedWordChangesNothing()
    {
        for (int idx : {5, 6, 7}) {
            storeFile(Kind::NagText, idx);
            CacheRecorder::record(Kind::NagText, idx);
        }
        // A temporary file of a write still under way would get into this listing and spoil the
        // comparison at the end.
        QVERIFY(FileManager::waitForStores(5000));
        const QStringList filesBefore = _storage->files();
        // Downloaded again: the word keeps its first place.
        storeFile(Kind::NagText, 5);
        // Word 5 is not moved to the end, so eviction follows the order of first recording and not
        // of last use.
        QCOMPARE(CacheRecorder::record(Kind::NagText, 5), -1);
        QVERIFY(FileManager::waitForDeletions(5000));
        QCOMPARE(CacheRecorder::list(Kind::NagText), (QList<int>{5, 6, 7}));
        QCOMPARE(_storage->files(), filesBefore);
    }

    void evictingAGoneFileStillShortensTheList()
    {
        // The list is filled to its bound of ten without any files, as if they had been deleted by
        // other means.
        LocalSaveData::setDownloadedWordIdx({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        // Word 1 is reported as evicted although there is no file to delete; the list decides, not
        // the disk.
        QCOMPARE(CacheRecorder::record(Kind::WordSound, 11), 1);
        QCOMPARE(CacheRecorder::list(Kind::WordSound),
                 (QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    }

    // A list already stored is written on the writer thread; one not yet
    // there (its absence marks a first run) is on disk when record returns.
    void whereTheListIsWritten_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addRow("list stored") << true;
        QTest::addRow("list absent") << false;
    }
    void whereTheListIsWritten()
    {
        QFETCH(bool, listed);
        if (listed)
            LocalSaveData::setDownloadedWordIdx({2});
        // Atomic because the hook may run on the writer thread while the test thread reads the
        // value.
        std::atomic<QThread *> writtenOn{nullptr};
        LocalSaveData::setWriteHook([&writtenOn] { writtenOn = QThread::currentThread(); });
        QCOMPARE(CacheRecorder::record(Kind::WordSound, 3), -1);
        if (!listed) {
            // The hook has already run on this very thread, before any wait, so the write took
            // place inside record.
            QCOMPARE(writtenOn.load(), QThread::currentThread());
            const QJsonObject stored =
                QJsonDocument::fromJson(_storage->read(LocalSaveData::STORE_NAME)).object();
            QCOMPARE(stored.value("downloadedWordIdx").toArray().size(), 1);
        }
        // The hook holds a reference to a local. Writes are waited for and the hook is taken out
        // before that local goes away.
        QVERIFY(DurableWriter::waitForAll(5000));
        LocalSaveData::setWriteHook({});
        QVERIFY(writtenOn.load() != nullptr);
        // With a list already stored the threads must differ; without one they must be the same.
        QCOMPARE(writtenOn.load() != QThread::currentThread(), listed);
        LocalSaveData::close();
        LocalSaveData::init();
        QCOMPARE(CacheRecorder::list(Kind::WordSound), listed ? (QList<int>{2, 3}) : QList<int>{3});
    }

    void kindsKeepSeparateLists()
    {
        CacheRecorder::record(Kind::NagSound, 3);
        CacheRecorder::record(Kind::SenSound, 4);
        QCOMPARE(CacheRecorder::list(Kind::NagSound), QList<int>{3});
        QCOMPARE(CacheRecorder::list(Kind::SenSound), QList<int>{4});
        // Kinds that nothing was recorded for give an empty list.
        QVERIFY(CacheRecorder::list(Kind::WordSound).isEmpty());
        QVERIFY(CacheRecorder::list(Kind::NagText).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCacheRecorder)
#include "tst_cacherecorder.moc"
