// A learner's first week on the real parts: the course builder's texts with
// short test sounds served by the real server on loopback, real playback, the
// real SQLite file and store, and reminders on the desktop notification
// backend against a notification server on the session bus. The app restarts
// between days on the same storage, with the clock moved forward.
#include "AppDriver.h"
#include "FakeBusService.h"
#include "FakeNotificationServer.h"
#include "Root.h"
#include "UiQuery.h"
#include "VembrikEnglish.h"
#include "WeekRoad.h"
#include "appdata/AppDB.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "platform/desktop/NotificationStore.h"
#include "utils/NotificationsHelper.h"
#include "utils/ShuffleArray.h"
#include "view/fx/IntroMovie.h"
#include "view/fx/PlayDock.h"
#include "view/screens/MainScreen.h"
#include "view/screens/StudyItemScreen.h"
#include "view/screens/StudyRoomScreen.h"

#include <QDir>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

using M = MainScreen;
using UiQuery::childNamed;

namespace {

// Short sounds keep the five play-throughs of the week quick.
constexpr int SOUND_MS = 60;
// A shorter pause between words than the app's second.
constexpr int NEXT_WORD_MS = 250;

// The server's access lines, as it logs them.
QStringList serverLines;
// The handler that was there before. recordServer passes messages on to it, and cleanupTestCase
// puts it back.
QtMessageHandler previousHandler = nullptr;
// Keeps the server's messages and hands every message on, so the usual test output is unchanged.
// Qt takes a plain function here, which is why the list and the old handler are globals. The
// category can be null and is tested first.
void recordServer(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == "vembrik.server")
        serverLines.append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

// Runs the week as one long test. The course is built once for the whole class; init then makes a
// fresh bus service, driver and content tree, and cleanup takes them down in reverse. The clock,
// the page delay, the shuffle seed and the message handler belong to the process, not to this
// object, so they are reset by hand.
class TestWeekE2e : public QObject
{
    Q_OBJECT

private:
    // Holds the builder's output; init copies the texts from it into the driver's content tree.
    QTemporaryDir _course;
    // Must outlive _road, which keeps a reference to it.
    std::unique_ptr<AppDriver> _driver;
    std::unique_ptr<WeekRoad> _road;
    // Published on the bus through a raw pointer, so it has to outlive _bus.
    std::unique_ptr<FakeNotificationServer> _notifyServer;
    std::unique_ptr<FakeBusService> _bus;
    // Made anew after each app start, so it holds the toasts of the current run.
    std::unique_ptr<ToastLog> _toasts;
    // Counts up over the whole run, so the pictures sort in the order they were taken; the first
    // is week-01-day1-intro-movie.
    int _shot = 0;

    void shot(const QString &what)
    {
        ++_shot;
        const QString path = _driver->screenshot(
            QStringLiteral("week-%1-%2").arg(_shot, 2, 10, QLatin1Char('0')).arg(what));
        // Checks the file and then the decoded picture, whose size must be that of the window set
        // in init.
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
        const QImage image(path);
        QCOMPARE(image.size(), QSize(1080, 1920));
    }

    // Starts (or restarts) the app on the same storage, `day` days after the first.
    void startDay(int day)
    {
        // The app is stopped before the clock moves, so a reminder falls due while it is closed
        // and not under a running app. Days count from 1: startDay(2) is one day after the first
        // start.
        _driver->stopApp();
        WeekRoad::setDay(day);
        QVERIFY(_driver->startApp());
        _toasts = std::make_unique<ToastLog>();
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN, 20000));
    }

