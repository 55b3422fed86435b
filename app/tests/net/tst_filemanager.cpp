/*
 * Exercises FileManager end to end: downloads into app storage, checks of stored files, and
 * background deletion. A loopback TestHttpServer plays the remote side, a new StorageFixture per
 * test holds the files, and a signal spy on the shared toast service records what the user would
 * be told. Bodies are written on a worker thread and reported back through the event loop, so
 * tests wait with the QTRY macros and then look at callbacks, toasts, request counts and the
 * storage listing together. The server and the spy live for the whole run, so their records are
 * emptied before each test. Cleanup waits for outstanding writes and deletions before the storage
 * goes.
 */
#include "SoundCourse.h"
#include "StorageFixture.h"
#include "TestHttpServer.h"
#include "base/DurableFile.h"
#include "net/FileManager.h"
#include "net/StoragePath.h"
#include "platform/api/Platform.h"
#include "utils/ProcessIndicator.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <atomic>

using Response = TestHttpServer::Response;
using Mode = TestHttpServer::Mode;

namespace {

// Real content of each checked kind: a short MP3 and a sentence text.
const QByteArray &sound()
{
    // Built on the first call and kept, so the bytes a route serves and the bytes a test compares
    // with come from the same array.
    static const QByteArray tone = SoundCourse::tone(60, 440);
    return tone;
}
// Paragraphs parted by blank lines, in UTF-8. The content check accepts the whole text, while its
// first 7 bytes are refused in storedFileIsCheckedOnUse.
const QByteArray SENTENCES = "new\n\n새로운\n\nA new day.\n새로운 날.";

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the rows for the slot of
// the same name, and init and cleanup run around each row, so rows share no stored files.
class TestFileManager : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StorageFixture> _storage;
    TestHttpServer _server;
    std::unique_ptr<QSignalSpy> _toasts;

private slots:
    void initTestCase()
    {
        QVERIFY(_server.listen());
        // The toast service is shared by the whole process, so one spy attached here sees the
        // toasts raised by each FileManager a test creates.
        _toasts = std::make_unique<QSignalSpy>(Platform::toast(), &ToastService::toastRequested);
    }
    void init()
    {
        _storage = std::make_unique<StorageFixture>();
        _server.clearRoutes();
        _server.clearRequests();
        // The spy outlives a test. Without this, a toast from an earlier test would be counted by
        // the size checks of the next one.
        _toasts->clear();
    }
    void cleanup()
    {
        // The order matters. Hooks capture locals of the test that has just ended, so the hook is
        // removed first; then running writes and deletions are waited for, because they work
        // inside the folder that the fixture's reset gives up last.
        DurableFile::setBeforeRenameHook({});
        QVERIFY(FileManager::waitForStores(5000));
        QVERIFY(FileManager::waitForDeletions(5000));
        _storage.reset();
    }

    void checkFileExitSeesFilesAndFolders()
    {
        QVERIFY(_storage->write("txt/sens/sen_00027.txt", "x"));
        // The check answers for files and folders alike, and a trailing slash on a folder makes no
        // difference. A missing name in an existing folder gives false.
        QVERIFY(FileManager::checkFileExit("txt/sens/sen_00027.txt"));
        QVERIFY(FileManager::checkFileExit("txt/sens"));
        QVERIFY(FileManager::checkFileExit("txt/sens/"));
        QVERIFY(!FileManager::checkFileExit("txt/sens/sen_00028.txt"));
        // The store file sits next to the root's folder: never reachable.
        QVERIFY(!FileManager::checkFileExit("../" + QFileInfo(_storage->root()).fileName()));
        // An absolute path gives false whether or not the host has such a file, since paths are
        // taken relative to the storage root.
        QVERIFY(!FileManager::checkFileExit("/etc/hostname"));
    }

    void folderLayoutIsCreated()
    {
        QVERIFY(FileManager::createFolders());
        // The list includes the nested txt/sens, so creating just the top level would not pass.
        for (const char *folder : {"txt", "txt/sens", "nag", "sen", "word"})
            QVERIFY2(QFileInfo(_storage->path(folder)).isDir(), qPrintable(folder));
    }

