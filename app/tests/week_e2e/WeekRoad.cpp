/*
 * Drives the app as a learner would, through taps and waits on AppDriver, and checks the screen,
 * the models, the study database and the reminders along the way. The steps chain by where they
 * start and end: openSet leads from the study room to a list, playAllThrough and reserve lead from
 * that list back to the room, and compareBooked then checks what was booked. Clock and content
 * helpers are static, and the clock is shared by the whole process. A failed QVERIFY or QCOMPARE
 * leaves just the step it stands in, so the caller has to notice the failure before going on.
 */
#include "WeekRoad.h"

#include "BuilderRun.h"
#include "Root.h"
#include "SoundCourse.h"
#include "UiQuery.h"
#include "VembrikEnglish.h"
#include "appdata/AppDB.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "platform/api/LocalNotificationService.h"
#include "platform/api/Platform.h"
#include "platform/desktop/DesktopNotificationService.h"
#include "platform/desktop/NotificationStore.h"
#include "utils/NotificationsHelper.h"
#include "utils/ProcessIndicator.h"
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
#include <QQuickItem>
#include <QTest>

using M = MainScreen;
using UiQuery::childNamed;

namespace {

// Milliseconds added to the system time. It lives outside the class because nowMs is handed out as
// a plain function and has no object to read from; it keeps its value until the next setDay.
double dayOffset = 0;

// Looks the screen up anew on each call, so no pointer outlives a screen or an app restart. Null
// means that the screen is not there or that its backend is of another type.
template<typename T> T *backendOf(const AppDriver &driver, const QString &screen)
{
    QQuickItem *view = driver.find(screen);
    return view ? qobject_cast<T *>(view->property("backend").value<QObject *>()) : nullptr;
}

} // namespace

double WeekRoad::nowMs()
{
    // A double holds today's epoch milliseconds exactly, so the cast loses nothing.
    return double(QDateTime::currentMSecsSinceEpoch()) + dayOffset;
}

void WeekRoad::setDay(int day)
{
    // Days count from 1: day 1 adds nothing, day 8 adds 7 * 86400000 = 604800000 ms. Time still
    // runs on within the day.
    dayOffset = (day - 1) * DAY;
}

void WeekRoad::useClock(bool on)
{
    // Both clocks have to change together: the app books a reminder by one and the notification
    // backend judges by the other whether it is due.
    AppSettings::setClock(on ? nowMs : nullptr);
    DesktopNotificationService::setClock(on ? nowMs : nullptr);
}

bool WeekRoad::buildCourse(const QString &out)
{
    // Words 0-39 are the forty that fillContent makes sounds for and the quiz asks about. Sounds
    // are left out here because fillContent writes tones in their place.
    const BuilderRun built = BuilderRun::run({"--source", VEMBRIK_CONTENT_DIR, "--out", out,
                                              "--words", "0-39", "--no-sounds", "--jobs", "2"},
                                             {}, 120000);
    // The caller gets just a bool, so the builder's own output is logged here to show why it
    // failed.
    if (built.exitCode != 0)
        qWarning().noquote() << "course builder:" << built.output;
    return built.exitCode == 0;
}

bool WeekRoad::fillContent(AppDriver &driver, const QString &course, int soundMs)
{
    if (!UiQuery::copyTree(course + QStringLiteral("/txt"),
                           driver.contentRoot() + QStringLiteral("/txt")))
        return false;
    // One pitch for each kind of sound, made once and written forty times. An empty tone counts as
    // a failure, so that no empty sound file is served.
    const QByteArray word = SoundCourse::tone(soundMs, 880);
    const QByteArray nag = SoundCourse::tone(soundMs, 440);
    const QByteArray sen = SoundCourse::tone(soundMs, 660);
    if (word.isEmpty() || nag.isEmpty() || sen.isEmpty())
        return false;
    // Has to cover the same indexes as the builder's 0-39. The first failed write ends the loop
    // and leaves the files written so far in place.
    for (int i = 0; i < 40; ++i) {
        if (!driver.writeContent(ContentPaths::wordSoundPath(i), word) ||
            !driver.writeContent(ContentPaths::nagSoundPath(i), nag) ||
            !driver.writeContent(ContentPaths::senSoundPath(i), sen))
            return false;
    }
    return true;
}

