// A learner's first week on the real parts: the course builder's texts with
// short test sounds served by the real server on loopback, real playback, the
// real SQLite file and store, and reminders on the desktop notification
// backend against a notification server on the session bus. The app restarts
// between days on the same storage, with the clock moved forward.
#include "../dock/SoundCourse.h"
#include "../platform/FakeBusService.h"
#include "../platform/FakeNotificationServer.h"
#include "AppDriver.h"
#include "Root.h"
#include "UiQuery.h"
#include "VembrikEnglish.h"
#include "appdata/AppDB.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "manager/AttendanceManager.h"
#include "net/ContentPaths.h"
#include "platform/api/Platform.h"
#include "platform/desktop/DesktopNotificationService.h"
#include "platform/desktop/NotificationStore.h"
#include "utils/NotificationsHelper.h"
#include "utils/ProcessIndicator.h"
#include "utils/ShuffleArray.h"
#include "view/container/AlarmSettingDialog.h"
#include "view/container/AttendanceDialog.h"
#include "view/container/PopUpManager.h"
#include "view/container/QuizResultDialog.h"
#include "view/fx/IntroMovie.h"
#include "view/fx/PlayDock.h"
#include "view/renderer/AttendanceStampModel.h"
#include "view/renderer/QuizChoiceList.h"
#include "view/renderer/StudyListModel.h"
#include "view/screens/MainScreen.h"
#include "view/screens/QuizScreen.h"
#include "view/screens/StudyItemScreen.h"
#include "view/screens/StudyListScreen.h"
#include "view/screens/StudyRoomScreen.h"

#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

using M = MainScreen;
using UiQuery::childNamed;

namespace {

constexpr double DAY = 86400000.0;
constexpr int ALL_ITEMS = 1023;
// Short sounds keep the five play-throughs of the week quick.
constexpr int SOUND_MS = 60;

// The test's clock: the system's, moved forward by whole days.
double dayOffset = 0;
double nowMs()
{
    return double(QDateTime::currentMSecsSinceEpoch()) + dayOffset;
}

// The server's access lines, as it logs them.
QStringList serverLines;
QtMessageHandler previousHandler = nullptr;
void recordServer(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == "vembrik.server")
        serverLines.append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

QString picture(const QString &name)
{
    return QStringLiteral("image://assets/") + name;
}

QString sourceOf(const QQuickItem *item)
{
    return item ? item->property("source").toUrl().toString() : QString();
}

} // namespace

// A helper that fails ends the test there.
#define STEP(call)                                                                                 \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

