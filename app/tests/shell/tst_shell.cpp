/*
 * Follows the app from its splash to the study room and beyond, and checks which screen, pop-up or
 * toast is up at each stop. What a start does depends on the store, the settings file on the
 * server and whether the server runs, so the tests arrange these before startApp(). Without
 * markPastFirstRun() or a seeded store the start counts as a first run and plays the intro movie.
 * The fake platform records exits and opened addresses, so they can be checked without leaving the
 * process.
 */
#include "AppDriver.h"
#include "Root.h"
#include "VembrikEnglish.h"
#include "appdata/AppSettings.h"
#include "appdata/CacheSaveData.h"
#include "appdata/LocalSaveData.h"
#include "base/ContentPaths.h"
#include "platform/fake/FakePlatform.h"
#include "utils/ProcessIndicator.h"
#include "view/container/PopUpManager.h"
#include "view/fx/IntroMovie.h"
#include "view/fx/ToastQueue.h"
#include "view/screens/MainScreen.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using M = MainScreen;

// The start sequence, first and later runs, navigation and dialogs, driven
// through the real app offscreen against the real server on loopback.
class TestShell : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppDriver> _driver;

    // A later run, on the study room with nothing over it.
    void reachStudyRoom()
    {
        // Marked before the start, as a first run would lay the intro movie over the study room.
        _driver->markPastFirstRun();
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        // With a pop-up open the first back press would go to it and not to the screen, so the
        // tests that build on this start from none.
        QCOMPARE(PopUpManager::instance()->count(), 0);
    }