QString WeekRoad::picture(const QString &name)
{
    return QStringLiteral("image://assets/") + name;
}

QString WeekRoad::sourceOf(const QQuickItem *item)
{
    // A missing item gives an empty string, so a comparison with a picture fails instead of
    // crashing.
    return item ? item->property("source").toUrl().toString() : QString();
}

void WeekRoad::takeShot(const QString &name) const
{
    if (shot)
        shot(name);
}

StudyRoomScreen *WeekRoad::room() const
{
    return backendOf<StudyRoomScreen>(_driver, M::STUDY_ROOM_SCREEN);
}

StudyItemScreen *WeekRoad::pager() const
{
    return backendOf<StudyItemScreen>(_driver, M::STUDY_ITEM_SCREEN);
}

QuizScreen *WeekRoad::quiz() const
{
    return backendOf<QuizScreen>(_driver, M::QUIZ_SCREEN);
}

StudyListScreen *WeekRoad::list() const
{
    // Asks for the current screen, not a fixed name, so it serves whichever list is open. On a
    // screen that is no list the cast gives null, which is why openSet tests list() before
    // ready().
    return backendOf<StudyListScreen>(_driver, _driver.currentScreen());
}

bool WeekRoad::stripSettled() const
{
    // Both conditions count: the strip may be fully opaque and still moving, and a tap aimed at a
    // moving set could miss it.
    QQuickItem *strip = _driver.find(QStringLiteral("setStrip"));
    return strip && strip->opacity() == 1 && !strip->property("moving").toBool();
}

QVariantMap WeekRoad::progressRow(int set) const
{
    AppDB db;
    QVariantMap row;
    // The first argument after the table is the lesson's index, 0 for Lesson 1. The row is
    // returned straight after the call, so this relies on the callback having run by then; no rows
    // leave the map empty.
    db.selectDataAtDay(AppDB::PROGRESS_TABLE, 0, set, [&](const AppDB::Rows &rows) {
        if (rows && !rows->isEmpty())
            row = rows->first();
    });
    return row;
}

int WeekRoad::favouriteRows() const
{
    AppDB db;
    // Stays -1 if the callback never runs, so that a wait for 0 rows is not met by a query that
    // gave no answer.
    int n = -1;
    db.selectAllData(AppDB::FAVOR_WORD_TABLE,
                     [&](const AppDB::Rows &rows) { n = rows ? int(rows->size()) : 0; });
    return n;
}

QList<LocalNotification> WeekRoad::pending() const
{
    return Platform::notifications()->pending();
}

void WeekRoad::arrive(bool *sawMovie, bool *sawCard)
{
    QVERIFY(_driver.startApp());
    QVERIFY(_driver.waitForScreen(M::STUDY_ROOM_SCREEN, 20000));
    // The store is read by now; the movie ends only with the taps below.
    const bool firstRun = !LocalSaveData::isRunPast();
    // Written before the movie is dealt with, so the caller has the answer even if a later check
    // fails. Either pointer may be null.
    if (sawMovie)
        *sawMovie = firstRun;
    if (firstRun) {
        IntroMovie *movie = _driver.app()->introMovie();
        QVERIFY(_driver.waitFor([&] { return movie->playing(); }));
        // The order matters: the movie must be playing, then be told it is loaded, then be tapped
        // twice. The first tap leaves it running and the second ends it.
        movie->loaded();
        QVERIFY(_driver.tap("introMovie"));
        // Apart, as a learner's two taps are (not a double click).
        QTest::qWait(250);
        QVERIFY(_driver.tap("introMovie"));
        QVERIFY(!movie->playing());
    }
    // A new day's card opens with the study room.
    const bool card = qobject_cast<AttendanceDialog *>(PopUpManager::instance()->top());
    if (sawCard)
        *sawCard = card;
    if (card) {
        // Waiting for the item is not enough, as the card is still sliding in; the tap comes 100
        // ms after the slide should have ended.
        QVERIFY(_driver.waitForItem("attendanceDialog", 10000));
        QTest::qWait(PopUpManager::SLIDE_IN_MS + 100);
        QVERIFY(_driver.tap("attendanceConfirm"));
    }
    QVERIFY(_driver.waitFor([] { return PopUpManager::instance()->count() == 0; }));
    QVERIFY(_driver.waitFor([this] { return stripSettled(); }));
}