class TestWeekE2e : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _course;
    std::unique_ptr<AppDriver> _driver;
    std::unique_ptr<FakeNotificationServer> _notifyServer;
    std::unique_ptr<FakeBusService> _bus;
    std::unique_ptr<ToastLog> _toasts;
    int _shot = 0;

    void shot(const QString &what)
    {
        ++_shot;
        const QString path = _driver->screenshot(
            QStringLiteral("week-%1-%2").arg(_shot, 2, 10, QLatin1Char('0')).arg(what));
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
        const QImage image(path);
        QCOMPARE(image.size(), QSize(1080, 1920));
    }

    // Starts (or restarts) the app on the same storage, `day` days after the first.
    void startDay(int day)
    {
        _driver->stopApp();
        dayOffset = (day - 1) * DAY;
        QVERIFY(_driver->startApp());
        _toasts = std::make_unique<ToastLog>();
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN, 20000));
    }

    StudyRoomScreen *room() const
    {
        QQuickItem *view = _driver->find(M::STUDY_ROOM_SCREEN);
        return view ? qobject_cast<StudyRoomScreen *>(view->property("backend").value<QObject *>())
                    : nullptr;
    }

    StudyItemScreen *pager() const
    {
        QQuickItem *view = _driver->find(M::STUDY_ITEM_SCREEN);
        return view ? qobject_cast<StudyItemScreen *>(view->property("backend").value<QObject *>())
                    : nullptr;
    }

    QuizScreen *quiz() const
    {
        QQuickItem *view = _driver->find(M::QUIZ_SCREEN);
        return view ? qobject_cast<QuizScreen *>(view->property("backend").value<QObject *>())
                    : nullptr;
    }

    bool stripSettled() const
    {
        QQuickItem *strip = _driver->find(QStringLiteral("setStrip"));
        return strip && strip->opacity() == 1 && !strip->property("moving").toBool();
    }

    QVariantMap progressRow(int day)
    {
        AppDB db;
        QVariantMap row;
        db.selectDataAtDay(AppDB::PROGRESS_TABLE, 0, day, [&](const AppDB::Rows &rows) {
            if (rows && !rows->isEmpty())
                row = rows->first();
        });
        return row;
    }

    int favouriteRows()
    {
        AppDB db;
        int n = -1;
        db.selectAllData(AppDB::FAVOR_WORD_TABLE,
                         [&](const AppDB::Rows &rows) { n = rows ? int(rows->size()) : 0; });
        return n;
    }

    QList<LocalNotification> pending() const { return Platform::notifications()->pending(); }

    // The attendance card of a new day: its stamps, oldest first, then confirmed.
    void confirmAttendance(const QStringList &stamps, const QString &shotName)
    {
        QVERIFY(_driver->waitForItem("attendanceDialog", 10000));
        QTest::qWait(PopUpManager::SLIDE_IN_MS + 100);
        QCOMPARE(_driver->text("popUpTitle"), AttendanceDialog::TITLE);
        auto *card = qobject_cast<AttendanceDialog *>(PopUpManager::instance()->top());
        QVERIFY(card);
        QStringList shown;
        for (int row = 0; row < card->stamps()->rowCount(); ++row)
            shown << card->stamps()
                         ->data(card->stamps()->index(row), AttendanceStampModel::PictureRole)
                         .toString();
        QCOMPARE(shown, stamps);
        for (int d = 0; d < stamps.size(); ++d) {
            QQuickItem *stamp = _driver->find(QStringLiteral("stamp%1").arg(d));
            QCOMPARE(stamp != nullptr, !stamps.at(d).isEmpty());
            if (stamp)
                QCOMPARE(sourceOf(stamp), picture(stamps.at(d)));
        }
        STEP(shot(shotName));
        QVERIFY(_driver->tap("attendanceConfirm"));
        QVERIFY(_driver->waitFor([] { return PopUpManager::instance()->count() == 0; }));
        QVERIFY(_driver->waitFor([this] { return stripSettled(); }));
    }

    // The set's face and status line in the study room.
    void compareSet(int set, const QString &face, const QString &status, bool glow)
    {
        QVERIFY(_driver->waitFor([&] {
            QQuickItem *item = _driver->find(QStringLiteral("set%1").arg(set));
            return item && sourceOf(childNamed(item, "setFace")) == picture(face);
        }));
        QQuickItem *item = _driver->find(QStringLiteral("set%1").arg(set));
        QQuickItem *statusItem = childNamed(item, "setStatus");
        QCOMPARE(statusItem->isVisible(), !status.isEmpty());
        if (!status.isEmpty())
            QCOMPARE(statusItem->property("text").toString(), status);
        QCOMPARE(childNamed(item, "setGlow")->isVisible(), glow);
    }

    StudyListScreen *list() const
    {
        QQuickItem *view = _driver->find(_driver->currentScreen());
        return view ? qobject_cast<StudyListScreen *>(view->property("backend").value<QObject *>())
                    : nullptr;
    }

    void openSet(int set, const QString &reviewText, int rows = 10)
    {
        QVERIFY(_driver->tap(QStringLiteral("set%1").arg(set)));
        QVERIFY(_driver->waitForScreen(M::STUDY_LIST_SCREEN));
        QVERIFY(_driver->waitFor([this] { return list() && list()->ready(); }, 20000));
        QTest::qWait(400); // the rows' fade-in
        QVERIFY(!ProcessIndicator::shared()->visible());
        QCOMPARE(list()->rows()->rowCount(), rows);
        QCOMPARE(_driver->text("reviewText"), reviewText);
    }

    // Play all on the open list, through the ten words to the chooser; picks
    // choice and confirms it.
    void playAllThrough(const QString &chooserTitle, int choice, const QString &shotName)
    {
        QVERIFY(_driver->tap("btnPlayAll"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ITEM_SCREEN));
        // Play all asks nothing.
        QVERIFY(!qobject_cast<AlarmSettingDialog *>(PopUpManager::instance()->top()));
        StudyItemScreen *screen = pager();
        QVERIFY(screen);
        QCOMPARE(screen->title(), QStringLiteral("   1/10"));
        QVERIFY(_driver->waitFor([&] { return screen->dock()->isPlay(); }, 15000));
        QVERIFY2(
            _driver->waitFor(
                [] { return qobject_cast<AlarmSettingDialog *>(PopUpManager::instance()->top()); },
                60000),
            qPrintable(QStringLiteral("stopped at %1, playing: %2, items: %3")
                           .arg(screen->title())
                           .arg(screen->dock()->isPlay())
                           .arg(StudyData::currentStudyProgress().join(""))));
        QCOMPARE(screen->title(), QStringLiteral("  10/10"));
        QVERIFY(_driver->waitForItem("choice0"));
        QTest::qWait(PopUpManager::SLIDE_IN_MS + 100);
        auto *chooser = qobject_cast<AlarmSettingDialog *>(PopUpManager::instance()->top());
        QCOMPARE(chooser->title(), chooserTitle);
        // A first pass comes with "1일" chosen; a tap on a chosen one clears it.
        if (chooser->selectedIndex() != choice)
            QVERIFY(_driver->tap(QStringLiteral("choice%1").arg(choice)));
        QCOMPARE(chooser->selectedIndex(), choice);
        STEP(shot(shotName));
        QVERIFY(_driver->tap("alarmConfirm"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QVERIFY(_driver->waitFor([this] { return stripSettled(); }));
    }

    // The set's row after a pass, its reminder pending with the set's id.
    void compareBooked(int set, int repeat, int choice)
    {
        const QVariantMap row = progressRow(set);
        QCOMPARE(row.value("progress").toInt(), ALL_ITEMS);
        QCOMPARE(row.value("repeat").toInt(), repeat);
        const double booked = row.value("pushtime").toDouble();
        const double expected = nowMs() + AppSettings::getTimeSeconds(choice + 1) * 1000.0;
        QVERIFY2(qAbs(booked - expected) < 120000, qPrintable(QString::number(booked, 'f', 0)));
        const int id = NotificationsHelper::setNotificationId(0, set);
        bool found = false;
        for (const LocalNotification &n : pending()) {
            if (n.id != id)
                continue;
            found = true;
            QCOMPARE(n.title, NotificationsHelper::REVIEW_TITLE);
            QCOMPARE(n.body, QStringLiteral("암기한지 %1 경과 되었습니다.")
                                 .arg(StudyData::STR_ELAPSE_TIMES.value(choice)));
            QCOMPARE(n.fireTime, booked);
        }
        QVERIFY2(found, "no reminder pending for the set");
        // Kept in the storage, so that it outlives the app.
        bool stored = false;
        for (const LocalNotification &n : NotificationStore(_driver->storage()).load())
            stored = stored || n.id == id;
        QVERIFY(stored);
    }

    int rowOf(bool right) const
    {
        const QStringList choices = quiz()->choices()->choices();
        for (int row = 0; row < choices.size(); ++row) {
            if ((choices.at(row) == quiz()->rightAnswer()) == right)
                return row;
        }
        return -1;
    }

    bool tapChoice(int row)
    {
        QQuickItem *list = _driver->find("choiceList");
        if (!list)
            return false;
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 3));
        if (!_driver->waitForItem(QStringLiteral("choice%1").arg(row), 2000))
            return false;
        return _driver->tap(QStringLiteral("choice%1").arg(row));
    }

    QString testButtonLabel() const
    {
        return childNamed(_driver->find("btnTest"), "testLabel")->property("text").toString();
    }