    void downloadCreatesFolderAndReportsStorageUrl()
    {
        // Checks the test data first. An empty sound is refused as content, and the download below
        // would then fail for a reason unrelated to what is tested.
        QVERIFY(!sound().isEmpty());
        _server.route("/s/word_00027.mp3", Response{200, sound()});
        FileManager files;
        QString reported;
        // The third argument is the context object: when it is destroyed, the callback is dropped,
        // as goneOwnerStoresNothing shows.
        files.downLoadFile("word/word_00027.mp3", _server.url("/s/word_00027.mp3"), this,
                           [&](const QString &url) { reported = url; });
        QTRY_VERIFY(!reported.isEmpty());
        // The callback gets a storage URL and not the path passed in: word/word_00027.mp3 comes
        // back as app-storage:/word/word_00027.mp3.
        QCOMPARE(reported, QStringLiteral("app-storage:/word/word_00027.mp3"));
        QCOMPARE(_storage->read("word/word_00027.mp3"), sound());
        // Comparing the whole listing, not just the target, also catches a second file left beside
        // it by the write.
        QCOMPARE(_storage->files(), QStringList{"word/word_00027.mp3"});
        QCOMPARE(files.runningDownloads(), 0);
    }

    // The body is written and synced off the UI thread, and the download is
    // told done on the UI thread only once the file is in place.
    void bodyIsStoredOffTheUiThread()
    {
        _server.route("/s", Response{200, sound()});
        QThread *writer = nullptr;
        // The hook runs on the thread that does the write, so the current thread seen here is the
        // writer's. Test and hook share this variable without a lock; the test reads it only after
        // the done callback, which follows the write.
        DurableFile::setBeforeRenameHook(
            [&](const QString &) { writer = QThread::currentThread(); });
        FileManager files;
        QThread *told = nullptr;
        QByteArray onDisk;
        files.downLoadFile("word/word_00027.mp3", _server.url("/s"), this, [&](const QString &) {
            told = QThread::currentThread();
            // Read inside the callback, so the comparison shows the file was complete at the
            // moment of the report and not merely some time later.
            onDisk = _storage->read("word/word_00027.mp3");
        });
        QTRY_VERIFY(told);
        QVERIFY(writer);
        QVERIFY(writer != thread());
        QCOMPARE(told, thread());
        QCOMPARE(onDisk, sound());
    }

    // A stop while the disk is busy: the write already under way ends as if
    // it had finished before the stop, the one still waiting is never made,
    // and neither is told done.
    void stopWhileTheDiskIsBusy()
    {
        _server.route("/a", Response{200, sound()});
        _server.route("/b", Response{200, SENTENCES});
        // Two gates around the write: "reached" counts writes that have come to the hook,
        // "release" lets them go on. The hook holds both by reference, so the writes must have
        // ended before this function returns normally, which waitForStores below sees to.
        QSemaphore reached;
        QSemaphore release;
        DurableFile::setBeforeRenameHook([&](const QString &) {
            reached.release();
            release.acquire();
        });
        FileManager files;
        QStringList told;
        files.downLoadFile("sen/a.mp3", _server.url("/a"), this,
                           [&](const QString &u) { told << u; });
        // One permit means the first write is parked in the hook. The event loop keeps turning
        // meanwhile, because the blocked thread is not the UI thread.
        QTRY_VERIFY(reached.available() == 1);
        files.downLoadFile("txt/sens/b.txt", _server.url("/b"), this,
                           [&](const QString &u) { told << u; });
        QTRY_COMPARE(_server.requestCount("/b"), 1);
        QTest::qWait(300); // the second body in too, behind the first write
        // A download counts as running until its file is stored, not just until its body has
        // arrived: one is inside the write here, the other is queued behind it.
        QCOMPARE(files.runningDownloads(), 2);
        files.stopDownload();
        // The count falls to zero at once, although the first write is still blocked in the hook.
        QCOMPARE(files.runningDownloads(), 0);
        reached.acquire();
        // Two permits for one expected write. Should the second write be made after all, it would
        // pass the hook and show up in the listing below instead of blocking its thread.
        release.release(2);
        QVERIFY(FileManager::waitForStores(5000));
        // Gives callbacks queued for the UI thread a turn, so a wrongly delivered one would be in
        // the list before it is compared.
        QTest::qWait(50);
        QCOMPARE(told, QStringList());
        // The first file stays because its write was past stopping; b.txt is absent because its
        // write had not begun.
        QCOMPARE(_storage->files(), QStringList{"sen/a.mp3"});
    }