void WeekRoad::confirmAttendance(const QStringList &stamps, const QString &shotName)
{
    QVERIFY(_driver.waitForItem("attendanceDialog", 10000));
    QTest::qWait(PopUpManager::SLIDE_IN_MS + 100);
    QCOMPARE(_driver.text("popUpTitle"), AttendanceDialog::TITLE);
    auto *card = qobject_cast<AttendanceDialog *>(PopUpManager::instance()->top());
    QVERIFY(card);
    // The model is read first and compared whole, which also checks the number of days; the drawn
    // stamps are compared after that.
    QStringList shown;
    for (int row = 0; row < card->stamps()->rowCount(); ++row)
        shown << card->stamps()
                     ->data(card->stamps()->index(row), AttendanceStampModel::PictureRole)
                     .toString();
    QCOMPARE(shown, stamps);
    for (int d = 0; d < stamps.size(); ++d) {
        QQuickItem *stamp = _driver.find(QStringLiteral("stamp%1").arg(d));
        // A day with an empty name must have no stamp item at all. With six empty names and then
        // puAttendance1, just stamp6 may exist, and it must show that picture.
        QCOMPARE(stamp != nullptr, !stamps.at(d).isEmpty());
        if (stamp)
            QCOMPARE(sourceOf(stamp), picture(stamps.at(d)));
    }
    STEP(takeShot(shotName));
    QVERIFY(_driver.tap("attendanceConfirm"));
    QVERIFY(_driver.waitFor([] { return PopUpManager::instance()->count() == 0; }));
    QVERIFY(_driver.waitFor([this] { return stripSettled(); }));
}

void WeekRoad::compareSet(int set, const QString &face, const QString &status, bool glow)
{
    // The face may change some time after the room appears, so it is waited for. The status and
    // the glow are then read once, without a wait.
    QVERIFY(_driver.waitFor([&] {
        QQuickItem *item = _driver.find(QStringLiteral("set%1").arg(set));
        return item && sourceOf(childNamed(item, "setFace")) == picture(face);
    }));
    QQuickItem *item = _driver.find(QStringLiteral("set%1").arg(set));
    QQuickItem *statusItem = childNamed(item, "setStatus");
    // An empty status means that the line must be hidden; its text is then not looked at.
    QCOMPARE(statusItem->isVisible(), !status.isEmpty());
    if (!status.isEmpty())
        QCOMPARE(statusItem->property("text").toString(), status);
    QCOMPARE(childNamed(item, "setGlow")->isVisible(), glow);
}

void WeekRoad::openSet(int set, const std::optional<QString> &reviewText, int rows)
{
    QVERIFY(_driver.tap(QStringLiteral("set%1").arg(set)));
    QVERIFY(_driver.waitForScreen(M::STUDY_LIST_SCREEN));
    QVERIFY(_driver.waitFor([this] { return list() && list()->ready(); }, 20000));
    QTest::qWait(400); // the rows' fade-in
    QVERIFY(!ProcessIndicator::shared()->visible());
    QCOMPARE(list()->rows()->rowCount(), rows);
    // No value skips the check, while an empty string is a value and demands that the review text
    // be empty.
    if (reviewText)
        QCOMPARE(_driver.text("reviewText"), *reviewText);
}