private slots:
    void initTestCase()
    {
        // A skip here skips the test functions too; without a session bus the reminders would have
        // nowhere to go.
        if (!FakeBusService::busAvailable())
            QSKIP("no D-Bus session bus; run the tests under dbus-run-session");
        QVERIFY(WeekRoad::buildCourse(_course.path()));
        // Turns on the server's info lines, which recordServer collects and the download check on
        // day 4 counts.
        QLoggingCategory::setFilterRules(QStringLiteral("vembrik.server.info=true"));
        previousHandler = qInstallMessageHandler(recordServer);
    }

    void cleanupTestCase()
    {
        // Undoes what was changed for the whole process, so that nothing run later sees the
        // recorder, the moved clock or the short pause.
        qInstallMessageHandler(previousHandler);
        WeekRoad::useClock(false);
        StudyItemScreen::setNextPageDelay(StudyItemScreen::NEXT_PAGE_DELAY_MS);
    }

    void init()
    {
        // A fixed seed makes each run shuffle in the same way, so a failure can be repeated.
        ShuffleArray::seed(1225);
        // The day is set before the clock is switched on, so the app never sees an offset left by
        // an earlier test.
        WeekRoad::setDay(1);
        WeekRoad::useClock(true);
        StudyItemScreen::setNextPageDelay(NEXT_WORD_MS);
        _notifyServer = std::make_unique<FakeNotificationServer>();
        _bus = std::make_unique<FakeBusService>();
        // The service has to be on the bus before any app starts, as reminders are sent to it by
        // name.
        QVERIFY2(_bus->start(FakeNotificationServer::SERVICE, FakeNotificationServer::PATH,
                             _notifyServer.get()),
                 qPrintable(_bus->errorText()));
        _driver = std::make_unique<AppDriver>();
        _driver->setWindowSize(QSize(1080, 1920));
        _driver->useDesktopNotifications(true);
        _road = std::make_unique<WeekRoad>(*_driver);
        _road->shot = [this](const QString &name) { shot(name); };
        // The content is in place before the server starts and well before the app asks for it.
        QVERIFY(WeekRoad::fillContent(*_driver, _course.path(), SOUND_MS));
        QVERIFY(_driver->startServer());
    }

    void cleanup()
    {
        // From user to used: the road refers to the driver, the driver's app talks to the bus, and
        // the bus service points to the notification server.
        _road.reset();
        _driver.reset();
        _bus.reset();
        _notifyServer.reset();
        ShuffleArray::seedFromSystem();
    }

    // Each day builds on the storage that the day before left, so the parts can't be reordered or
    // run alone. Day 1 is spelled out instead of using arrive, because it also checks what happens
    // between the two taps on the movie.
    void firstWeek()
    {
        // Day 1: the first start.
        QVERIFY(_driver->startApp());
        _toasts = std::make_unique<ToastLog>();
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN, 20000));
        IntroMovie *movie = _driver->app()->introMovie();
        QVERIFY(_driver->waitFor([&] { return movie->playing(); }));
        movie->loaded();
        QVERIFY(_driver->tap("introMovie"));
        // The first tap must not end the movie; it just brings up the toast that asks for another
        // one.
        QVERIFY(movie->playing());
        QVERIFY(_driver->waitForItem("toast"));
        QCOMPARE(_driver->text("toastText"), IntroMovie::TAP_TOAST);
        QTest::qWait(250);
        STEP(shot("day1-intro-movie"));
        QVERIFY(_driver->tap("introMovie"));
        QVERIFY(!movie->playing());
        QVERIFY(LocalSaveData::isRunPast());
        // The week before the first start is excused: no stamps.
        STEP(_road->confirmAttendance(QStringList(7, QString()), "day1-attendance-card"));
        QCOMPARE(_driver->text("lessonLabel"), QStringLiteral("Lesson 1"));
        QCOMPARE(_road->room()->catGrade(), 3);
        // Until the first set is opened, it glows and the notice guides to it.
        STEP(_road->compareSet(0, "btnStudy1_n", QString(), true));
        QCOMPARE(_driver->text("notice"), StudyRoomScreen::GUIDANCE);
        QCOMPARE(_road->room()->testButtonName(), StudyRoomScreen::NOT_READY);
        STEP(shot("day1-study-room"));

        // The empty string is a value here: a set never studied must show no review text.
        STEP(_road->openSet(0, QString()));
        QCOMPARE(childNamed(_driver->find("studyRow0"), "rowTitle")->property("text").toString(),
                 StudyData::curStudyListItems().first().title);
        STEP(shot("day1-study-list"));
        STEP(_road->playAllThrough(QStringLiteral("학습완료"), 0, "day1-chooser"));
        // Booked for one day, less the moments since, so the time left already reads just under 24
        // hours.
        STEP(_road->compareSet(0, "btnStudy3_n", QStringLiteral("23:59"), false));
        STEP(_road->compareBooked(0, 1, 0));
        QCOMPARE(_road->pending().size(), 1);
        // A booking alone must send nothing to the notification server; that happens when the
        // reminder falls due.
        QVERIFY(_notifyServer->calls.isEmpty());
        STEP(shot("day1-study-room-booked"));

        // Day 2: the reminder falls due while the app is closed.
        STEP(startDay(2));
        // The booking was for one day and the clock has moved by one day, with some real time
        // passed in between, so the reminder is already overdue when the app starts.
        QVERIFY(_driver->waitFor([this] { return !_notifyServer->calls.isEmpty(); }, 10000));
        QCOMPARE(_notifyServer->calls.first().summary, NotificationsHelper::REVIEW_TITLE);
        QCOMPARE(_notifyServer->calls.first().body,
                 QStringLiteral("암기한지 1일 경과 되었습니다."));
        // Once shown, a reminder must leave the pending list.
        QVERIFY(_road->pending().isEmpty());
        // The card covers the seven days before today, oldest first, so on day 2 the last stamp is
        // day 1 and the six before it are excused.
        STEP(_road->confirmAttendance(QStringList(6, QString()) << "puAttendance1",
                                      "day2-attendance-card"));
        QCOMPARE(_driver->text("notice"), QStringLiteral("Lesson 1 - Set 1 복습해주세요."));
        STEP(_road->compareSet(0, "btnStudy4_n", QString(), true));
        STEP(shot("day2-study-room-review-due"));
        STEP(_road->openSet(0, QStringLiteral("복습하실 시간입니다")));
        STEP(shot("day2-study-list-review-due"));
        // The second pass takes choice 1, seven days, which compareBooked checks together with the
        // repeat count of 2.
        STEP(_road->playAllThrough(QStringLiteral("학습완료"), 1, "day2-review-chooser"));
        STEP(_road->compareBooked(0, 2, 1));
        STEP(_road->compareSet(0, "btnStudy3_n", QStringLiteral("7일"), false));
        STEP(shot("day2-study-room-review-booked"));

        // Days 2 to 4: sets 2 to 4, one a day.
        for (int set = 1; set < 4; ++set) {
            // Set 1 here is studied on day 2, which is already running; sets 2 and 3 each start
            // the next day.
            if (set > 1) {
                STEP(startDay(set + 1));
                // Always seven entries: on day 4, with set at 3, four empty ones are followed by
                // three attended days.
                QStringList stamps(7 - set, QString());
                for (int d = 0; d < set; ++d)
                    stamps << "puAttendance1";
                STEP(_road->confirmAttendance(
                    stamps, QStringLiteral("day%1-attendance-card").arg(set + 1)));
            }
            // Checked before each set, so it also proves that three finished sets are not enough
            // for the test.
            QCOMPARE(_road->room()->testButtonName(), StudyRoomScreen::NOT_READY);
            STEP(_road->openSet(set, QString()));
            STEP(_road->playAllThrough(
                QStringLiteral("학습완료"), 0,
                QStringLiteral("day%1-set%2-chooser").arg(set + 1).arg(set + 1)));
            STEP(_road->compareBooked(set, 1, 0));
            STEP(_road->compareSet(set, "btnStudy3_n", QStringLiteral("23:59"), false));
        }
        QCOMPARE(_road->room()->testButtonName(), StudyRoomScreen::READY);
        STEP(shot("day4-test-ready"));

        // The quiz, every answer right.
        STEP(_road->playQuizAllRight(QStringLiteral("day4")));
        {
            AppDB db;
            // Stays -1 if the callback does not run, so a query without an answer can't pass for a
            // score.
            int score = -1;
            db.selectDataAtMonth(AppDB::QUIZ_TABLE, 0, [&](const AppDB::Rows &rows) {
                score = rows->first().value("score").toInt();
            });
            QCOMPARE(score, 100);
        }
        STEP(shot("day4-study-room-100"));
        QVERIFY(_driver->tap("btnLessonList"));
        QVERIFY(_driver->waitForScreen(M::MONTH_LIST_SCREEN));
        QVERIFY(_driver->waitForItem("lessonRow0"));
        const QString lessonRow =
            childNamed(_driver->find("lessonRow0"), "lessonRowText")->property("text").toString();
        QVERIFY2(lessonRow.endsWith(QStringLiteral("100점")), qPrintable(lessonRow));
        STEP(shot("day4-lesson-list"));
        _driver->back();
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));

        // A favourite from the pager, in My List, and removed there.
        STEP(_road->openSet(0, QStringLiteral("다음 복습까지 5일 남음")));
        QVERIFY(_driver->tap("studyRow0"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ITEM_SCREEN));
        QVERIFY(!_road->pager()->isFavor());
        QVERIFY(_driver->tap("btnFavor"));
        QVERIFY(_driver->waitFor([this] { return _road->pager()->isFavor(); }));
        // The pager's flag and the database row are waited for apart, as the row may be written
        // later than the button changes.
        QVERIFY(_driver->waitFor([this] { return _road->favouriteRows() == 1; }));
        STEP(shot("day4-pager-favourite"));
        _driver->back();
        QVERIFY(_driver->waitForScreen(M::STUDY_LIST_SCREEN));
        _driver->back();
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QVERIFY(_driver->tap("btnMyList"));
        QVERIFY(_driver->waitForScreen(M::FAVOR_LIST_SCREEN));
        QVERIFY(_driver->waitFor([this] { return _driver->find("studyRow0"); }, 20000));
        QVERIFY(!_driver->find("studyRow1"));
        STEP(shot("day4-my-list"));
        QVERIFY(_driver->tap("studyRow0"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ITEM_SCREEN));
        QVERIFY(_road->pager()->isFavor());
        QVERIFY(_driver->tap("btnFavor"));
        QVERIFY(_driver->waitFor([this] { return _road->favouriteRows() == 0; }));
        // One step back is enough here, though the list was opened in between: with its last word
        // gone, My List is passed over and the study room comes next.
        _driver->back();
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QVERIFY(StudyData::favorIdxWords().isEmpty());
        STEP(shot("day4-my-list-emptied"));

        // Settings: the alarm off cancels every reminder; the cache is deleted.
        // Sets 2 and 3 were reminded on days 3 and 4; sets 1 and 4 wait.
        QCOMPARE(_road->pending().size(), 2);
        QVERIFY(_driver->tap("btnSetting"));
        QVERIFY(_driver->waitForScreen(M::SETTINGS_SCREEN));
        QQuickItem *alarm = _driver->find("settingRow1");
        QVERIFY(_driver->tapItem(childNamed(alarm, "settingSwitch")));
        QVERIFY(_driver->waitFor(
            [&] { return childNamed(alarm, "switchText")->property("text").toString() == "OFF"; }));
        QVERIFY(_driver->waitFor([&] { return _toasts->contains("알림이 해제되었습니다."); }));
        QVERIFY(!LocalSaveData::enableAlarm());
        QVERIFY(_road->pending().isEmpty());
        // The saved copy has to be empty as well, or the next start could load the cancelled
        // reminders again.
        QVERIFY(NotificationStore(_driver->storage()).load().isEmpty());
        const QDir storage(_driver->storage());
        QVERIFY(storage.exists("txt"));
        QVERIFY(_driver->tapItem(_driver->find("settingRow6")));
        QVERIFY(_driver->waitFor([&] { return _toasts->contains("삭제되었습니다."); }));
        // The folder and the record of downloaded texts must go together; a record left behind
        // would claim texts that are no longer there.
        QVERIFY(!storage.exists("txt"));
        QVERIFY(LocalSaveData::downloadedNagTxtIdx()->isEmpty());
        STEP(shot("day4-settings-alarm-off-cache-deleted"));
        QVERIFY(_driver->tap("settingClose"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        // The next visit downloads the set's texts again.
        serverLines.clear();
        // This set was booked on day 2 for one day, so its review has been due since day 3.
        STEP(_road->openSet(1, QStringLiteral("복습하실 시간입니다")));
        // The recorded lines were cleared just before, so these requests come from this visit: at
        // least ten, for a set of ten words. Without the clearing, the downloads of earlier days
        // would meet the condition.
        QVERIFY(_driver->waitFor(
            [] { return serverLines.filter(QStringLiteral("GET /content/txt/")).size() >= 10; }));
        QVERIFY(storage.exists("txt"));
        STEP(shot("day4-texts-downloaded-again"));
        _driver->back();
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));

        // Day 8: days 1 to 4 attended, 5 to 7 missed.
        STEP(startDay(8));
        QStringList week;
        for (int d = 0; d < 4; ++d)
            week << "puAttendance1";
        // A missed day has a stamp of its own, unlike the days before the first start, which have
        // none.
        for (int d = 0; d < 3; ++d)
            week << "puAttendance2";
        STEP(_road->confirmAttendance(week, "day8-attendance-card"));
        // Four days of seven give the middle grade.
        QCOMPARE(_road->room()->catGrade(), 3);
        QQuickItem *cat = _driver->find("catAnimation");
        QVERIFY(cat);
        // The backdrop and the frame names both carry the grade, so they show that the picture on
        // screen follows catGrade.
        QCOMPARE(cat->property("backdrop").toString(), QStringLiteral("cat3Bg"));
        const QStringList frames = cat->property("frames").toStringList();
        QVERIFY(!frames.isEmpty() && frames.first().startsWith(QLatin1String("ani3cat00")));
        // The alarm stayed off: nothing was booked again on the bus.
        QVERIFY(_road->pending().isEmpty());
        STEP(shot("day8-study-room"));
    }
};

QTEST_MAIN(TestWeekE2e)
#include "tst_week_e2e.moc"