    void downloadReplacesExistingFile()
    {
        QVERIFY(_storage->write("txt/sens/sen_00000.txt", "old and longer content"));
        _server.route("/new", Response{200, SENTENCES});
        FileManager files;
        bool done = false;
        files.downLoadFile("txt/sens/sen_00000.txt", _server.url("/new"), this,
                           [&](const QString &) { done = true; });
        QTRY_VERIFY(done);
        // Comparing the full content shows the old text was replaced, not appended to or partly
        // overwritten.
        QCOMPARE(_storage->read("txt/sens/sen_00000.txt"), SENTENCES);
    }

    void downloadsOfOneInstanceAreIndependent()
    {
        // A different tone from the first, so bodies stored under each other's names would be
        // noticed.
        const QByteArray second = SoundCourse::tone(60, 880);
        Response slow{200, sound()};
        // Holding back the answer for a.mp3 by 250 ms makes the download asked for second finish
        // first, hence the order b, a below. A queue that ran one download at a time would give a,
        // b.
        slow.delayMs = 250;
        _server.route("/a", slow);
        _server.route("/b", Response{200, second});
        FileManager files;
        QStringList done;
        files.downLoadFile("sen/a.mp3", _server.url("/a"), this,
                           [&](const QString &u) { done << u; });
        files.downLoadFile("sen/b.mp3", _server.url("/b"), this,
                           [&](const QString &u) { done << u; });
        QTRY_COMPARE(done.size(), 2);
        QCOMPARE(done, (QStringList{"app-storage:/sen/b.mp3", "app-storage:/sen/a.mp3"}));
        QCOMPARE(_storage->read("sen/a.mp3"), sound());
        QCOMPARE(_storage->read("sen/b.mp3"), second);
    }

    void failedDownloadToastsAndLeavesNoFile_data()
    {
        QTest::addColumn<int>("status");
        // The mode travels through the table as an int and is cast back to Mode in the test.
        QTest::addColumn<int>("mode");
        QTest::addRow("404") << 404 << int(Mode::Normal);
        // The status is 200 here, so the failure has to come from the body ending early and not
        // from the status code.
        QTest::addRow("truncated body") << 200 << int(Mode::Truncate);
        // Nothing comes back in this row, so it can end only through the transfer timeout set in
        // the test.
        QTest::addRow("no answer, timeout") << 200 << int(Mode::NeverAnswer);
    }
    void failedDownloadToastsAndLeavesNoFile()
    {
        QFETCH(int, status);
        QFETCH(int, mode);
        Response r{status, QByteArray(4096, 'q')};
        r.mode = Mode(mode);
        _server.route("/f", r);
        FileManager files;
        // Well under the 5 seconds a QTRY macro waits by default, so the silent row still fails in
        // time to be seen.
        files.setTransferTimeout(400);
        bool called = false;
        int fails = 0;
        files.downLoadFile(
            "nag/nag_00027.mp3", _server.url("/f"), this, [&](const QString &) { called = true; },
            [&](const QString &) { ++fails; });
        QTRY_COMPARE(_toasts->size(), 1);
        // The text is spelled out here, while other tests compare with FileManager::NETWORK_TOAST,
        // so a changed wording fails in this place.
        QCOMPARE(_toasts->at(0).at(0).toString(), QStringLiteral("네트워크 상태를 확인해 주세요."));
        QCOMPARE(fails, 1);
        // One failure must give one toast and one callback. The counts are right already; the wait
        // leaves time for a second report, and the same counts are then checked again.
        QTest::qWait(100);
        QVERIFY(!called);
        QCOMPARE(fails, 1);
        QCOMPARE(_toasts->size(), 1);
        QVERIFY(!FileManager::checkFileExit("nag/nag_00027.mp3"));
        QCOMPARE(_storage->files(), QStringList());
    }