void WeekRoad::playAllThrough(const QString &chooserTitle, int choice, const QString &shotName)
{
    QVERIFY(_driver.tap("btnPlayAll"));
    QVERIFY(_driver.waitForScreen(M::STUDY_ITEM_SCREEN));
    // Play all asks nothing.
    QVERIFY(!qobject_cast<AlarmSettingDialog *>(PopUpManager::instance()->top()));
    StudyItemScreen *screen = pager();
    QVERIFY(screen);
    // The number is padded to four characters, hence three spaces before 1 and two before 10.
    QCOMPARE(screen->title(), QStringLiteral("   1/10"));
    QVERIFY(_driver.waitFor([&] { return screen->dock()->isPlay(); }, 15000));
    // The chooser opening by itself marks the end of the ten words. If it does not come within a
    // minute, the message tells which word playback had reached and whether it was still playing.
    QVERIFY2(_driver.waitFor(
                 [] { return qobject_cast<AlarmSettingDialog *>(PopUpManager::instance()->top()); },
                 60000),
             qPrintable(QStringLiteral("stopped at %1, playing: %2, items: %3")
                            .arg(screen->title())
                            .arg(screen->dock()->isPlay())
                            .arg(StudyData::currentStudyProgress().join(""))));
    QCOMPARE(screen->title(), QStringLiteral("  10/10"));
    QVERIFY(_driver.waitForItem("choice0"));
    QTest::qWait(PopUpManager::SLIDE_IN_MS + 100);
    auto *chooser = qobject_cast<AlarmSettingDialog *>(PopUpManager::instance()->top());
    QCOMPARE(chooser->title(), chooserTitle);
    // A first pass comes with "1일" chosen; a tap on a chosen one clears it.
    if (chooser->selectedIndex() != choice)
        QVERIFY(_driver.tap(QStringLiteral("choice%1").arg(choice)));
    QCOMPARE(chooser->selectedIndex(), choice);
    STEP(takeShot(shotName));
    QVERIFY(_driver.tap("alarmConfirm"));
    QVERIFY(_driver.waitForScreen(M::STUDY_ROOM_SCREEN));
    QVERIFY(_driver.waitFor([this] { return stripSettled(); }));
}

void WeekRoad::reserve(int choice)
{
    QVERIFY(_driver.tap("btnReserve"));
    QVERIFY(_driver.waitFor(
        [] { return qobject_cast<AlarmSettingDialog *>(PopUpManager::instance()->top()); }));
    QVERIFY(_driver.waitForItem("choice0"));
    QTest::qWait(PopUpManager::SLIDE_IN_MS + 100);
    auto *chooser = qobject_cast<AlarmSettingDialog *>(PopUpManager::instance()->top());
    // The title tells this chooser from the one that playAllThrough meets after the last word.
    QCOMPARE(chooser->title(), QStringLiteral("학습예약"));
    if (chooser->selectedIndex() != choice)
        QVERIFY(_driver.tap(QStringLiteral("choice%1").arg(choice)));
    QCOMPARE(chooser->selectedIndex(), choice);
    QVERIFY(_driver.tap("alarmConfirm"));
    QVERIFY(_driver.waitForScreen(M::STUDY_ROOM_SCREEN));
    QVERIFY(_driver.waitFor([this] { return stripSettled(); }));
}