private slots:
    void init() { _driver = std::make_unique<AppDriver>(); }
    // The old driver has to be gone before init() builds the next one.
    void cleanup() { _driver.reset(); }

    void normalStartShowsTheStudyRoom()
    {
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp(300));
        // Splash and spinner while the start is waiting.
        QVERIFY(_driver->waitForItem("displaySplash", 2000));
        QVERIFY(_driver->waitFor([] { return ProcessIndicator::shared()->visible(); }, 2000));
        _driver->screenshot("splash");
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QVERIFY(!_driver->find("displaySplash"));
        QVERIFY(!ProcessIndicator::shared()->visible());
        // The splash is no screen of its own in the history; the intro screen stands before the
        // study room.
        QCOMPARE(MainScreen::instance()->history(),
                 (QStringList{M::INTRO_SCREEN, M::STUDY_ROOM_SCREEN}));
    }

    void firstRunThenLaterRun()
    {
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        // First run: defaults written once, the movie plays, no update notice.
        QVERIFY(LocalSaveData::downloadedWordIdx());
        QVERIFY(LocalSaveData::enableAlarm());
        QVERIFY(LocalSaveData::enableBackgroundPlay());
        QVERIFY(LocalSaveData::isShowUpdateInfo());
        QVERIFY(LocalSaveData::enableWakeScreen());
        // The first run stores the update notice as already shown, which is why neither this start
        // nor the restart below raises it.
        QVERIFY(!CacheSaveData::showUpdateInfo());
        IntroMovie *movie = _driver->app()->introMovie();
        QVERIFY(movie->playing());
        // Made for 480 x 856: the full width, 28 x k below the centre.
        QQuickItem *frame = _driver->find("introFrame");
        QVERIFY(frame);
        // 640 / 480 = 1.333, so the frame is about 1141 high. On a stage 1138 high its top would
        // be at (1138 - 1141.3) / 2 + 37.3 = 35.7, and its lower end runs off the stage.
        const qreal k = AppSettings::width / 480.0;
        QCOMPARE(
            frame->mapRectToItem(_driver->find("stage"),
                                 QRectF(0, 0, frame->width(), frame->height())),
            QRectF(0, (AppSettings::height - 856 * k) / 2 + 28 * k, AppSettings::width, 856 * k));
        // The player holds the movie's file only while it plays.
        QObject *player = _driver->window()->findChild<QObject *>("introPlayer");
        QVERIFY(player);
        QCOMPARE(player->property("source").toUrl(), movie->source());
        // It plays once loaded.
        QVERIFY(_driver->waitFor(
            [player] { return player->property("playbackState").toInt() == 1; }, 5000));
        // One tap warns, the second ends it.
        movie->loaded();
        QVERIFY(_driver->tap("introMovie"));
        // The first tap only raises the toast; the movie must go on until the second.
        QVERIFY(movie->playing());
        QCOMPARE(ToastQueue::instance()->text(), IntroMovie::TAP_TOAST);
        // The toast shows over the movie.
        QVERIFY(_driver->waitForItem("toast"));
        QCOMPARE(_driver->text("toastText"), IntroMovie::TAP_TOAST);
        QTest::qWait(250); // its fade-in
        _driver->screenshot("intro-movie-toast");
        QVERIFY(_driver->tap("introMovie"));
        QVERIFY(!movie->playing());
        // Its "tap again" toast goes with it.
        QVERIFY(!ToastQueue::instance()->showing());
        // The end of the movie is what marks the first run as done and lets touches through to the
        // app again.
        QVERIFY(LocalSaveData::isRunPast());
        QVERIFY(_driver->app()->root()->touchable());
        // Let go once it has loaded, if it was still loading.
        QVERIFY(_driver->waitFor([player] { return player->property("source").toUrl().isEmpty(); },
                                 5000));

        // A learner's change survives; the defaults are not written again.
        LocalSaveData::setEnableAlarm(false);
        LocalSaveData::setDownloadedWordIdx({5});
        // Starts on the same stored settings, now with isRunPast set, which makes it a later run.
        QVERIFY(_driver->restartApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QVERIFY(!_driver->app()->introMovie()->playing());
        QVERIFY(_driver->app()->root()->touchable());
        // A later run never gives the player the movie.
        QObject *laterPlayer = _driver->window()->findChild<QObject *>("introPlayer");
        QVERIFY(laterPlayer);
        QVERIFY(laterPlayer->property("source").toUrl().isEmpty());
        QVERIFY(!LocalSaveData::enableAlarm());
        // The list itself is compared through the pointer, so it has to be stored by now, as the
        // first run guarantees.
        QCOMPARE(*LocalSaveData::downloadedWordIdx(), QList<int>{5});
        QVERIFY(!CacheSaveData::showUpdateInfo());
    }

    void laterRunWithoutUpdateFlagRaisesTheNotice()
    {
        // Seeded by hand, since the update flag has to stay unset here. Close any open store, set
        // the root, then init(), so that the values land in the storage folder the driver's app
        // uses.
        LocalSaveData::close();
        AppSettings::setStorageRoot(_driver->storage());
        LocalSaveData::init();
        LocalSaveData::setIsRunPast(true);
        // An empty list still counts as present, which keeps this start from being taken for a
        // first run.
        LocalSaveData::setDownloadedWordIdx({});
        LocalSaveData::setIsShowInfo(true);
        LocalSaveData::close();
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        // The study room has shown the notice once and cleared the flag.
        QVERIFY(_driver->waitForItem("confirmDialog"));
        QCOMPARE(_driver->text("popUpTitle"), QStringLiteral("업데이트 내용"));
        QVERIFY(!CacheSaveData::showUpdateInfo());
        // Now stored as shown, so that a later start does not raise the notice again.
        QVERIFY(LocalSaveData::isShowUpdateInfo());
    }

    // Nothing marks an earlier run, so the movie plays. Going to the background must end it at
    // once, since the checks after setForeground(false) do not wait, and must count as a finished
    // first run just as the second tap does.
    void leavingTheAppEndsTheMovie()
    {
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitFor([&] { return _driver->app()->introMovie()->playing(); }));
        _driver->fakes().appState->setForeground(false);
        QVERIFY(!_driver->app()->introMovie()->playing());
        QVERIFY(LocalSaveData::isRunPast());
        QVERIFY(CacheSaveData::isAppDeactivate());
        _driver->fakes().appState->setForeground(true);
        // The flag follows the app state both ways and does not stay set after the return.
        QVERIFY(!CacheSaveData::isAppDeactivate());
    }

    void unreachableServerShowsTheNetworkError_data()
    {
        // Empty settings mean that the file is removed from the content folder; otherwise the
        // bytes replace it. With serve false the server is never started, so the request fails
        // before any file matters.
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("serve");
        QTest::addRow("server down") << QByteArray() << false;
        QTest::addRow("file missing") << QByteArray() << true;
        QTest::addRow("not JSON") << QByteArray("<html>oops</html>") << true;
        // Valid JSON, but without version_and, the member that forcedUpdateStaysOnTheSplash() sets
        // for this platform.
        QTest::addRow("no Android member") << QByteArray("{\"version_ios\":\"1.0.0\"}") << true;
    }
    void unreachableServerShowsTheNetworkError()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, serve);
        if (settings.isEmpty())
            QVERIFY(QFile::remove(_driver->contentRoot() + "/settings/settings.json"));
        else
            _driver->writeRemoteSettings(settings);
        _driver->markPastFirstRun();
        if (serve)
            QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitForItem("confirmDialog"));
        // Texts and buttons are looked at, and the button tapped, once the dialog is at rest.
        QTest::qWait(600); // the slide-in
        QCOMPARE(_driver->text("popUpTitle"), QStringLiteral("정보"));
        QCOMPARE(_driver->text("confirmMessage"), QStringLiteral("인터넷연결을 확인해주세요."));
        // A notice with a single button: the learner can only confirm, and that ends the app.
        QVERIFY(!_driver->find("confirmNo"));
        QCOMPARE(_driver->find("confirmYes")->property("text").toString(),
                 QStringLiteral("확   인"));
        QVERIFY(!ProcessIndicator::shared()->visible());
        // The rows lead to the same dialog, so one picture of it is enough.
        if (!serve)
            _driver->screenshot("network-error");
        QVERIFY(_driver->tap("confirmYes"));
        // The fake only records the exit, so the test can go on and compare the whole list: one
        // exit, with code 0.
        QCOMPARE(_driver->fakes().appExit->exitCodes, QList<int>{0});
        // The start went no further than the dialog: there is no main screen, or the root has no
        // navigator.
        QVERIFY(!MainScreen::instance() || !_driver->app()->root()->navigator());
    }

    void forcedUpdateStaysOnTheSplash()
    {
        _driver->writeRemoteSettings(
            "{\"version_ios\":\"1.0.0\",\"version_and\":\"1.0.10\",\"isForceUpdate\":\"true\"}");
        // The device reports 1.0.0, older than 1.0.10 part by part.
        _driver->markPastFirstRun();
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitForItem("alertView"));
        QCOMPARE(_driver->text("alertTitle"), QStringLiteral("업데이트"));
        QCOMPARE(_driver->text("alertMessage"), QStringLiteral("최신버전으로 업데이트 해주세요."));
        QVERIFY(_driver->find("displaySplash"));
        _driver->screenshot("forced-update");
        QVERIFY(_driver->tap("alertButton0"));
        QCOMPARE(_driver->fakes().urlOpener->openedUrls.size(), 1);
        QVERIFY(_driver->fakes().urlOpener->openedUrls.first().toString().startsWith(
            "market://details?id="));
        // Opening the store page does not let the learner past the update: splash and spinner
        // stay, and no navigator is created.
        QVERIFY(_driver->find("displaySplash"));
        QVERIFY(ProcessIndicator::shared()->visible());
        QVERIFY(!_driver->app()->root()->navigator());
    }

    void navigationThroughTheScreens()
    {
        reachStudyRoom();
        // Study room -> lesson list -> back.
        QVERIFY(_driver->tap("btnLessonList"));
        QVERIFY(_driver->waitForScreen(M::MONTH_LIST_SCREEN));
        _driver->screenshot("lesson-list");
        _driver->back();
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        // Settings slide up and pop back.
        QVERIFY(_driver->tap("btnSetting"));
        QVERIFY(_driver->waitForScreen(M::SETTINGS_SCREEN));
        QVERIFY(_driver->tap("settingClose"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        // A set, its list, the pager, and back to the list.
        for (int idx = 0; idx < 10; ++idx) {
            // One text serves both files of a word. They are written before the set is tapped,
            // because its list loads them from the server.
            const QByteArray text =
                QStringLiteral("word%1 [pron]\n\n뜻\n\ncontent#a,b").arg(idx).toUtf8();
            QVERIFY(_driver->writeContent(ContentPaths::nagTextPath(idx), text));
            QVERIFY(_driver->writeContent(ContentPaths::senTextPath(idx), text));
        }
        // Waits for a row and for the spinner to go, as the first row alone would not show that
        // loading has ended. It is used again after coming back from the pager, before the next
        // tap.
        auto listLoaded = [this] {
            return _driver->waitFor([this] {
                return _driver->find("studyRow0") && !ProcessIndicator::shared()->visible();
            });
        };
        QVERIFY(_driver->tap("set0"));
        QVERIFY(_driver->waitForScreen(M::STUDY_LIST_SCREEN));
        QVERIFY(listLoaded());
        QVERIFY(_driver->tap("btnPlayAll"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ITEM_SCREEN));
        _driver->back();
        QVERIFY(_driver->waitForScreen(M::STUDY_LIST_SCREEN));
        QVERIFY(listLoaded());
        QVERIFY(_driver->tap("btnSetting"));
        QVERIFY(_driver->waitForScreen(M::SETTINGS_SCREEN));
        _driver->back();
        QVERIFY(_driver->waitForScreen(M::STUDY_LIST_SCREEN));
        _driver->back();
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QCOMPARE(MainScreen::instance()->history().size(), 6);
    }

    // The first half answers no and stays in the app; the second presses back while the question
    // is open, which counts as a yes.
    void exitQuestionAndBackTwice()
    {
        reachStudyRoom();
        _driver->back();
        QVERIFY(_driver->waitForItem("confirmDialog"));
        // Lets the dialog finish sliding in, so that the tap on its button meets it at rest.
        QTest::qWait(600);
        QCOMPARE(_driver->text("confirmMessage"), QStringLiteral("앱을 종료하시겠습니까?"));
        QVERIFY(_driver->find("confirmNo"));
        _driver->screenshot("exit-question");
        QVERIFY(_driver->tap("confirmNo"));
        QVERIFY(_driver->waitFor([] { return PopUpManager::instance()->count() == 0; }));
        QVERIFY(_driver->fakes().appExit->exitCodes.isEmpty());
        _driver->back();
        QVERIFY(_driver->waitForItem("confirmDialog"));
        _driver->back();
        // The list was empty after the answer no, so this single 0 comes from the second back
        // press.
        QCOMPARE(_driver->fakes().appExit->exitCodes, QList<int>{0});
    }

    void attendanceCard()
    {
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        // Ends the first-run movie directly instead of by two taps, so that the card below is free
        // to be tapped.
        _driver->app()->introMovie()->end();
        // The first start of the day opened the card; the cat opens it again.
        QVERIFY(_driver->waitForItem("attendanceDialog"));
        QTest::qWait(600);
        // 520 x 605, at rest where a 620-high card is centred.
        QQuickItem *card = _driver->find("attendanceDialog");
        // Across, (640 - 520) / 2 = 60. Down, the height of 620 counts and not the card's own 605:
        // on a stage 1138 high the top is at 259, where centring 605 would give 266.5.
        QCOMPARE(card->mapRectToItem(_driver->find("stage"),
                                     QRectF(0, 0, card->width(), card->height())),
                 QRectF(60, (AppSettings::height - 620) / 2, 520, 605));
        _driver->screenshot("attendance-card");
        QVERIFY(_driver->tap("attendanceConfirm"));
        QVERIFY(_driver->waitFor([] { return PopUpManager::instance()->count() == 0; }));
        QVERIFY(_driver->tap("cat"));
        QVERIFY(_driver->waitForItem("attendanceDialog"));
    }

    void toastsQueue()
    {
        reachStudyRoom();
        // Two taps in a row raise two toasts: the first shows at once and the second waits, so one
        // is pending.
        QVERIFY(_driver->tap("btnMyList"));
        QVERIFY(_driver->tap("btnTest"));
        QCOMPARE(ToastQueue::instance()->text(), QStringLiteral("등록된 단어가 없습니다."));
        QCOMPARE(ToastQueue::instance()->pending(), 1);
        // The second follows by itself when the first has had its SHOW_MS; the extra second allows
        // for the change from one to the other.
        QVERIFY(_driver->waitFor(
            [] {
                return ToastQueue::instance()->text() ==
                       QStringLiteral("먼저 학습을 완료해주세요.");
            },
            ToastQueue::SHOW_MS + 1000));
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
