// The play dock and its sound loader against the project's own server and
// signer on loopback, with real playback of short MP3 tones.
#include "SoundCourse.h"
#include "StorageFixture.h"
#include "TestHttpServer.h"
#include "appdata/AppEvents.h"
#include "appdata/CacheSaveData.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "base/ContentCheck.h"
#include "manager/CacheRecorder.h"
#include "manager/StudySoundLoader.h"
#include "net/FileManager.h"
#include "net/URLCripto.h"
#include "platform/fake/FakePlatform.h"
#include "view/container/ConfirmDialog.h"
#include "view/container/PopUpManager.h"
#include "view/fx/PlayDock.h"

#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using Kind = CacheRecorder::Kind;

// Test data columns are kept as QVariant, so addColumn and QFETCH need the enum registered as a
// metatype. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(CacheRecorder::Kind)

namespace {

// Upper limit in milliseconds, not a delay: the QTRY macros go on as soon as their condition
// holds. A full play in nag mode sounds for about 400 + 1200 = 1600 ms, and the rest is room for
// fetching and a slow machine.
constexpr int PLAY_TIMEOUT = 15000;

// Gives a signer address on which the connection is refused, so signing fails while the rest of
// the setup stays as it is.
QString deadSigner()
{
    // A port nothing listens on.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    // Read before close(), after which serverPort() would return 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/10").arg(port);
}

// Null when nothing is open or when the top popup is of another type, so callers can poll it.
ConfirmDialog *openDialog()
{
    return qobject_cast<ConfirmDialog *>(PopUpManager::instance()->top());
}

} // namespace

class TestPlayDock : public QObject
{
    Q_OBJECT

private:
    // One server and one content folder serve all the tests. A file replaced there stays replaced
    // for the tests that follow, unlike _storage, which init() makes anew.
    SoundCourse _course;
    std::unique_ptr<StorageFixture> _storage;
    FakePlatform _fakes;

    // Sets the content mode before the dock is built and the word index once it is shown. The
    // caller owns the dock, so it is destroyed when the test function returns, before cleanup()
    // takes the storage away.
    std::unique_ptr<PlayDock> makeDock(int idxWord, const QString &mode = PlayDock::NAG_MODE)
    {
        StudyData::setCurrentContentMode(mode);
        auto dock = std::make_unique<PlayDock>();
        dock->show();
        dock->setCurrentIdxWord(idxWord);
        return dock;
    }

private slots:
    // Runs once before the tests; a failure here skips them all. The 42 words have indexes 0 to
    // 41, enough for the highest one used, index 40 in the sentence row of the eviction test.
    void initTestCase()
    {
        QVERIFY(_course.build(42));
        QVERIFY(_course.start());
    }
    // Runs before each test function and again before each data row, so no row sees the settings,
    // cached state or stored files of the one before. It also points the app back at the real
    // server after a test that used another signer.
    void init()
    {
        _fakes = FakePlatform::install();
        _storage = std::make_unique<StorageFixture>();
        _course.use();
        StudyData::reset();
        CacheSaveData::reset();
        QVERIFY(FileManager::createFolders());
    }
    // Runs after a failed test as well. Dialogs and signing are ended and the file deletions
    // waited for before the storage goes, so that none of them works on a folder that is being
    // removed.
    void cleanup()
    {
        PopUpManager::instance()->removeAll();
        URLCripto::cancel();
        FileManager::waitForDeletions();
        _storage.reset();
    }