    void downloadThatCannotBeStoredOrStartedFails_data()
    {
        QTest::addColumn<QString>("localPath");
        QTest::addColumn<QString>("remote"); // empty: the test server
        QTest::addColumn<bool>("allowHttp");
        // Tells whether the request should reach the server, and picks the expected toast as well:
        // true means the body came but could not be stored, so STORAGE_TOAST; false means nothing
        // was asked for, so NETWORK_TOAST, also for the refused local path.
        QTest::addColumn<bool>("requested");
        QTest::addRow("folder in the way") << "word/word_00001.mp3" << QString() << true << true;
        QTest::addRow("refused scheme") << "word/word_00001.mp3"
                                        << "ftp://127.0.0.1/f" << true << false;
        QTest::addRow("malformed URL") << "word/word_00001.mp3"
                                       << "not a url" << true << false;
        // The empty remote stands for the loopback server, whose address is plain http, so turning
        // the setting off is enough to refuse it before a request is made.
        QTest::addRow("http while allowHttp is off")
            << "word/word_00001.mp3" << QString() << false << false;
        QTest::addRow("refused local path") << "../word_00001.mp3" << QString() << true << false;
    }
    void downloadThatCannotBeStoredOrStartedFails()
    {
        QFETCH(QString, localPath);
        QFETCH(QString, remote);
        QFETCH(bool, allowHttp);
        QFETCH(bool, requested);
        AppSettings::setSetting("allowHttp", allowHttp);
        _server.route("/f", Response{200, sound()});
        // Puts a folder exactly where the file would go. It is there in each row, but matters to
        // the first, where the rename has no free place to land; the last check makes sure the
        // folder was not removed to make room.
        QVERIFY(QDir().mkpath(_storage->path("word/word_00001.mp3")));
        FileManager files;
        bool called = false;
        QStringList reports;
        files.downLoadFile(
            localPath, remote.isEmpty() ? _server.url("/f") : remote, this,
            [&](const QString &) { called = true; },
            [&](const QString &report) { reports << report; });
        QTRY_COMPARE(reports.size(), 1);
        QVERIFY(!reports.first().isEmpty());
        QCOMPARE(_toasts->size(), 1);
        // A file the storage refuses is said as the storage's fault.
        QCOMPARE(_toasts->first().first().toString(),
                 requested ? FileManager::STORAGE_TOAST : FileManager::NETWORK_TOAST);
        QTest::qWait(50);
        QVERIFY(!called);
        QCOMPARE(reports.size(), 1);
        QCOMPARE(_server.requestCount("/f"), requested ? 1 : 0);
        QVERIFY(QFileInfo(_storage->path("word/word_00001.mp3")).isDir());
    }

    // A 200 answer whose body is not its kind's content is not stored: the
    // caller's failure path runs with the network toast, and nothing is left.
    void bodyThatIsNotItsKindIsNotStored_data()
    {
        QTest::addColumn<QString>("localPath");
        QTest::addColumn<QByteArray>("body");
        QTest::addRow("empty sound") << "word/word_00027.mp3" << QByteArray();
        QTest::addRow("an error page as a sound")
            << "nag/nag_00027.mp3" << QByteArray("<html><body>502</body></html>");
        // The first 300 bytes of a real sound: the beginning is genuine, so a check that looked
        // just at the start of the file would accept it.
        QTest::addRow("a cut sound") << "sen/sen_00027.mp3" << sound().left(300);
        QTest::addRow("empty text") << "txt/sens/sen_00027.txt" << QByteArray();
        QTest::addRow("a text cut to its head")
            << "txt/sens/sen_00027.txt" << QByteArray("goodbye");
        // Has three parts between blank lines like the row below, but its last part holds no "#",
        // unlike "x#a" there.
        QTest::addRow("a nag without related words")
            << "txt/nags_001/nag_00027.txt" << QByteArray("uncle\n\n삼촌\n\n설명");
        // The byte 0xbb cannot start a character in UTF-8, so the text fails to decode although
        // its division into parts is in order.
        QTest::addRow("a text in EUC-KR")
            << "txt/nags_001/nag_00027.txt" << QByteArray("uncle\n\n\xbb\xef\xc3\xcc\n\nx#a");
    }
    void bodyThatIsNotItsKindIsNotStored()
    {
        QFETCH(QString, localPath);
        QFETCH(QByteArray, body);
        _server.route("/f", Response{200, body});
        FileManager files;
        bool called = false;
        QStringList reports;
        files.downLoadFile(
            localPath, _server.url("/f"), this, [&](const QString &) { called = true; },
            [&](const QString &report) { reports << report; });
        QTRY_COMPARE(reports.size(), 1);
        // The prefix shows that the content check refused the body; a transport error would
        // otherwise satisfy the row just as well.
        QVERIFY2(reports.first().startsWith("not a "), qPrintable(reports.first()));
        QVERIFY(!called);
        QCOMPARE(_toasts->size(), 1);
        QCOMPARE(_toasts->first().first().toString(), FileManager::NETWORK_TOAST);
        QVERIFY(!FileManager::checkFileExit(localPath));
        QVERIFY(_storage->files().isEmpty());
    }