void WeekRoad::compareBooked(int set, int repeat, int choice)
{
    const QVariantMap row = progressRow(set);
    QCOMPARE(row.value("progress").toInt(), ALL_ITEMS);
    QCOMPARE(row.value("repeat").toInt(), repeat);
    const double booked = row.value("pushtime").toDouble();
    // Choices count from 0 and the time table from 1, so choice 0 reads entry 1: one day, 86400 s
    // or 86400000 ms. Two minutes of slack cover the time between the booking and this check.
    const double expected = nowMs() + AppSettings::getTimeSeconds(choice + 1) * 1000.0;
    QVERIFY2(qAbs(booked - expected) < 120000, qPrintable(QString::number(booked, 'f', 0)));
    const int id = NotificationsHelper::setNotificationId(0, set);
    // The comparisons in the loop run just for a matching id, so without this flag a missing
    // reminder would pass unnoticed.
    bool found = false;
    for (const LocalNotification &n : pending()) {
        if (n.id != id)
            continue;
        found = true;
        QCOMPARE(n.title, NotificationsHelper::REVIEW_TITLE);
        QCOMPARE(n.body, QStringLiteral("암기한지 %1 경과 되었습니다.")
                             .arg(StudyData::STR_ELAPSE_TIMES.value(choice)));
        // Exact, unlike the check against the clock: the reminder and the database row must carry
        // the same time.
        QCOMPARE(n.fireTime, booked);
    }
    QVERIFY2(found, "no reminder pending for the set");
    // Kept in the storage, so that it outlives the app.
    bool stored = false;
    // Read through a new store object, so this sees what is saved and not what the running backend
    // holds in memory.
    for (const LocalNotification &n : NotificationStore(_driver.storage()).load())
        stored = stored || n.id == id;
    QVERIFY(stored);
}

int WeekRoad::rowOf(bool right) const
{
    const QStringList choices = quiz()->choices()->choices();
    for (int row = 0; row < choices.size(); ++row) {
        // With right true this finds the answer itself, with false the first wrong choice. The
        // result is -1 when there is no such row.
        if ((choices.at(row) == quiz()->rightAnswer()) == right)
            return row;
    }
    return -1;
}

bool WeekRoad::tapChoice(int row)
{
    QQuickItem *list = _driver.find("choiceList");
    if (!list)
        return false;
    // A Qt list view need not create rows outside its visible part, so the row is scrolled in
    // before it is looked for. Mode 3 is Visible in Qt's item views.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 3));
    if (!_driver.waitForItem(QStringLiteral("choice%1").arg(row), 2000))
        return false;
    return _driver.tap(QStringLiteral("choice%1").arg(row));
}

QString WeekRoad::testButtonLabel() const
{
    return childNamed(_driver.find("btnTest"), "testLabel")->property("text").toString();
}

void WeekRoad::playQuizAllRight(const QString &shotPrefix)
{
    QVERIFY(_driver.tap("btnTest"));
    QVERIFY(_driver.waitForScreen(M::QUIZ_SCREEN));
    QVERIFY(_driver.waitFor([this] { return quiz() && quiz()->loaded(); }, 20000));
    // Four sets of ten words make the forty questions.
    QCOMPARE(quiz()->questions().size(), 40);
    for (int n = 0; n < 40; ++n) {
        QCOMPARE(_driver.text("questionText"), quiz()->questions().at(n).title);
        // Looked up again for each question, since the answer and its row change with it.
        const int row = rowOf(true);
        QVERIFY(row >= 0);
        QVERIFY(tapChoice(row));
        QVERIFY(_driver.tap("btnCheck"));
        // Read without a wait, so the mark has to be set by the time the tap on btnCheck returns.
        QCOMPARE(sourceOf(_driver.find("quizMark")), picture("right"));
        if (n == 0)
            STEP(takeShot(shotPrefix + QStringLiteral("-quiz-right")));
        QVERIFY(_driver.tap("btnNext"));
    }
    // The fortieth tap on btnNext leads to the result instead of another question. Forty right of
    // forty must read as 100.
    QVERIFY(_driver.waitForItem("quizResultConfirm"));
    QTest::qWait(PopUpManager::SLIDE_IN_MS + 100);
    QCOMPARE(_driver.text("quizResultScore"), QStringLiteral("100점"));
    STEP(takeShot(shotPrefix + QStringLiteral("-quiz-result")));
    QVERIFY(_driver.tap("quizResultConfirm"));
    QVERIFY(_driver.waitForScreen(M::STUDY_ROOM_SCREEN));
    QCOMPARE(testButtonLabel(), QStringLiteral("100점"));
}