    // The loader: storage first, else signed URL and download, then recorded.
    void loaderFetchesOnceThenReadsStorage_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addRow("word") << Kind::WordSound;
        QTest::addRow("nag") << Kind::NagSound;
        QTest::addRow("sentence") << Kind::SenSound;
    }
    void loaderFetchesOnceThenReadsStorage()
    {
        QFETCH(Kind, kind);
        StudySoundLoader loader;
        QUrl got;
        // The empty last argument is the failure callback. A fetch that fails would leave got
        // empty, and the wait below would then time out.
        loader.fetch(kind, 7, [&](const QUrl &u) { got = u; }, {});
        QVERIFY(got.isEmpty()); // fetched, not stored yet
        QTRY_VERIFY(!got.isEmpty());
        QVERIFY(got.isLocalFile());
        QCOMPARE(got.toLocalFile(), _storage->path(CacheRecorder::relativePath(kind, 7)));
        // The finished download has been recorded under its word index, once.
        QCOMPARE(CacheRecorder::list(kind), QList<int>{7});

        QUrl again;
        loader.fetch(kind, 7, [&](const QUrl &u) { again = u; }, {});
        // No event loop runs between the fetch and this check, so the callback must have been
        // called inside fetch() itself.
        QCOMPARE(again, got); // from storage, at once
        // Reading from storage adds no second entry for the same word.
        QCOMPARE(CacheRecorder::list(kind), QList<int>{7});
    }

    // The bound is the number of words kept for each kind of sound: 10 for word and nag sounds, 40
    // for sentences.
    void eleventhWordEvictsTheOldest_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("bound");
        QTest::addRow("word sound") << Kind::WordSound << 10;
        QTest::addRow("nag sound") << Kind::NagSound << 10;
        QTest::addRow("sentence sound") << Kind::SenSound << 40;
    }
    // Fetches one word more than the bound and checks that the first is gone from both the list
    // and the disk. With a bound of 10, indexes 0 to 10 are fetched and 1 to 10 remain.
    void eleventhWordEvictsTheOldest()
    {
        QFETCH(Kind, kind);
        QFETCH(int, bound);
        StudySoundLoader loader;
        int ready = 0;
        for (int i = 0; i <= bound; ++i) {
            loader.fetch(kind, i, [&](const QUrl &) { ++ready; }, {});
            // Waiting for each fetch before the next fixes the order of recording, which makes
            // index 0 the oldest entry.
            QTRY_COMPARE(ready, i + 1);
        }
        // Evicted files are deleted in the background, so the check for the missing file further
        // down has to wait for that work.
        FileManager::waitForDeletions();
        QList<int> expected;
        for (int i = 1; i <= bound; ++i)
            expected.append(i);
        QCOMPARE(CacheRecorder::list(kind), expected);
        // Closing and opening again forces the list to be read from the stored data, which shows
        // that the eviction was saved and not just made in memory.
        LocalSaveData::close();
        LocalSaveData::init(); // as stored on disk
        QCOMPARE(CacheRecorder::list(kind), expected);
        QVERIFY(!_storage->exists(CacheRecorder::relativePath(kind, 0)));
        QVERIFY(_storage->exists(CacheRecorder::relativePath(kind, 1)));
        QVERIFY(_storage->exists(CacheRecorder::relativePath(kind, bound)));
    }

    void loaderReportsSigningFailure()
    {
        AppSettings::setSetting("remoteUrl", deadSigner());
        StudySoundLoader loader;
        QList<StudySoundLoader::Failure> failures;
        // The ready callback is left empty, as a dead signer can give no sound.
        loader.fetch(Kind::WordSound, 3, {}, [&](StudySoundLoader::Failure f) { failures << f; });
        QTRY_COMPARE(failures.size(), 1);
        QCOMPARE(failures.first(), StudySoundLoader::Failure::Signing);
        // A failed fetch must not stay in the list of pending ones.
        QCOMPARE(loader.pendingCount(), 0);
    }

    void loaderReportsAFailedDownload()
    {
        // The signer hands out a link to a file that is not there.
        TestHttpServer fake;
        QVERIFY(fake.listen());
        // The body is the link passed through SimpleEncrypt and then encrypt, the form in which
        // the app takes a signed URL. Signing therefore succeeds, and the failure comes from the
        // download, for whose path the fake server has no route.
        fake.route("/10",
                   TestHttpServer::Response{200, URLCripto::encrypt(URLCripto::SimpleEncrypt(
                                                     fake.url("/content/word/missing.mp3")))});
        AppSettings::setSetting("remoteUrl", fake.url("/10"));
        StudySoundLoader loader;
        // Cuts the loader's deadline to 1.5 seconds, so a fetch that ends only by its deadline
        // still reports within the 5 seconds waited below.
        loader.setDeadline(1500);
        QList<StudySoundLoader::Failure> failures;
        loader.fetch(Kind::WordSound, 3, {}, [&](StudySoundLoader::Failure f) { failures << f; });
        QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 1, 5000);
        QCOMPARE(failures.first(), StudySoundLoader::Failure::Download);
        QVERIFY(!_fakes.toast->texts.isEmpty());
        // A download that failed leaves no record, otherwise the next fetch would look for a file
        // that is not there.
        QVERIFY(CacheRecorder::list(Kind::WordSound).isEmpty());
    }

    void playPlaysTheWordThenTheMainSound_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("mainFolder");
        QTest::addRow("nag mode") << PlayDock::NAG_MODE << "nag/";
        QTest::addRow("sentence mode") << PlayDock::SENTENCE_MODE << "sen/";
    }
    // Follows one press through a whole play, from fetching to the word sound, the main sound and
    // the end, and then presses again. The mode decides whether the main sound comes from the nag
    // or the sentence folder.
    void playPlaysTheWordThenTheMainSound()
    {
        QFETCH(QString, mode);
        QFETCH(QString, mainFolder);
        auto dock = makeDock(2, mode);
        QSignalSpy word(dock.get(), &PlayDock::wordSoundStarted);
        QSignalSpy main(dock.get(), &PlayDock::mainSoundRequested);
        QSignalSpy ended(dock.get(), &PlayDock::completePlay);
        dock->pressPlay();
        // The storage is empty at this point, so the press has to fetch first and the dock spins
        // meanwhile.
        QVERIFY(dock->spinning());
        QTRY_COMPARE_WITH_TIMEOUT(word.size(), 1, PLAY_TIMEOUT);
        // isPlay() does not count the word sound: while it plays, the button still shows the play
        // picture. It turns true for the main sound.
        QVERIFY(!dock->isPlay());
        QCOMPARE(dock->playPicture(), PlayDock::PLAY_PICTURE);
        QVERIFY(word.first().first().toUrl().path().endsWith(
            "word/" + ContentPaths::fileName("word", "mp3", 2)));
        // No second press: the word sound's end starts the main sound.
        QTRY_COMPARE_WITH_TIMEOUT(main.size(), 1, PLAY_TIMEOUT);
        QVERIFY(main.first().first().toUrl().path().contains(mainFolder));
        QVERIFY(dock->isPlay());
        QCOMPARE(dock->playPicture(), PlayDock::PAUSE_PICTURE);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, PLAY_TIMEOUT);
        QCOMPARE(ended.first().first().toString(), mode);
        // The slider stays at its end after the play and is back at the minimum by the time the
        // next word sound starts, as checked below.
        QCOMPARE(dock->sliderValue(), PlayDock::SLIDER_END);
        QVERIFY(!dock->isPlay());
        QVERIFY(!dock->spinning());

        // After the end, play starts over from the word sound.
        dock->pressPlay();
        QTRY_COMPARE_WITH_TIMEOUT(word.size(), 2, PLAY_TIMEOUT);
        QCOMPARE(dock->sliderValue(), PlayDock::SLIDER_MIN);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, PLAY_TIMEOUT);
    }

    // A second press during the main sound pauses it, and a third goes on from the same position.
    void pauseAndResumeAtTheSamePlace()
    {
        auto dock = makeDock(4);
        QSignalSpy ended(dock.get(), &PlayDock::completePlay);
        dock->pressPlay();
        // Past 300 ms of a 1200 ms tone, so about 900 ms are left for the checks after the pause.
        QTRY_VERIFY_WITH_TIMEOUT(dock->hasMainSound() && dock->mainPosition() > 300, PLAY_TIMEOUT);
        dock->pressPlay(); // pause
        QVERIFY(!dock->isPlay());
        const qint64 at = dock->mainPosition();
        QTest::qWait(400);
        // A sound still running would have moved by about 400 ms during the wait; 60 ms allows for
        // a position reported late.
        QVERIFY(qAbs(dock->mainPosition() - at) < 60);
        dock->pressPlay(); // resume
        QVERIFY(dock->isPlay());
        QTRY_VERIFY_WITH_TIMEOUT(dock->mainPosition() > at + 100, PLAY_TIMEOUT);
        // With a pause at 300 ms, the position has to be between 400 and 1000 ms here, so the
        // sound moved on without jumping to its end.
        QVERIFY(dock->mainPosition() < at + 700);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, PLAY_TIMEOUT);
    }

    // Releasing the slider at a place past its start goes straight to the main sound at the
    // matching position.
    void sliderToTheMiddleSkipsTheWordSound()
    {
        auto dock = makeDock(5);
        QSignalSpy word(dock.get(), &PlayDock::wordSoundStarted);
        QSignalSpy ended(dock.get(), &PlayDock::completePlay);
        dock->sliderPressed();
        dock->sliderReleased(50);
        // It starts at half its length, not from its start.
        QTRY_VERIFY_WITH_TIMEOUT(dock->hasMainSound() && dock->mainPosition() > 0, PLAY_TIMEOUT);
        const qint64 half = dock->mainDuration() / 2;
        // For the 1200 ms tone, half is 600, so 550 ms must be reached within 250 ms. A sound
        // started from zero would need 550 ms for that and fail the check.
        QTRY_VERIFY_WITH_TIMEOUT(dock->mainPosition() >= half - 50, 250);
        QVERIFY2(dock->mainPosition() < half + 300,
                 qPrintable(QString::number(dock->mainPosition())));
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, PLAY_TIMEOUT);
        // Checked after the end, so that a word sound started at any time during the play would
        // have been counted.
        QCOMPARE(word.size(), 0);
    }

    // Switching the mode in mid-sound puts the dock back to its start, and the next press plays
    // the word sound again, followed by the main sound of the new mode.
    void modeSwitchStopsTheMainSound()
    {
        auto dock = makeDock(6);
        QSignalSpy changed(dock.get(), &PlayDock::contentModeChanged);
        QSignalSpy main(dock.get(), &PlayDock::mainSoundRequested);
        QSignalSpy word(dock.get(), &PlayDock::wordSoundStarted);
        dock->pressPlay();
        QTRY_VERIFY_WITH_TIMEOUT(dock->hasMainSound() && dock->mainPosition() > 100, PLAY_TIMEOUT);
        dock->switchMode(true);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toString(), PlayDock::SENTENCE_MODE);
        // Checked right after the switch with no event loop in between, so the stop must happen
        // within switchMode().
        QVERIFY(!dock->hasMainSound());
        QVERIFY(!dock->isPlay());
        QCOMPARE(dock->sliderValue(), PlayDock::SLIDER_MIN);

        dock->pressPlay();
        // The first press accounts for one word sound and one main sound, hence the count of two
        // in both checks.
        QTRY_COMPARE_WITH_TIMEOUT(word.size(), 2, PLAY_TIMEOUT);
        QTRY_COMPARE_WITH_TIMEOUT(main.size(), 2, PLAY_TIMEOUT);
        QVERIFY(main.last().first().toUrl().path().contains("sen/"));
    }

    // Both sounds of a word in the storage, so that a press starts at once.
    void store(int idxWord)
    {
        // Qt Test runs only slots without parameters, so this helper is not taken for a test
        // although it stands among them. The loader lives until both fetches have called back.
        StudySoundLoader loader;
        int ready = 0;
        for (Kind kind : {Kind::WordSound, Kind::NagSound})
            loader.fetch(kind, idxWord, [&](const QUrl &) { ++ready; }, {});
        QTRY_COMPARE_WITH_TIMEOUT(ready, 2, PLAY_TIMEOUT);
    }

    // While the pager's page slides, a sound due to start waits for the
    // page's rest. A reset meanwhile (the page changed) drops a main sound
    // that waits; a word sound still starts, as one under way would go on.
    void soundsWaitForTheSlidingPage_data()
    {
        QTest::addColumn<bool>("mainSound"); // else the word sound waits
        QTest::addColumn<bool>("reset");
        QTest::addRow("word sound") << false << false;
        QTest::addRow("word sound, reset before the rest") << false << true;
        QTest::addRow("main sound") << true << false;
        QTest::addRow("main sound, reset before the rest") << true << true;
    }
    // Each row holds back one of the two sounds by sliding, resets or not, and then reports the
    // page at rest. Three rows play to the end; the main sound with a reset must stay silent.
    void soundsWaitForTheSlidingPage()
    {
        QFETCH(bool, mainSound);
        QFETCH(bool, reset);
        // With both files stored and the players prepared, pressPlay() starts the word sound
        // within the call. The count checked straight after the press relies on this.
        store(8);
        auto dock = makeDock(8);
        dock->prepare();
        QSignalSpy word(dock.get(), &PlayDock::wordSoundStarted);
        QSignalSpy main(dock.get(), &PlayDock::mainSoundRequested);
        QSignalSpy ended(dock.get(), &PlayDock::completePlay);
        if (mainSound) {
            dock->pressPlay();
            QCOMPARE(word.size(), 1);
            dock->setSliding(true);
            // The word sound ends while the page slides: its main sound waits.
            QTRY_VERIFY_WITH_TIMEOUT(dock->isPlay(), PLAY_TIMEOUT);
            // isPlay() is already true for a main sound that waits, while hasMainSound() stays
            // false until it really starts.
            QVERIFY(!dock->hasMainSound());
            QCOMPARE(main.size(), 0);
        } else {
            // The slide has to begin before the press here, as the stored word sound would
            // otherwise start at once.
            dock->setSliding(true);
            dock->pressPlay();
            QTest::qWait(100);
            QCOMPARE(word.size(), 0);
        }
        if (reset)
            dock->resetSound();
        // The waiting sound is started inside this call, so the counts below are checked without
        // waiting. The reset above must come first to find the sound still held.
        dock->setSliding(false);
        if (!mainSound) {
            // Holds with and without the reset: the word sound starts either way, and the play
            // then runs to its end.
            QCOMPARE(word.size(), 1);
            QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, PLAY_TIMEOUT);
            return;
        }
        if (!reset) {
            QCOMPARE(main.size(), 1);
            QVERIFY(dock->hasMainSound());
            QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, PLAY_TIMEOUT);
            return;
        }
        // Waits longer than a sound can be held, so a dropped main sound that a leftover timer
        // still started would show up here.
        QTest::qWait(PlayDock::HOLD_MAX_MS + 200);
        QCOMPARE(main.size(), 0);
        QVERIFY(!dock->hasMainSound());
        QVERIFY(!dock->isPlay());
        QVERIFY(!dock->spinning());
        QCOMPARE(ended.size(), 0);
    }

    // A reset while the page slides silences the main sound at once; the
    // player lets go of its file once the page rests.
    void resetDuringASlideSilencesAtOnce()
    {
        store(11);
        auto dock = makeDock(11);
        dock->prepare();
        dock->pressPlay();
        QTRY_VERIFY_WITH_TIMEOUT(dock->hasMainSound() && dock->mainPosition() > 100, PLAY_TIMEOUT);
        // Counts the dock's players that are sounding at the moment, found as its child objects.
        auto playing = [&] {
            const QList<QMediaPlayer *> players = dock->findChildren<QMediaPlayer *>();
            return std::count_if(players.begin(), players.end(), [](QMediaPlayer *p) {
                return p->playbackState() == QMediaPlayer::PlayingState;
            });
        };
        // The word sound is over by now, so the one player still running is that of the main
        // sound.
        QCOMPARE(playing(), 1);
        dock->setSliding(true);
        dock->resetSound();
        QVERIFY(!dock->hasMainSound());
        // Read without running the event loop, which shows that the silence does not wait for the
        // page's rest.
        QCOMPARE(playing(), 0);
        QCOMPARE(dock->sliderValue(), PlayDock::SLIDER_MIN);
        dock->setSliding(false);
        // The source is looked at after the slide has ended, since the file is let go then and not
        // at the reset.
        for (QMediaPlayer *p : dock->findChildren<QMediaPlayer *>())
            QVERIFY(!p->source().path().contains(QStringLiteral("nag/")));
        // And the next main sound plays on the same player.
        QSignalSpy ended(dock.get(), &PlayDock::completePlay);
        dock->pressPlay();
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, PLAY_TIMEOUT);
    }

    // A page whose rest is never reported holds its sound only so long.
    void heldSoundStartsWithoutTheRest()
    {
        // Stored beforehand, so that the time measured below is the holding time and not that of a
        // download.
        store(9);
        auto dock = makeDock(9);
        QSignalSpy word(dock.get(), &PlayDock::wordSoundStarted);
        dock->setSliding(true);
        QElapsedTimer clock;
        clock.start();
        dock->pressPlay();
        QTRY_COMPARE_WITH_TIMEOUT(word.size(), 1, 5 * PlayDock::HOLD_MAX_MS);
        // The tenth of slack allows for a timer that fires slightly early. A start well before the
        // limit would mean that the sound was not held at all.
        QVERIFY2(clock.elapsed() >= PlayDock::HOLD_MAX_MS * 9 / 10,
                 qPrintable(QString::number(clock.elapsed())));
        // Running into the limit also ends the sliding state, without a call of setSliding(false).
        QVERIFY(!dock->isSliding());
    }

    // The dock's two players are built once, ahead, and serve every sound
    // after: a reset and a replay take no new player.
    void playersAreBuiltAheadAndKept()
    {
        auto dock = makeDock(10);
        dock->prepare();
        // Taken right after prepare(), before any press, so both players must exist by then. The
        // list is kept for the comparison at the end.
        const QList<QMediaPlayer *> players = dock->findChildren<QMediaPlayer *>();
        QCOMPARE(players.size(), 2);
        QSignalSpy main(dock.get(), &PlayDock::mainSoundRequested);
        QSignalSpy ended(dock.get(), &PlayDock::completePlay);
        dock->pressPlay();
        QTRY_VERIFY_WITH_TIMEOUT(dock->hasMainSound() && dock->mainPosition() > 100, PLAY_TIMEOUT);
        dock->resetSound();
        QVERIFY(!dock->hasMainSound());
        dock->pressPlay();
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, PLAY_TIMEOUT);
        // The reset cut the first main sound short, so two were requested while just one play has
        // completed.
        QCOMPARE(main.size(), 2);
        // Played to its end and over again from the word sound.
        dock->pressPlay();
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, PLAY_TIMEOUT);
        // Compares the pointers and not only their number, so a player replaced by a new one would
        // be noticed.
        QCOMPARE(dock->findChildren<QMediaPlayer *>(), players);
    }

    // Starting from mode 0, three presses go through 1 and 2 back to 0. After each one the
    // picture, the two repeat flags and the stored value have to agree.
    void repeatButtonCyclesAndIsRemembered()
    {
        LocalSaveData::setLatestRepeatMode(0);
        auto dock = makeDock(0);
        struct Step
        {
            int mode;
            const char *picture;
            bool all;
            bool one;
        };
        // The picture numbers do not follow the modes: mode 1 shows btnRepeatMode2 and mode 2
        // shows btnRepeatMode1. In mode 1 both flags are set, in mode 2 only the one for a single
        // word.
        const QList<Step> steps = {{1, "btnRepeatMode2", true, true},
                                   {2, "btnRepeatMode1", false, true},
                                   {0, "btnRepeatMode0", false, false}};
        for (const Step &s : steps) {
            dock->pressRepeat();
            QCOMPARE(dock->repeatMode(), s.mode);
            QCOMPARE(dock->repeatPicture(), QString::fromLatin1(s.picture));
            QCOMPARE(CacheSaveData::isRepeatAll(), s.all);
            QCOMPARE(CacheSaveData::isRepeatOne(), s.one);
            // Reopening the save data makes the next check read what was stored, not what was in
            // memory.
            LocalSaveData::close();
            LocalSaveData::init();
            QCOMPARE(LocalSaveData::latestRepeatMode(), s.mode);
        }
        // The fourth press leads from 0 to 1, so the dock built next cannot pass by merely
        // starting at 0.
        dock->pressRepeat();
        // The next dock starts in the stored mode.
        auto next = makeDock(0);
        QCOMPARE(next->repeatMode(), 1);
        QVERIFY(CacheSaveData::isRepeatAll());
    }

    void signingFailureOffersARetry_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("wordStored");
        QTest::addRow("word sound") << PlayDock::NAG_MODE << false;
        QTest::addRow("nag sound") << PlayDock::NAG_MODE << true;
        QTest::addRow("sentence sound") << PlayDock::SENTENCE_MODE << true;
    }
    // With no signer, play ends in a dialog whose yes button tries again. The word sound is stored
    // in the rows where the main sound is the one that should fail.
    void signingFailureOffersARetry()
    {
        QFETCH(QString, mode);
        QFETCH(bool, wordStored);
        // A stored word sound needs no signer, so it plays and the failure falls on the main sound
        // after it.
        if (wordStored)
            QVERIFY(_storage->write(ContentPaths::wordSoundPath(8), SoundCourse::tone(300, 880)));
        AppSettings::setSetting("remoteUrl", deadSigner());
        auto dock = makeDock(8, mode);
        QSignalSpy word(dock.get(), &PlayDock::wordSoundStarted);
        QSignalSpy ended(dock.get(), &PlayDock::completePlay);
        dock->pressPlay();
        QTRY_VERIFY_WITH_TIMEOUT(openDialog() != nullptr, PLAY_TIMEOUT);
        ConfirmDialog *dialog = openDialog();
        QCOMPARE(dialog->title(), PlayDock::FAIL_TITLE);
        QCOMPARE(dialog->content(), PlayDock::FAIL_MESSAGE);
        QCOMPARE(dialog->labelYes(), PlayDock::RETRY_LABEL);
        QCOMPARE(dialog->panelHeight(), 350);
        QVERIFY(dialog->hasNo());
        // Tells the two cases apart: one word sound was heard if it was stored, none if it had to
        // be signed for.
        QCOMPARE(word.size(), wordStored ? 1 : 0);
        QVERIFY(!dock->spinning());
        QVERIFY(!dock->isPlay());

        // Retried with the signer back: from the word sound to the end.
        _course.use();
        // The real signer is set before the press, because the retry asks for a signed URL again.
        dialog->pressYes();
        // The retry begins with the word sound, so a stored one is heard for the second time and a
        // fetched one for the first.
        QTRY_COMPARE_WITH_TIMEOUT(word.size(), wordStored ? 2 : 1, PLAY_TIMEOUT);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, PLAY_TIMEOUT);
    }

    // A stored sound that is no sound (cut, emptied, an error page kept) is
    // deleted and fetched again; when the server too gives no sound, the dock
    // goes back to idle with the network toast, never silent for good.
    void storedSoundThatIsNoSound_data()
    {
        QTest::addColumn<bool>("wordBroken");
        QTest::addColumn<bool>("serverBroken");
        QTest::addRow("word sound, fetched again") << true << false;
        QTest::addRow("main sound, fetched again") << false << false;
        QTest::addRow("main sound, the server's no sound either") << false << true;
    }
    // Puts unplayable bytes into the storage and presses play. In the first two rows the server
    // has good files and the play completes; in the last it gives an error page, and the dock has
    // to give up.
    void storedSoundThatIsNoSound()
    {
        QFETCH(bool, wordBroken);
        QFETCH(bool, serverBroken);
        // The row that spoils a server file uses index 12, so index 11 stays intact on the shared
        // server.
        const int idx = serverBroken ? 12 : 11;
        const QByteArray junk(4000, '\x11');
        const QByteArray nag = SoundCourse::tone(SoundCourse::NAG_MS, 440);
        QVERIFY(_storage->write(ContentPaths::wordSoundPath(idx),
                                wordBroken ? junk : SoundCourse::tone(300, 880)));
        // The nag file is junk in all three rows, so the row with the broken word sound needs both
        // files fetched again.
        QVERIFY(_storage->write(ContentPaths::nagSoundPath(idx), junk));
        if (serverBroken)
            QVERIFY(_course.put(ContentPaths::nagSoundPath(idx), "<html>502</html>"));
        auto dock = makeDock(idx);
        QSignalSpy ended(dock.get(), &PlayDock::completePlay);
        dock->pressPlay();
        if (!serverBroken) {
            QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, PLAY_TIMEOUT);
            // The play reached its end and the stored files are MP3 now, so the junk was replaced
            // and not just skipped.
            QVERIFY(ContentCheck::isMp3(_storage->read(ContentPaths::nagSoundPath(idx))));
            QVERIFY(ContentCheck::isMp3(_storage->read(ContentPaths::wordSoundPath(idx))));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(_fakes.toast->texts.contains(FileManager::NETWORK_TOAST),
                                 PLAY_TIMEOUT);
        QTRY_VERIFY_WITH_TIMEOUT(!dock->hasMainSound() && !dock->isPlay() && !dock->spinning(),
                                 PLAY_TIMEOUT);
        // Repairs the file on the shared server. The wait after it shows that the dock does not
        // start again by itself, even though a fetch would now succeed.
        QVERIFY(_course.put(ContentPaths::nagSoundPath(idx), nag));
        QTest::qWait(300);
        QVERIFY(!dock->hasMainSound());
        QCOMPARE(dock->sliderValue(), PlayDock::SLIDER_MIN);
        QCOMPARE(ended.size(), 0);
        // Nothing is left under this path, so the next play has to download instead of meeting the
        // bad file again.
        QVERIFY(!FileManager::checkFileExit(ContentPaths::nagSoundPath(idx)));
    }

    // A download that fails once the signed URL is in: the toast, and the
    // dock back to idle at once (not spinning until the fetch's deadline), so
    // that play tries again.
    void failedDownloadReturnsToIdle_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("wordStored");
        QTest::addRow("word sound") << PlayDock::NAG_MODE << false;
        QTest::addRow("nag sound") << PlayDock::NAG_MODE << true;
        QTest::addRow("sentence sound") << PlayDock::SENTENCE_MODE << true;
    }
    // Signing works but the file is missing. Unlike a failed signing this opens no dialog: the
    // dock shows the toast and goes back to its start.
    void failedDownloadReturnsToIdle()
    {
        QFETCH(QString, mode);
        QFETCH(bool, wordStored);
        if (wordStored)
            QVERIFY(_storage->write(ContentPaths::wordSoundPath(14), SoundCourse::tone(300, 880)));
        // The signer hands out a link to a file that is not there.
        TestHttpServer fake;
        QVERIFY(fake.listen());
        fake.route("/10", TestHttpServer::Response{200, URLCripto::encrypt(URLCripto::SimpleEncrypt(
                                                            fake.url("/content/gone.mp3")))});
        AppSettings::setSetting("remoteUrl", fake.url("/10"));
        auto dock = makeDock(14, mode);
        QSignalSpy word(dock.get(), &PlayDock::wordSoundStarted);
        QSignalSpy ended(dock.get(), &PlayDock::completePlay);
        // Counts the changes of the spinner. At least two, on and off, are needed below, because a
        // dock that has not begun to spin would pass a plain check for not spinning.
        QSignalSpy spin(dock.get(), &PlayDock::spinningChanged);
        QElapsedTimer clock;
        clock.start();
        dock->pressPlay();
        // Spun while fetching, then stopped.
        QTRY_VERIFY_WITH_TIMEOUT(spin.size() >= 2 && !dock->spinning(), 5000);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(_fakes.toast->texts.contains(FileManager::NETWORK_TOAST));
        QVERIFY(!dock->hasMainSound());
        QVERIFY(!dock->isPlay());
        QCOMPARE(dock->playPicture(), PlayDock::PLAY_PICTURE);
        QCOMPARE(dock->sliderValue(), PlayDock::SLIDER_MIN);
        QCOMPARE(openDialog(), nullptr);
        // No fetch may be left behind, as the next press has to begin a new one.
        QCOMPARE(dock->loader()->pendingCount(), 0);

        // Idle for real: with the server's files back, play plays it all.
        _course.use();
        dock->pressPlay();
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, PLAY_TIMEOUT);
        // A stored word sound was already heard on the first press, so it counts two; one that
        // could not be downloaded is heard for the first time now.
        QCOMPARE(word.size(), wordStored ? 2 : 1);
    }

    // Terminated while the word sound plays (the pager left): the word is
    // heard to its end, even with the dock gone, and nothing follows it.
    void terminateLetsTheWordSoundFinish()
    {
        auto dock = makeDock(15);
        QSignalSpy audible(dock.get(), &PlayDock::wordSoundAudible);
        QSignalSpy main(dock.get(), &PlayDock::mainSoundRequested);
        dock->pressPlay();
        // terminate() must come after this signal, since the test is about a word sound already
        // under way.
        QTRY_COMPARE_WITH_TIMEOUT(audible.size(), 1, PLAY_TIMEOUT);
        dock->terminate();
        dock.reset();
        // Carries out the pending deleteLater() calls now. A player that was merely waiting for
        // its deletion would be gone before the search below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The player has to be found under the application object, as the dock that owned it no
        // longer exists. The QPointer turns null when the player is deleted, which the wait
        // further down relies on.
        QPointer<QMediaPlayer> word =
            qApp->findChild<QMediaPlayer *>(QStringLiteral("finishingWordSound"));
        QVERIFY(word);
        QCOMPARE(word->playbackState(), QMediaPlayer::PlayingState);
        bool reachedEnd = false;
        connect(word, &QMediaPlayer::mediaStatusChanged, this,
                [&reachedEnd](QMediaPlayer::MediaStatus status) {
                    // Keeps the value once it is true, since other statuses may follow the end and
                    // the player itself can no longer be asked after its deletion.
                    reachedEnd = reachedEnd || status == QMediaPlayer::EndOfMedia;
                });
        // Played through, then let go.
        QTRY_VERIFY_WITH_TIMEOUT(!word, PLAY_TIMEOUT);
        QVERIFY(reachedEnd);
        QCOMPARE(main.size(), 0);
        QVERIFY(qApp->findChildren<QMediaPlayer *>().isEmpty());
    }

    // Ends the dock between the request for the file and its answer. The late answer must neither
    // play nor be stored or recorded.
    void terminateWhileDownloadingPlaysNothing()
    {
        // A signer whose file answers slowly.
        TestHttpServer fake;
        QVERIFY(fake.listen());
        const QByteArray tone = SoundCourse::tone(300, 880);
        // Path /10 gets the signed link at once; any other path gets the tone after 800 ms.
        fake.setHandler([&](const TestHttpServer::Request &r) {
            if (r.path == "/10")
                return TestHttpServer::Response{
                    200, URLCripto::encrypt(URLCripto::SimpleEncrypt(fake.url("/slow.mp3")))};
            TestHttpServer::Response slow{200, tone};
            slow.contentType = "audio/mpeg";
            slow.delayMs = 800;
            return slow;
        });
        AppSettings::setSetting("remoteUrl", fake.url("/10"));
        auto dock = makeDock(9);
        QSignalSpy word(dock.get(), &PlayDock::wordSoundStarted);
        QSignalSpy main(dock.get(), &PlayDock::mainSoundRequested);
        dock->pressPlay();
        // The request has arrived and its answer is 800 ms away, so terminate() falls into the
        // download.
        QTRY_VERIFY(fake.requestCount("/slow.mp3") == 1);
        dock->terminate();
        QVERIFY(dock->isTerminating());
        // Longer than the 800 ms delay, so an answer that was still being handled would have had
        // its effect by now.
        QTest::qWait(1500);
        QCOMPARE(word.size(), 0);
        QCOMPARE(main.size(), 0);
        QVERIFY(!_storage->exists(ContentPaths::wordSoundPath(9)));
        QVERIFY(CacheRecorder::list(Kind::WordSound).isEmpty());
        // Once terminated, the dock also ignores a direct call to play.
        dock->playSound();
        QTest::qWait(200);
        QCOMPARE(word.size(), 0);
    }

    void leavingTheForegroundPausesWithoutBackgroundPlay_data()
    {
        QTest::addColumn<bool>("backgroundPlay");
        QTest::addRow("background play off") << false;
        QTest::addRow("background play on") << true;
    }
    // Leaving the foreground pauses the main sound when background play is off and lets it go on
    // when it is on. Coming back does not resume a paused sound.
    void leavingTheForegroundPausesWithoutBackgroundPlay()
    {
        QFETCH(bool, backgroundPlay);
        LocalSaveData::setEnableBackgroundPlay(backgroundPlay);
        auto dock = makeDock(1);
        // Goes straight to the main sound at a tenth of its length, about 120 ms of 1200, without
        // waiting for a word sound.
        dock->sliderReleased(10);
        QTRY_VERIFY_WITH_TIMEOUT(dock->hasMainSound() && dock->mainPosition() > 150, PLAY_TIMEOUT);
        AppEvents::instance()->announceDeactivated();
        QCOMPARE(dock->isPlay(), backgroundPlay);
        // Taken after leaving the foreground, so it is the place of the pause in one row and a
        // point passed during play in the other.
        const qint64 at = dock->mainPosition();
        AppEvents::instance()->announceActivated();
        QTest::qWait(300);
        if (backgroundPlay) {
            QVERIFY(dock->mainPosition() > at);
        } else {
            // The app has been active again for 300 ms, yet the position has hardly moved, so the
            // pause lasts until the user presses play.
            QVERIFY(qAbs(dock->mainPosition() - at) < 60);
            QCOMPARE(_fakes.background->audioModeCalls.value(0),
                     BackgroundService::AudioMode::Ambient);
        }
    }
};

// Supplies main() with the application object that the widgets and qApp need. The moc file is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestPlayDock)
#include "tst_playdock.moc"