    // A stored file is checked on use: one that is not its kind goes, so the
    // caller fetches it again; a sound one stays.
    void storedFileIsCheckedOnUse_data()
    {
        QTest::addColumn<QString>("localPath");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("kept");
        QTest::addRow("a sound") << "word/word_00027.mp3" << sound() << true;
        QTest::addRow("an emptied sound") << "word/word_00027.mp3" << QByteArray() << false;
        QTest::addRow("an error page kept as a sound")
            << "nag/nag_00027.mp3" << QByteArray("<html>404</html>") << false;
        QTest::addRow("a text") << "txt/sens/sen_00027.txt" << SENTENCES << true;
        // "new" and two newlines take 5 bytes, and the next Korean letter takes 3 in UTF-8, so a
        // cut at 7 falls inside that letter.
        QTest::addRow("a text cut to 7 bytes")
            << "txt/sens/sen_00027.txt" << SENTENCES.left(7) << false;
    }
    void storedFileIsCheckedOnUse()
    {
        QFETCH(QString, localPath);
        QFETCH(QByteArray, stored);
        QFETCH(bool, kept);
        // Written straight into storage, past the check a download makes, which is how a bad file
        // can be there at all in this test.
        QVERIFY(_storage->write(localPath, stored));
        QCOMPARE(FileManager::checkStored(localPath), kept);
        // The file existed a moment ago, so false here means checkStored removed it, not just that
        // it refused it.
        QCOMPARE(FileManager::checkFileExit(localPath), kept);
        QVERIFY(!FileManager::checkStored("word/word_00999.mp3")); // none there
    }