private slots:
    void initTestCase()
    {
        if (!FakeBusService::busAvailable())
            QSKIP("no D-Bus session bus; run the tests under dbus-run-session");
        // Lesson 1's texts from the real builder; sounds are short tones.
        QProcess builder;
        builder.setProcessChannelMode(QProcess::MergedChannels);
        builder.start(QStringLiteral(COURSEBUILDER_BIN),
                      {"--source", QStringLiteral(VEMBRIK_CONTENT_DIR), "--out", _course.path(),
                       "--words", "0-39", "--no-sounds", "--jobs", "2"});
        QVERIFY(builder.waitForFinished(120000));
        QVERIFY2(builder.exitCode() == 0, builder.readAll().constData());
        QLoggingCategory::setFilterRules(QStringLiteral("vembrik.server.info=true"));
        previousHandler = qInstallMessageHandler(recordServer);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(previousHandler);
        DesktopNotificationService::setClock(nullptr);
        AppSettings::setClock(nullptr);
    }

    void init()
    {
        ShuffleArray::seed(1225);
        dayOffset = 0;
        AppSettings::setClock(nowMs);
        DesktopNotificationService::setClock(nowMs);
        _notifyServer = std::make_unique<FakeNotificationServer>();
        _bus = std::make_unique<FakeBusService>();
        QVERIFY2(_bus->start(FakeNotificationServer::SERVICE, FakeNotificationServer::PATH,
                             _notifyServer.get()),
                 qPrintable(_bus->errorText()));
        _driver = std::make_unique<AppDriver>();
        _driver->setWindowSize(QSize(1080, 1920));
        _driver->useDesktopNotifications(true);
        QVERIFY(UiQuery::copyTree(_course.path() + "/txt", _driver->contentRoot() + "/txt"));
        const QByteArray word = SoundCourse::tone(SOUND_MS, 880);
        const QByteArray nag = SoundCourse::tone(SOUND_MS, 440);
        const QByteArray sen = SoundCourse::tone(SOUND_MS, 660);
        QVERIFY(!word.isEmpty() && !nag.isEmpty() && !sen.isEmpty());
        for (int i = 0; i < 40; ++i) {
            QVERIFY(_driver->writeContent(ContentPaths::wordSoundPath(i), word));
            QVERIFY(_driver->writeContent(ContentPaths::nagSoundPath(i), nag));
            QVERIFY(_driver->writeContent(ContentPaths::senSoundPath(i), sen));
        }
        QVERIFY(_driver->startServer());
    }

    void cleanup()
    {
        _driver.reset();
        _bus.reset();
        _notifyServer.reset();
        ShuffleArray::seedFromSystem();
    }

    void firstWeek()
    {
        // Day 1: the first start.
        dayOffset = 0;
        QVERIFY(_driver->startApp());
        _toasts = std::make_unique<ToastLog>();
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN, 20000));
        IntroMovie *movie = _driver->app()->introMovie();
        QVERIFY(_driver->waitFor([&] { return movie->playing(); }));
        movie->loaded();
        QVERIFY(_driver->tap("introMovie"));
        QVERIFY(movie->playing());
        QVERIFY(_driver->waitForItem("toast"));
        QCOMPARE(_driver->text("toastText"), IntroMovie::TAP_TOAST);
        QTest::qWait(250);
        STEP(shot("day1-intro-movie"));
        QVERIFY(_driver->tap("introMovie"));
        QVERIFY(!movie->playing());
        QVERIFY(LocalSaveData::isRunPast());
        // The week before the first start is excused: no stamps.
        STEP(confirmAttendance(QStringList(7, QString()), "day1-attendance-card"));
        QCOMPARE(_driver->text("lessonLabel"), QStringLiteral("Lesson 1"));
        QCOMPARE(room()->catGrade(), 3);
        // Until the first set is opened, it glows and the notice guides to it.
        STEP(compareSet(0, "btnStudy1_n", QString(), true));
        QCOMPARE(_driver->text("notice"), StudyRoomScreen::GUIDANCE);
        QCOMPARE(room()->testButtonName(), StudyRoomScreen::NOT_READY);
        STEP(shot("day1-study-room"));

        STEP(openSet(0, QString()));
        QCOMPARE(childNamed(_driver->find("studyRow0"), "rowTitle")->property("text").toString(),
                 StudyData::curStudyListItems().first().title);
        STEP(shot("day1-study-list"));
        STEP(playAllThrough(QStringLiteral("학습완료"), 0, "day1-chooser"));
        STEP(compareSet(0, "btnStudy3_n", QStringLiteral("23:59"), false));
        STEP(compareBooked(0, 1, 0));
        QCOMPARE(pending().size(), 1);
        QVERIFY(_notifyServer->calls.isEmpty());
        STEP(shot("day1-study-room-booked"));

        // Day 2: the reminder falls due while the app is closed.
        STEP(startDay(2));
        QVERIFY(_driver->waitFor([this] { return !_notifyServer->calls.isEmpty(); }, 10000));
        QCOMPARE(_notifyServer->calls.first().summary, NotificationsHelper::REVIEW_TITLE);
        QCOMPARE(_notifyServer->calls.first().body,
                 QStringLiteral("암기한지 1일 경과 되었습니다."));
        QVERIFY(pending().isEmpty());
        STEP(confirmAttendance(QStringList(6, QString()) << "puAttendance1",
                               "day2-attendance-card"));
        QCOMPARE(_driver->text("notice"), QStringLiteral("Lesson 1 - Set 1 복습해주세요."));
        STEP(compareSet(0, "btnStudy4_n", QString(), true));
        STEP(shot("day2-study-room-review-due"));
        STEP(openSet(0, QStringLiteral("복습하실 시간입니다")));
        STEP(shot("day2-study-list-review-due"));
        STEP(playAllThrough(QStringLiteral("학습완료"), 1, "day2-review-chooser"));
        STEP(compareBooked(0, 2, 1));
        STEP(compareSet(0, "btnStudy3_n", QStringLiteral("7일"), false));
        STEP(shot("day2-study-room-review-booked"));

        // Days 2 to 4: sets 2 to 4, one a day.
        for (int set = 1; set < 4; ++set) {
            if (set > 1) {
                STEP(startDay(set + 1));
                QStringList stamps(7 - set, QString());
                for (int d = 0; d < set; ++d)
                    stamps << "puAttendance1";
                STEP(confirmAttendance(stamps,
                                       QStringLiteral("day%1-attendance-card").arg(set + 1)));
            }
            QCOMPARE(room()->testButtonName(), StudyRoomScreen::NOT_READY);
            STEP(openSet(set, QString()));
            STEP(playAllThrough(QStringLiteral("학습완료"), 0,
                                QStringLiteral("day%1-set%2-chooser").arg(set + 1).arg(set + 1)));
            STEP(compareBooked(set, 1, 0));
            STEP(compareSet(set, "btnStudy3_n", QStringLiteral("23:59"), false));
        }
        QCOMPARE(room()->testButtonName(), StudyRoomScreen::READY);
        STEP(shot("day4-test-ready"));

        // The quiz, every answer right.
        QVERIFY(_driver->tap("btnTest"));
        QVERIFY(_driver->waitForScreen(M::QUIZ_SCREEN));
        QVERIFY(_driver->waitFor([this] { return quiz() && quiz()->loaded(); }, 20000));
        QCOMPARE(quiz()->questions().size(), 40);
        for (int n = 0; n < 40; ++n) {
            QCOMPARE(_driver->text("questionText"), quiz()->questions().at(n).title);
            const int row = rowOf(true);
            QVERIFY(row >= 0);
            QVERIFY(tapChoice(row));
            QVERIFY(_driver->tap("btnCheck"));
            QCOMPARE(sourceOf(_driver->find("quizMark")), picture("right"));
            if (n == 0)
                STEP(shot("day4-quiz-right"));
            QVERIFY(_driver->tap("btnNext"));
        }
        QVERIFY(_driver->waitForItem("quizResultConfirm"));
        QTest::qWait(PopUpManager::SLIDE_IN_MS + 100);
        QCOMPARE(_driver->text("quizResultScore"), QStringLiteral("100점"));
        {
            AppDB db;
            int score = -1;
            db.selectDataAtMonth(AppDB::QUIZ_TABLE, 0, [&](const AppDB::Rows &rows) {
                score = rows->first().value("score").toInt();
            });
            QCOMPARE(score, 100);
        }
        STEP(shot("day4-quiz-result"));
        QVERIFY(_driver->tap("quizResultConfirm"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QCOMPARE(testButtonLabel(), QStringLiteral("100점"));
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
        STEP(openSet(0, QStringLiteral("다음 복습까지 5일 남음")));
        QVERIFY(_driver->tap("studyRow0"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ITEM_SCREEN));
        QVERIFY(!pager()->isFavor());
        QVERIFY(_driver->tap("btnFavor"));
        QVERIFY(_driver->waitFor([this] { return pager()->isFavor(); }));
        QVERIFY(_driver->waitFor([this] { return favouriteRows() == 1; }));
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
        QVERIFY(pager()->isFavor());
        QVERIFY(_driver->tap("btnFavor"));
        QVERIFY(_driver->waitFor([this] { return favouriteRows() == 0; }));
        _driver->back();
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QVERIFY(StudyData::favorIdxWords().isEmpty());
        STEP(shot("day4-my-list-emptied"));

        // Settings: the alarm off cancels every reminder; the cache is deleted.
        // Sets 2 and 3 were reminded on days 3 and 4; sets 1 and 4 wait.
        QCOMPARE(pending().size(), 2);
        QVERIFY(_driver->tap("btnSetting"));
        QVERIFY(_driver->waitForScreen(M::SETTINGS_SCREEN));
        QQuickItem *alarm = _driver->find("settingRow1");
        QVERIFY(_driver->tapItem(childNamed(alarm, "settingSwitch")));
        QVERIFY(_driver->waitFor(
            [&] { return childNamed(alarm, "switchText")->property("text").toString() == "OFF"; }));
        QVERIFY(_driver->waitFor([&] { return _toasts->contains("알림이 해제되었습니다."); }));
        QVERIFY(!LocalSaveData::enableAlarm());
        QVERIFY(pending().isEmpty());
        QVERIFY(NotificationStore(_driver->storage()).load().isEmpty());
        const QDir storage(_driver->storage());
        QVERIFY(storage.exists("txt"));
        QVERIFY(_driver->tapItem(_driver->find("settingRow6")));
        QVERIFY(_driver->waitFor([&] { return _toasts->contains("삭제되었습니다."); }));
        QVERIFY(!storage.exists("txt"));
        QVERIFY(LocalSaveData::downloadedNagTxtIdx()->isEmpty());
        STEP(shot("day4-settings-alarm-off-cache-deleted"));
        QVERIFY(_driver->tap("settingClose"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        // The next visit downloads the set's texts again.
        serverLines.clear();
        STEP(openSet(1, QStringLiteral("복습하실 시간입니다")));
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
        for (int d = 0; d < 3; ++d)
            week << "puAttendance2";
        STEP(confirmAttendance(week, "day8-attendance-card"));
        // Four days of seven give the middle grade.
        QCOMPARE(room()->catGrade(), 3);
        QCOMPARE(sourceOf(_driver->find("catBackdrop")), picture("cat3Bg"));
        QVERIFY(sourceOf(_driver->find("catAnimation")).startsWith(picture("ani3cat00")));
        // The alarm stayed off: nothing was booked again on the bus.
        QVERIFY(pending().isEmpty());
        STEP(shot("day8-study-room"));
    }
};

QTEST_MAIN(TestWeekE2e)
#include "tst_week_e2e.moc"
