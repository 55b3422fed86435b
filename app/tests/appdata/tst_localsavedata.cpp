/*
 * Tests the persistent store and the run-time flags beside it, checking memory, the file on disk
 * and the signals separately. Setters normally write the store before they return, while changes
 * made through inBackground() are written by a writer thread, which WriterGate can stop just
 * before its rename. The executable also serves as its own child process: main() looks for an
 * environment variable and, if it is set, writes without end until the parent kills it. Store and
 * flags are static, so init() and cleanup() give each test a new directory, and flag tests reset
 * the flags or set what they need.
 */
#include "appdata/AppSettings.h"
#include "appdata/CacheSaveData.h"
#include "appdata/CacheSaveEvents.h"
#include "appdata/LocalSaveData.h"
#include "base/DurableFile.h"
#include "base/DurableWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cmath>
#include <iterator>
#include <thread>

namespace {

// The parent sets these in the child's environment, and main() tests for them. The first carries
// the directory; for the second only its presence counts.
const char *WRITER_ENV = "VEMBRIK_STORE_WRITER_DIR";
const char *BACKGROUND_ENV = "VEMBRIK_STORE_WRITER_BACKGROUND";

// A run-time flag with a setter of its own: how it is set, read and announced.
struct NamedFlag
{
    const char *name;
    void (*set)(bool);
    bool (*get)();
    // Pointer to the signal, so that one test body can attach a QSignalSpy to whichever flag the
    // row names.
    void (CacheSaveEvents::*changed)(bool);
};

const NamedFlag NAMED_FLAGS[] = {
    {"isFavorList", CacheSaveData::setFavorList, CacheSaveData::isFavorList,
     &CacheSaveEvents::favorListChanged},
    {"isAutoPlay", CacheSaveData::setAutoPlay, CacheSaveData::isAutoPlay,
     &CacheSaveEvents::autoPlayChanged},
    {"isWebViewOpen", CacheSaveData::setWebViewOpen, CacheSaveData::isWebViewOpen,
     &CacheSaveEvents::webViewOpenChanged},
    {"isAppDeactivate", CacheSaveData::setAppDeactivated, CacheSaveData::isAppDeactivate,
     &CacheSaveEvents::appDeactivateChanged},
    {"showUpdateInfo", CacheSaveData::setShowUpdateInfo, CacheSaveData::showUpdateInfo,
     &CacheSaveEvents::showUpdateInfoChanged},
};

// Child-process mode: writes the store as fast as it can and prints each value
// once its setter has returned, until it is killed; the list goes through the
// writer thread when background is set.
[[noreturn]] void runWriter(const QString &dir, bool background)
{
    // The root must be set before init(), so that the child opens the store in the parent's
    // directory.
    AppSettings::setStorageRoot(dir);
    LocalSaveData::init();
    QList<int> big;
    for (int i = 0; i < 4000; ++i)
        big.append(i);
    for (int n = 1;; ++n) {
        // The first element carries the round number, which lets the parent tell which list write
        // reached the disk.
        big[0] = n;
        if (background)
            LocalSaveData::inBackground([&big] { LocalSaveData::setDownloadedNagIdx(big); });
        else
            LocalSaveData::setDownloadedNagIdx(big);
        // Written after the list, so the stored list is at the same round as the lesson or one
        // ahead, never behind.
        LocalSaveData::setLatestStudyLesson(n);
        printf("%d\n", n);
        // Without the flush a printed number could sit in the buffer when the process is killed,
        // and the parent would check against a value that is too old.
        fflush(stdout);
    }
}

// The store file as it lies on disk.
QJsonObject storedObject()
{
    // Reads the file directly instead of asking LocalSaveData, whose memory may already be ahead
    // of the disk. A file that cannot be opened gives an empty object.
    QFile file(LocalSaveData::storePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QList<int> storedList(const char *key)
{
    QList<int> out;
    // A missing key also gives an empty list, so this helper cannot tell absent from empty.
    for (const QJsonValue &v : storedObject().value(QLatin1String(key)).toArray())
        out.append(v.toInt());
    return out;
}

// Holds the writer thread just before its renames until released; writes on
// the test's own thread pass.
class WriterGate
{
public:
    WriterGate()
    {
        DurableFile::setBeforeRenameHook([this](const QString &) {
            // The hook runs on whichever thread does the rename. The test's thread must pass,
            // since it is the one that calls release() and would otherwise wait for itself.
            if (QThread::currentThread() == qApp->thread())
                return;
            // Reports the hold first, then waits. The 10 second limit keeps a missing release()
            // from blocking the writer thread for good.
            _held.release();
            _open.tryAcquire(1, 10000);
            // Counted after the wait and only on the writer thread, so renames made by synchronous
            // setters on the test's thread are not included.
            ++_renames;
        });
    }
    ~WriterGate()
    {
        // The order matters: spare permits let held and queued renames through, then the writer is
        // given time to finish, and only then is the hook removed. The hook captures this, so it
        // must not be running once the semaphores are gone.
        _open.release(100);
        DurableWriter::waitForAll(10000);
        DurableFile::setBeforeRenameHook({});
    }
    // True once the writer thread is held at a rename.
    bool waitHeld() { return _held.tryAcquire(1, 10000); }
    void release() { _open.release(); }
    // Releases from another thread after a while, so the caller may block meanwhile.
    std::thread releaseLater(int ms)
    {
        // The caller has to join the returned thread before the gate goes out of scope: the thread
        // uses the gate, and destroying a std::thread that is still joinable ends the process.
        return std::thread([this, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            release();
        });
    }
    int renames() const { return _renames; }

private:
    QSemaphore _held;
    QSemaphore _open;
    // Atomic because the writer thread counts while the test's thread reads.
    std::atomic<int> _renames{0};
};

} // namespace

class TestLocalSaveData : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir *_dir = nullptr;

    // Stands in for a restart of the app: what is read afterwards comes from the file, not from
    // memory.
    void reopen()
    {
        LocalSaveData::close();
        LocalSaveData::init();
    }

private slots:
    void init()
    {
        _dir = new QTemporaryDir;
        // The root comes before init(), so that the store is looked up in this test's own
        // directory and nothing carries over from the previous test.
        AppSettings::setStorageRoot(_dir->path());
        LocalSaveData::close();
        LocalSaveData::init();
    }
    void cleanup()
    {
        // Closed first, because deleting the QTemporaryDir removes the directory the store lies
        // in.
        LocalSaveData::close();
        delete _dir;
        _dir = nullptr;
    }

    void freshInstallReadsAbsentValues()
    {
        QCOMPARE(LocalSaveData::isRunPast(), false);
        QCOMPARE(LocalSaveData::isShowInfo(), false);
        QCOMPARE(LocalSaveData::didMigrate(), false);
        QCOMPARE(LocalSaveData::enableAlarm(), false);
        QCOMPARE(LocalSaveData::latestStudyLesson(), 0);
        QCOMPARE(LocalSaveData::latestStudyMonth(), 0);
        QCOMPARE(LocalSaveData::latestRepeatMode(), 0);
        // An absent time stamp reads as NaN rather than 0, and an absent list as a null pointer,
        // so callers must check before using either.
        QVERIFY(std::isnan(LocalSaveData::closeAdTimeStamp()));
        QVERIFY(LocalSaveData::downloadedWordIdx() == nullptr);
        QVERIFY(LocalSaveData::downloadedSenTxtIdx() == nullptr);
        QVERIFY(LocalSaveData::attendanceDate() == nullptr);
        // Opening and reading alone must not create the file; the first write does.
        QVERIFY(!QFile::exists(LocalSaveData::storePath()));
    }

    void valuesSurviveARestart()
    {
        LocalSaveData::setIsRunPast(true);
        LocalSaveData::setLatestStudyLesson(17);
        // Larger than a 32-bit integer and not a round second, so a narrowed or rounded value
        // would show after the restart.
        LocalSaveData::setCloseAdTimeStamp(1766448000123.0);
        LocalSaveData::setAttendanceDate({0, 0, 1766448000000.0});
        LocalSaveData::setDownloadedWordIdx({});
        reopen();
        QCOMPARE(LocalSaveData::isRunPast(), true);
        QCOMPARE(LocalSaveData::latestStudyLesson(), 17);
        QCOMPARE(LocalSaveData::closeAdTimeStamp(), 1766448000123.0);
        QCOMPARE(*LocalSaveData::attendanceDate(), (QList<double>{0, 0, 1766448000000.0}));
        // An empty list stays an empty list, not an absent one.
        QVERIFY(LocalSaveData::downloadedWordIdx() != nullptr);
        QVERIFY(LocalSaveData::downloadedWordIdx()->isEmpty());
        QVERIFY(LocalSaveData::downloadedNagIdx() == nullptr);
        QCOMPARE(LocalSaveData::STORE_NAME, QStringLiteral("net.plendix.vembrik.japan"));
        QCOMPARE(QFileInfo(LocalSaveData::storePath()).fileName(), LocalSaveData::STORE_NAME);
    }

    void listChangedInPlaceReachesDiskWithNextSetter()
    {
        LocalSaveData::setDownloadedNagIdx({1, 2});
        // The getter hands out the live list. Appending to it changes memory only; nothing is
        // written until a setter or flush() saves the store.
        LocalSaveData::downloadedNagIdx()->append(3);
        QCOMPARE(*LocalSaveData::downloadedNagIdx(), (QList<int>{1, 2, 3}));
        LocalSaveData::setEnableAlarm(true); // any other key
        reopen();
        QCOMPARE(*LocalSaveData::downloadedNagIdx(), (QList<int>{1, 2, 3}));
    }

    void clearErasesEveryKey()
    {
        LocalSaveData::setIsRunPast(true);
        LocalSaveData::setDownloadedWordIdx({4});
        LocalSaveData::clear();
        // Reading again from disk shows that the keys are gone from the file and not just from
        // memory.
        reopen();
        QCOMPARE(LocalSaveData::isRunPast(), false);
        QVERIFY(LocalSaveData::downloadedWordIdx() == nullptr);
    }

    void unreadableStoreIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addRow("garbage") << QByteArray("\x01\x02 not json at all");
        QTest::addRow("truncated") << QByteArray("{\"isRunPast\":true,\"latestStudyLes");
        QTest::addRow("not an object") << QByteArray("[1,2,3]");
        QTest::addRow("empty") << QByteArray();
    }
    void unreadableStoreIsSetAside()
    {
        QFETCH(QByteArray, content);
        LocalSaveData::close();
        QFile f(LocalSaveData::storePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();

        // Has to be registered before init(), which emits the warning. The test also fails if the
        // warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("set aside"));
        LocalSaveData::init();
        QCOMPARE(LocalSaveData::isRunPast(), false);
        QVERIFY(LocalSaveData::downloadedWordIdx() == nullptr);
        const QStringList aside =
            QDir(_dir->path()).entryList({LocalSaveData::STORE_NAME + ".unreadable-*"});
        // The unreadable file is renamed, not deleted: exactly one copy, holding the same bytes,
        // must remain.
        QCOMPARE(aside.size(), 1);
        QFile kept(QDir(_dir->path()).filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);

        // The fresh store works and is written anew.
        LocalSaveData::setLatestStudyMonth(3);
        reopen();
        QCOMPARE(LocalSaveData::latestStudyMonth(), 3);
    }

    void wrongTypedValueReadsAsAbsent()
    {
        LocalSaveData::close();
        QFile f(LocalSaveData::storePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Two values of the wrong type around a good one. Each is judged by itself, so the lesson
        // 5 still loads while the other two read as absent.
        f.write("{\"isRunPast\":\"yes\",\"latestStudyLesson\":5,\"downloadedWordIdx\":7}");
        f.close();
        LocalSaveData::init();
        QCOMPARE(LocalSaveData::isRunPast(), false);
        QCOMPARE(LocalSaveData::latestStudyLesson(), 5);
        QVERIFY(LocalSaveData::downloadedWordIdx() == nullptr);
    }

    // A list change through inBackground returns before its write has begun
    // and is written on the writer thread.
    void backgroundWriteLeavesTheCallerFree()
    {
        LocalSaveData::setDownloadedNagIdx({1});
        std::atomic<QThread *> writtenOn{nullptr};
        // Records which thread performs a write. The hook refers to a local variable, so it is
        // removed before the test ends.
        LocalSaveData::setWriteHook([&writtenOn] { writtenOn = QThread::currentThread(); });
        {
            WriterGate gate;
            LocalSaveData::inBackground([] { LocalSaveData::setDownloadedNagIdx({1, 2}); });
            QCOMPARE(*LocalSaveData::downloadedNagIdx(), (QList<int>{1, 2}));
            QVERIFY(gate.waitHeld());
            // The writer stands just before its rename, so the file still holds the old list {1}
            // although memory already has {1, 2}.
            QCOMPARE(storedList("downloadedNagIdx"), QList<int>{1});
            gate.release();
            QVERIFY(DurableWriter::waitForAll(10000));
            // The first setter ran before the gate existed and on the test's thread, so just the
            // background write is counted.
            QCOMPARE(gate.renames(), 1);
        }
        LocalSaveData::setWriteHook({});
        QVERIFY(writtenOn.load() != nullptr);
        QVERIFY(writtenOn.load() != QThread::currentThread());
        QCOMPARE(storedList("downloadedNagIdx"), (QList<int>{1, 2}));
    }

    // A synchronous key written while a list write is under way or waiting:
    // both end up on disk, and no older snapshot lands after the newer one.
    void synchronousWriteAfterBackgroundKeepsBoth_data()
    {
        QTest::addColumn<bool>("secondQueued");
        QTest::addColumn<int>("renamesOnWriter");
        QTest::addRow("one under way") << false << 1;
        // Still one rename on the writer: the waiting snapshot is dropped, because the synchronous
        // write that follows already contains {4, 5}.
        QTest::addRow("one under way, one waiting") << true << 1;
    }
    void synchronousWriteAfterBackgroundKeepsBoth()
    {
        QFETCH(bool, secondQueued);
        QFETCH(int, renamesOnWriter);
        LocalSaveData::setDownloadedWordIdx({});
        WriterGate gate;
        LocalSaveData::inBackground([] { LocalSaveData::setDownloadedWordIdx({4}); });
        QVERIFY(gate.waitHeld());
        if (secondQueued)
            LocalSaveData::inBackground([] { LocalSaveData::setDownloadedWordIdx({4, 5}); });
        // The next setter blocks until the held write is finished, so the release has to come from
        // another thread.
        std::thread releaser = gate.releaseLater(150);
        LocalSaveData::setLatestStudyLesson(7);
        releaser.join();
        // Written when the setter returned, and still so once the writer is idle.
        const QList<int> expected = secondQueued ? QList<int>{4, 5} : QList<int>{4};
        QCOMPARE(storedObject().value("latestStudyLesson").toInt(), 7);
        QCOMPARE(storedList("downloadedWordIdx"), expected);
        QVERIFY(DurableWriter::waitForAll(10000));
        QCOMPARE(gate.renames(), renamesOnWriter);
        // Checked again after the writer is idle, since a late write of an older snapshot would
        // undo the lesson or the list.
        QCOMPARE(storedObject().value("latestStudyLesson").toInt(), 7);
        QCOMPARE(storedList("downloadedWordIdx"), expected);
        reopen();
        QCOMPARE(LocalSaveData::latestStudyLesson(), 7);
        QCOMPARE(*LocalSaveData::downloadedWordIdx(), expected);
    }

    // While one write is under way, each newer snapshot replaces the one
    // waiting behind it: only the newest is written.
    void newerSnapshotReplacesOneNotBegun()
    {
        WriterGate gate;
        // Stores an empty list first, so that the getter used in the loop below has a list to
        // return.
        LocalSaveData::setDownloadedSenIdx({});
        LocalSaveData::inBackground([] { LocalSaveData::setDownloadedSenIdx({1}); });
        QVERIFY(gate.waitHeld());
        // Four changes while {1} is held. Each replaces the snapshot waiting before it, so {1, 2}
        // up to {1, 2, 3, 4} are never written.
        for (int n = 2; n <= 5; ++n)
            LocalSaveData::inBackground([n] { LocalSaveData::downloadedSenIdx()->append(n); });
        gate.release();
        // The second hold is the one remaining snapshot, {1, 2, 3, 4, 5}, which makes two renames
        // in all.
        QVERIFY(gate.waitHeld());
        gate.release();
        QVERIFY(DurableWriter::waitForAll(10000));
        QCOMPARE(gate.renames(), 2);
        QCOMPARE(storedList("downloadedSenIdx"), (QList<int>{1, 2, 3, 4, 5}));
    }

    // A write that would leave the file as it is, synced, is not made again.
    void unchangedStoreIsNotWrittenAgain()
    {
        int writes = 0;
        LocalSaveData::setWriteHook([&writes] { ++writes; });
        LocalSaveData::setLatestRepeatMode(1);
        LocalSaveData::setLatestRepeatMode(1);
        LocalSaveData::flush();
        // The first setter writes; the repeated value and the flush find nothing new.
        QCOMPARE(writes, 1);
        LocalSaveData::setDownloadedNagIdx({3});
        LocalSaveData::downloadedNagIdx()->append(4);
        LocalSaveData::flush();
        // The list setter is the second write. The append changes memory only, so the flush has
        // something to save and makes the third.
        QCOMPARE(writes, 3);
        LocalSaveData::setWriteHook({});
        reopen();
        QCOMPARE(LocalSaveData::latestRepeatMode(), 1);
        QCOMPARE(*LocalSaveData::downloadedNagIdx(), (QList<int>{3, 4}));
    }

    // A writer killed at random moments always leaves a whole store holding at
    // least every value whose setter had returned; a list written in the
    // background loses at most its last change.
    void killedWriterNeverTearsTheStore_data()
    {
        QTest::addColumn<bool>("background");
        QTest::addRow("every write synchronous") << false;
        QTest::addRow("list in the background") << true;
    }
    void killedWriterNeverTearsTheStore()
    {
        QFETCH(bool, background);
        // The parent's store stays closed while a child writes to the same directory; it is opened
        // only after the child has ended.
        LocalSaveData::close();
        for (int round = 0; round < 12; ++round) {
            QProcess writer;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(WRITER_ENV, _dir->path());
            if (background)
                env.insert(BACKGROUND_ENV, QStringLiteral("1"));
            writer.setProcessEnvironment(env);
            // Starts this same executable, which main() turns into the writer because of the
            // environment set above.
            writer.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(writer.waitForStarted());
            // Waits for the first printed number, so at least one round is known to have been
            // stored before the kill.
            QVERIFY(writer.waitForReadyRead(5000));
            QTest::qWait(int(QRandomGenerator::global()->bounded(5, 60)));
            writer.kill();
            QVERIFY(writer.waitForFinished());
            const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
            int lastReturned = 0;
            for (const QByteArray &line : lines) {
                // The output ends in a line break, so the split leaves an empty last piece that
                // would otherwise reset the value to 0.
                if (!line.isEmpty())
                    lastReturned = line.toInt();
            }

            LocalSaveData::init();
            const int lesson = LocalSaveData::latestStudyLesson();
            // The kill can fall between a finished write and its printed number. If 41 was printed
            // last, the store holds 41 or 42.
            QVERIFY2(
                lesson >= lastReturned && lesson <= lastReturned + 1,
                qPrintable(QString("stored %1, last returned %2").arg(lesson).arg(lastReturned)));
            QList<int> *list = LocalSaveData::downloadedNagIdx();
            QVERIFY(list);
            QCOMPARE(list->size(), 4000);
            // The list goes first in each round: with lesson 41 stored, it starts with 41, or with
            // 42 if the kill came before the next lesson was written.
            QVERIFY(list->first() == lesson || list->first() == lesson + 1);
            LocalSaveData::close();
        }
        // No start after a kill, in any of the rounds, may have found a store it had to set aside.
        QVERIFY(QDir(_dir->path()).entryList({"*.unreadable-*"}).isEmpty());
    }

    void repeatModeFlags_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("one");
        QTest::addRow("0 no repeat") << 0 << false << false;
        // Mode 1 turns both flags on, so isRepeatOne() alone does not tell mode 1 from mode 2.
        QTest::addRow("1 all") << 1 << true << true;
        QTest::addRow("2 one") << 2 << false << true;
    }
    void repeatModeFlags()
    {
        QFETCH(int, mode);
        QFETCH(bool, all);
        QFETCH(bool, one);
        CacheSaveData::applyRepeatMode(mode);
        QCOMPARE(CacheSaveData::isRepeatAll(), all);
        QCOMPARE(CacheSaveData::isRepeatOne(), one);
    }

    // Only the flags whose value changes are announced.
    void repeatModeSignalsWhatChanges()
    {
        CacheSaveData::reset();
        QSignalSpy all(CacheSaveData::events(), &CacheSaveEvents::repeatAllChanged);
        QSignalSpy one(CacheSaveData::events(), &CacheSaveEvents::repeatOneChanged);
        CacheSaveData::applyRepeatMode(1);
        QCOMPARE(all.size(), 1);
        QCOMPARE(one.size(), 1);
        CacheSaveData::applyRepeatMode(2);
        // From mode 1 to 2 only repeat-all changes, to false. Repeat-one stays true and keeps its
        // count of 1 until mode 0 clears it.
        QCOMPARE(all.size(), 2);
        QCOMPARE(all.last().first().toBool(), false);
        QCOMPARE(one.size(), 1);
        CacheSaveData::applyRepeatMode(2);
        QCOMPARE(all.size(), 2);
        QCOMPARE(one.size(), 1);
        CacheSaveData::applyRepeatMode(0);
        QCOMPARE(one.size(), 2);
        QCOMPARE(one.last().first().toBool(), false);
    }

    void flagSetterSignalsOncePerChange_data()
    {
        QTest::addColumn<int>("flag");
        // The row carries the index into the table, as a plain int can be a test column without
        // further registration.
        for (int i = 0; i < int(std::size(NAMED_FLAGS)); ++i)
            QTest::addRow("%s", NAMED_FLAGS[i].name) << i;
    }
    void flagSetterSignalsOncePerChange()
    {
        QFETCH(int, flag);
        const NamedFlag &f = NAMED_FLAGS[flag];
        CacheSaveData::reset();
        QSignalSpy changed(CacheSaveData::events(), f.changed);
        f.set(true);
        QVERIFY(f.get());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toBool(), true);
        f.set(true); // no change, no word
        QCOMPARE(changed.size(), 1);
        f.set(false);
        QVERIFY(!f.get());
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.last().first().toBool(), false);
        // The other flags are left alone.
        for (const NamedFlag &other : NAMED_FLAGS)
            QVERIFY(!other.get());
    }

    void cacheSaveDataStartValues()
    {
        CacheSaveData::setFavorList(true);
        CacheSaveData::applyRepeatMode(1);
        // The spies are attached after the values are set, so they count only what reset()
        // announces.
        QSignalSpy favour(CacheSaveData::events(), &CacheSaveEvents::favorListChanged);
        QSignalSpy repeatAll(CacheSaveData::events(), &CacheSaveEvents::repeatAllChanged);
        QSignalSpy autoPlay(CacheSaveData::events(), &CacheSaveEvents::autoPlayChanged);
        CacheSaveData::reset();
        QCOMPARE(CacheSaveData::isFavorList(), false);
        QCOMPARE(CacheSaveData::isAutoPlay(), false);
        QCOMPARE(CacheSaveData::isRepeatAll(), false);
        QCOMPARE(CacheSaveData::isRepeatOne(), false);
        QCOMPARE(CacheSaveData::isWebViewOpen(), false);
        QCOMPARE(CacheSaveData::isAppDeactivate(), false);
        QCOMPARE(CacheSaveData::showUpdateInfo(), false);
        // The reset is announced for what it changed.
        QCOMPARE(favour.size(), 1);
        QCOMPARE(favour.first().first().toBool(), false);
        QCOMPARE(repeatAll.size(), 1);
        QCOMPARE(autoPlay.size(), 0);
    }
};

int main(int argc, char *argv[])
{
    // Checked before any test is set up. runWriter() does not return, so a child never reaches the
    // tests below.
    if (qEnvironmentVariableIsSet(WRITER_ENV)) {
        QCoreApplication app(argc, argv);
        runWriter(qEnvironmentVariable(WRITER_ENV), qEnvironmentVariableIsSet(BACKGROUND_ENV));
    }
    QCoreApplication app(argc, argv);
    TestLocalSaveData test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_localsavedata.moc"