    void serverDownToasts()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // The port is read before the probe closes, because serverPort gives 0 once the server no
        // longer listens.
        const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(probe.serverPort());
        probe.close();
        FileManager files;
        bool called = false;
        // No failure callback is passed; the toast has to come without one.
        files.downLoadFile("word/w.mp3", url, this, [&](const QString &) { called = true; });
        QTRY_COMPARE(_toasts->size(), 1);
        QVERIFY(!called);
        QVERIFY(!FileManager::checkFileExit("word/w.mp3"));
    }

    void stoppedDownloadLeavesNothing()
    {
        // Of 20 bytes, 10 go at once and 10 follow at 100 ms each, so the body takes about a
        // second. The stop comes some 300 ms in, and the later wait of 1300 ms covers what would
        // have remained.
        Response slow{200, QByteArray(20, 's')};
        slow.mode = Mode::Slow; // half at once, then a byte every 100 ms
        _server.route("/slow", slow);
        FileManager files;
        bool called = false;
        files.downLoadFile("sen/sen_00027.mp3", _server.url("/slow"), this,
                           [&](const QString &) { called = true; });
        // Waits for the request to arrive, so the stop interrupts a transfer instead of preventing
        // one.
        QTRY_COMPARE(_server.requestCount("/slow"), 1);
        QTest::qWait(300); // well into the body
        QCOMPARE(files.runningDownloads(), 1);
        files.stopDownload();
        QCOMPARE(files.runningDownloads(), 0);
        QTest::qWait(1300); // past the moment the body would have been complete
        QVERIFY(!called);
        // A stop is not a failure: no toast is shown for it.
        QCOMPARE(_toasts->size(), 0);
        QCOMPARE(_storage->files(), QStringList());
    }

    void goneOwnerStoresNothing()
    {
        Response r{200, "late"};
        r.delayMs = 200;
        _server.route("/late", r);
        FileManager files;
        auto owner = std::make_unique<QObject>();
        bool called = false;
        files.downLoadFile("word/late.mp3", _server.url("/late"), owner.get(),
                           [&](const QString &) { called = true; });
        // The owner goes while the answer is held back for 200 ms, so the reply arrives with
        // nobody to tell.
        owner.reset();
        // The download must still leave the running count, or it would be counted as long as this
        // FileManager lives.
        QTRY_COMPARE(files.runningDownloads(), 0);
        QVERIFY(!called);
        QVERIFY(!FileManager::checkFileExit("word/late.mp3"));
    }

    void refusedLocalPathRequestsNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addRow("parent") << QStringLiteral("../escape.mp3");
        // The path begins inside a permitted folder, but its two ".." steps climb past word and
        // then past the root, so looking at the first part alone would not catch it.
        QTest::addRow("inner parent") << QStringLiteral("word/../../escape.mp3");
        QTest::addRow("absolute") << QStringLiteral("/tmp/escape.mp3");
        QTest::addRow("empty") << QString();
    }
    void refusedLocalPathRequestsNothing()
    {
        QFETCH(QString, path);
        _server.route("/x", Response{200, "x"});
        FileManager files;
        bool called = false;
        files.downLoadFile(path, _server.url("/x"), this, [&](const QString &) { called = true; });
        // There is no event to wait for when nothing should happen, so a fixed wait gives a wrong
        // request time to reach the server.
        QTest::qWait(150);
        QVERIFY(!called);
        QCOMPARE(_server.requestCount("/x"), 0);
        QCOMPARE(files.runningDownloads(), 0);
    }

    void deleteFileWorksInTheBackground()
    {
        QVERIFY(_storage->write("word/word_00001.mp3", "x"));
        FileManager::deleteFile("word/word_00001.mp3");
        FileManager::deleteFile("word/missing.mp3"); // ignored
        QVERIFY(FileManager::waitForDeletions(5000));
        QVERIFY(!_storage->exists("word/word_00001.mp3"));
        // Deleting the last file of a folder leaves the folder itself in place.
        QVERIFY(_storage->exists("word"));
    }

    void deleteFolderOfMissingFolderCallsBackAtOnce()
    {
        bool called = false;
        FileManager::deleteFolder("nag", this, [&]() { called = true; });
        // Checked with no turn of the event loop in between: with nothing to delete, the callback
        // runs before deleteFolder returns. Callers must be ready for both timings, since an
        // existing folder is reported later.
        QVERIFY(called);
    }

    void deleteFolderRemovesNestedContent()
    {
        // Two files in different subfolders of txt make the deletion recursive; the one under word
        // must survive it.
        QVERIFY(_storage->write("txt/nags_001/nag_00027.txt", "n"));
        QVERIFY(_storage->write("txt/sens/sen_00027.txt", "s"));
        QVERIFY(_storage->write("word/word_00027.mp3", "w"));
        bool called = false;
        FileManager::deleteFolder("txt", this, [&]() { called = true; });
        QVERIFY(!called); // reported from the event loop once done
        QTRY_VERIFY(called);
        QVERIFY(!_storage->exists("txt"));
        QVERIFY(_storage->exists("word/word_00027.mp3"));
    }

    void deleteFolderOfRefusedPathHidesBusyIndicator()
    {
        // The indicator is shown first, so finding it hidden at the end proves the refused call
        // hid it.
        ProcessIndicator::shared()->setVisible(true);
        bool called = false;
        FileManager::deleteFolder("../", this, [&]() { called = true; });
        QTest::qWait(50);
        // A refused path does not run the callback, so follow-up work placed there is skipped.
        QVERIFY(!called);
        QVERIFY(!ProcessIndicator::shared()->visible());
    }
};

// Runs the tests under a QCoreApplication, which gives the event loop that network replies and
// queued callbacks need, without a GUI. The .moc include below is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFileManager)
#include "tst_filemanager.moc"
