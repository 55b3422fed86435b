/*
 * Drives the learner's app offscreen through the study room, the lesson list and the review-time
 * chooser, and compares what is drawn with what the backend, the saved settings and the database
 * hold. A case writes its rows with seed() before startOnStudyRoom(), so that the app finds them
 * when it starts, then taps or touches items by name and waits for the outcome. AppDriver supplies
 * the app, its clock and the fake platform services, and each case gets a new one. Assertions
 * inside a helper or lambda leave only that function, so a caller that must stop has to ask
 * whether the test has failed.
 */
#include "AppDriver.h"
#include "ReaderAudit.h"
#include "Root.h"
#include "UiQuery.h"
#include "appdata/AppDB.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "manager/AttendanceManager.h"
#include "manager/ReviewBooking.h"
#include "platform/api/LocalNotification.h"
#include "platform/fake/FakePlatform.h"
#include "utils/ProcessIndicator.h"
#include "view/container/AlarmSettingDialog.h"
#include "view/container/PopUpManager.h"
#include "view/fx/ToastQueue.h"
#include "view/renderer/ReviewChoiceModel.h"
#include "view/screens/MainScreen.h"
#include "view/screens/StudyRoomScreen.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>
#include <QSGRendererInterface>
#include <QSGTextureProvider>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using M = MainScreen;

namespace {

// 23 December 2025, 00:00 UTC. A fixed now makes every countdown exact.
constexpr double NOW = 1766448000000.0;
// Milliseconds, like NOW and the stored pushtime. The chooser's answer is in seconds instead, so
// the two meet only through a factor of 1000.
constexpr double MINUTE = 60000;
constexpr double HOUR = 60 * MINUTE;
constexpr double DAY = 24 * HOUR;
// The progress of a finished set. In the rows below, a lower value together with a repeat above 0
// makes the set a restudy, while with repeat 0 it is merely begun.
constexpr int ALL_ITEMS = 1023;

// One progress row to overwrite after seed() has made the empty ones. Month and day fix the labels
// on screen: month 1, day 9 is lesson 1 * 4 + 9 / 4 + 1 = 7 and set 9 % 4 + 1 = 2.
struct SetRow
{
    int month;
    // From 0 to 15: four lessons of four sets. seed() inserts no other days, so a row outside that
    // range would have nothing to update.
    int day;
    int progress;
    int repeat;
    // Moment of the booked review in milliseconds; 0 means that none is booked.
    double pushtime;
};

// One quiz result to overwrite. A month has four quizzes, one for each lesson, so month 6,
// sequence 0 belongs to lesson 6 * 4 + 0 + 1 = 25.
struct QuizRow
{
    int month;
    int sequence;
    // 0 is what seed() gives an untaken quiz, and the lesson list then shows no score.
    int score;
};

// The lesson-1 and lesson-2 sets that every study-room case starts from.
const QList<SetRow> MIXED_MONTH = {
    {0, 0, ALL_ITEMS, 1, NOW + 2 * HOUR + 5 * MINUTE}, // booked in 2 h 5 min
    {0, 1, ALL_ITEMS, 1, NOW + 36 * HOUR},             // booked in 36 h
    {0, 2, ALL_ITEMS, 2, NOW + 3 * DAY - MINUTE},      // booked just under 3 days ahead
    {0, 3, ALL_ITEMS, 1, NOW - HOUR},                  // review due
    {0, 4, ALL_ITEMS, 1, 0},                           // studied, no review booked
    {0, 5, 896, 1, 0},                                 // restudy after a review
    {0, 7, 3, 0, 0},                                   // begun, not finished
};

// Any item under root with that name, shown or not.
QString sourceOf(const QQuickItem *item)
{
    // A missing item gives an empty string, so a comparison with a real picture fails with a
    // readable message instead of crashing.
    return item ? item->property("source").toUrl().toString() : QString();
}

QString picture(const QString &name)
{
    // Must match the item's source letter for letter, because the callers compare the whole URL
    // and not just the picture's name.
    return QStringLiteral("image://assets/") + name;
}

} // namespace

using UiQuery::childNamed;

// Lets a list of rows travel through a QVariant as a test-data column; reviewNotice_data() and
// QFETCH depend on it.
Q_DECLARE_METATYPE(QList<SetRow>)

// The study room, the lesson list and the review-time chooser as the learner
// sees them: the real app offscreen on a database seeded before it starts.
class TestStudyRoomUi : public QObject
{
    Q_OBJECT

private:
    // Owns the app under test. init() makes it and cleanup() destroys it, so pointers to items
    // must not outlive a case.
    std::unique_ptr<AppDriver> _driver;
    // Made here already because init() clears it before the first case has started an app.
    std::unique_ptr<ToastLog> _toasts = std::make_unique<ToastLog>();

    // The store and the database as earlier runs left them: rows of every
    // month up to lastMonth made in order, as first visits make them.
    void seed(const QList<SetRow> &sets, const QList<QuizRow> &quizzes = {}, int lastMonth = 0)
    {
        // The settings are opened, written and closed again before the app starts, so that it
        // begins from the saved values. A case that needs further settings has to open and close
        // them once more, as catFollowsTheGrade() does.
        _driver->markPastFirstRun();
        LocalSaveData::init();
        LocalSaveData::setIsShowInfo(true);
        LocalSaveData::setEnableAlarm(true);
        LocalSaveData::setDidMigrate(true);
        LocalSaveData::close();
        AppDB db;
        QVERIFY(db.isOpen());
        for (int month = 0; month <= lastMonth; ++month) {
            // A new file already holds the first set's row.
            int present = 0;
            // The count is used right after the call, so this relies on the callback having run by
            // then. Rows already there are taken to be the first days: with one present, the loop
            // below starts at day 1 and makes no second row for day 0.
            db.selectDataAtMonth(AppDB::PROGRESS_TABLE, month, [&](const AppDB::Rows &rows) {
                present = rows ? int(rows->size()) : 0;
            });
            for (int day = present; day < 16; ++day)
                db.insertProgressData(month, day);
            for (int s = 0; s < 4; ++s)
                db.insertQuizData(month, s, 0);
        }
        // Updates come last because they need the rows inserted above. A row for a month beyond
        // lastMonth would have none, hence the larger lastMonth in cases that use month 1 or 6.
        for (const SetRow &row : sets)
            db.updateProgressData(row.month, row.day, row.progress, row.repeat, row.pushtime);
        for (const QuizRow &row : quizzes)
            db.updateQuizData(row.month, row.sequence, row.score);
    }

    // Call after seed(). Returns once the strip is at rest with no pop-up over it, so that the
    // first tap of a case meets the room and not a transition or a card.
    void startOnStudyRoom()
    {
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QVERIFY(_driver->waitFor([this] { return stripSettled(); }));
        QCOMPARE(PopUpManager::instance()->count(), 0);
        // A new log made after start-up, so that later toast checks concern only what the case
        // itself provokes.
        _toasts = std::make_unique<ToastLog>();
    }

    // Looked up anew on each call, as the screen can be replaced when the learner leaves and
    // returns. Null while the study room is not there, which is why lessonListScoresAndChoice()
    // tests it while it waits.
    StudyRoomScreen *room() const
    {
        QQuickItem *view = _driver->find(M::STUDY_ROOM_SCREEN);
        return view ? qobject_cast<StudyRoomScreen *>(view->property("backend").value<QObject *>())
                    : nullptr;
    }

    // Both conditions count: the strip must be fully opaque and no longer moving. Tapping or
    // reading positions earlier could hit a page that is on its way out.
    bool stripSettled() const
    {
        QQuickItem *strip = _driver->find(QStringLiteral("setStrip"));
        return strip && strip->opacity() == 1 && !strip->property("moving").toBool();
    }

    // Taps an arrow and waits until the strip rests on the lesson.
    bool pageTo(const QString &arrow, const QString &lessonLabel)
    {
        if (!_driver->tap(arrow))
            return false;
        // The drawn label and the backend's label must agree before the strip's rest is accepted.
        // Otherwise the old page, still at rest just after the tap, could pass for the new one.
        return _driver->waitFor([&] {
            return _driver->text(QStringLiteral("lessonLabel")) == lessonLabel &&
                   room()->lessonLabel() == lessonLabel && stripSettled();
        });
    }

    bool toastShown(const QString &text)
    {
        // Waits up to half a second, as a toast may come a little after the tap that causes it.
        return _driver->waitFor([&] { return _toasts->contains(text); }, 500);
    }

    // The test button as drawn: its picture and its label.
    void compareTestButton(const QString &name, const QString &pictureName, const QString &label)
    {
        // The backend's state is compared first and the drawing second, which tells a wrong
        // decision from a wrong picture.
        QCOMPARE(room()->testButtonName(), name);
        QQuickItem *button = _driver->find(QStringLiteral("btnTest"));
        QVERIFY(button);
        QCOMPARE(sourceOf(button), picture(pictureName));
        QCOMPARE(childNamed(button, QStringLiteral("testLabel"))->property("text").toString(),
                 label);
    }

private slots:
    // Qt Test runs init() and cleanup() around every test function and around every row of a
    // data-driven one, so each row has its own driver.
    void init()
    {
        _toasts->clear();
        _driver = std::make_unique<AppDriver>();
        // The clock is set before anything is seeded or started, so attendance dates, countdowns
        // and bookings all count from the same moment.
        _driver->setNow(NOW);
    }
    void cleanup() { _driver.reset(); }

    void studyRoomShowsEachStatus()
    {
        seed(MIXED_MONTH);
        startOnStudyRoom();
        QCOMPARE(_driver->text("lessonLabel"), QStringLiteral("Lesson 1"));

        struct Expected
        {
            // Position in the strip, counted over the pages of a month: 0 to 3 are on the first
            // page and 4 to 7 on the second.
            int position;
            const char *face;
            QString statusText; // empty: not shown
            bool glow;
        };
        // Less than a day is shown as hours and minutes, more as days rounded up: 36 hours are 1.5
        // days and read 2, and 3 days less a minute still read 3. The passed review has no
        // countdown and glows instead.
        const QList<Expected> lessonOne = {
            {0, "btnStudy3_n", QStringLiteral("02:05"), false},
            {1, "btnStudy3_n", QStringLiteral("2일"), false},
            {2, "btnStudy3_n", QStringLiteral("3일"), false},
            {3, "btnStudy4_n", QString(), true},
        };
        // A restudy at position 5 looks just like a due review. Position 6 was never touched and
        // position 7 is begun but unfinished, yet both have the same face.
        const QList<Expected> lessonTwo = {
            {4, "btnStudy2_n", QString(), false},
            {5, "btnStudy4_n", QString(), true},
            {6, "btnStudy1_n", QString(), false},
            {7, "btnStudy1_n", QString(), false},
        };
        // Compares face, title, status and glow of each set. The title restarts on every page:
        // position 5 gives 5 % 4 + 1, so " Set 2".
        auto check = [&](const QList<Expected> &sets) {
            for (const Expected &e : sets) {
                const QString name = QStringLiteral("set%1").arg(e.position);
                QQuickItem *set = _driver->find(name);
                QVERIFY2(set, qPrintable(name));
                QCOMPARE(sourceOf(childNamed(set, "setFace")), picture(e.face));
                QCOMPARE(childNamed(set, "setTitle")->property("text").toString(),
                         QStringLiteral(" Set %1").arg(e.position % 4 + 1));
                QQuickItem *status = childNamed(set, "setStatus");
                QCOMPARE(status->isVisible(), !e.statusText.isEmpty());
                if (!e.statusText.isEmpty())
                    QCOMPARE(status->property("text").toString(), e.statusText);
                QCOMPARE(childNamed(set, "setGlow")->isVisible(), e.glow);
            }
        };
        check(lessonOne);
        // A failed comparison inside check() ends only the lambda. Without this test the case
        // would go on and page through a room already known to be wrong.
        if (QTest::currentTestFailed())
            return;
        // The passed review is the earliest booking: the notice names it.
        QCOMPARE(_driver->text("notice"), QStringLiteral("Lesson 1 - Set 4 복습해주세요."));
        // No set of lesson 1 is unstudied: the quiz is open.
        compareTestButton(StudyRoomScreen::READY, "btnTest0_n", QString());
        _driver->screenshot("study-room-statuses");

        QVERIFY(pageTo("btnNext", "Lesson 2"));
        check(lessonTwo);
        if (QTest::currentTestFailed())
            return;
        _driver->screenshot("study-room-lesson-2");
    }

    // Each row isolates one step of the ranking: a passed review beats a restudy, a restudy beats
    // a review still to come, and among restudies the lower repeat count wins even from a later
    // month.
    void reviewNotice_data()
    {
        QTest::addColumn<QList<SetRow>>("sets");
        QTest::addColumn<QString>("notice");
        QTest::addRow("passed review before a restudy")
            << QList<SetRow>{{0, 5, 896, 1, 0}, {0, 3, ALL_ITEMS, 1, NOW - HOUR}}
            << QStringLiteral("Lesson 1 - Set 4 복습해주세요.");
        QTest::addRow("restudy when no review has passed")
            << QList<SetRow>{{0, 0, ALL_ITEMS, 1, NOW + HOUR}, {0, 5, 896, 1, 0}}
            << QStringLiteral("Lesson 2 - Set 2 복습해주세요.");
        // Lesson 2 - Set 2 comes first in order but has repeat 2. The row in month 1 has repeat 1
        // and is named instead, as lesson 7, set 2.
        QTest::addRow("lowest repeat count first, across months")
            << QList<SetRow>{{0, 5, 0, 2, 0}, {1, 9, 0, 1, 0}}
            << QStringLiteral("Lesson 7 - Set 2 복습해주세요.");
        QTest::addRow("nothing to review")
            << QList<SetRow>{{0, 0, ALL_ITEMS, 1, NOW + DAY}} << QString();
    }
    void reviewNotice()
    {
        QFETCH(QList<SetRow>, sets);
        QFETCH(QString, notice);
        // Months 0 and 1 are both made, since one of the rows updates a set in month 1.
        seed(sets, {}, 1);
        startOnStudyRoom();
        QCOMPARE(_driver->text("notice"), notice);
    }

    void pagingThroughLessonsAndMonths()
    {
        seed(MIXED_MONTH, {{0, 1, 80}});
        startOnStudyRoom();
        // Nothing lies before lesson 1.
        QVERIFY(_driver->tap("btnPrevious"));
        // Nothing is expected to happen, so there is no condition to wait for. The pause gives a
        // wrongly started page turn time to show itself.
        QTest::qWait(700);
        QCOMPARE(_driver->text("lessonLabel"), QStringLiteral("Lesson 1"));
        QCOMPARE(StudyData::currentLesson(), 0);

        // A scored quiz shows its score although two sets are unstudied.
        QVERIFY(pageTo("btnNext", "Lesson 2"));
        compareTestButton(StudyRoomScreen::READY, "btnTest1_n", QStringLiteral("80점"));
        _driver->screenshot("study-room-score");

        // Lesson 3 has neither a finished set nor a score, so its quiz stays shut: the tap brings
        // a toast and no change of screen.
        QVERIFY(pageTo("btnNext", "Lesson 3"));
        compareTestButton(StudyRoomScreen::NOT_READY, "btnTest_l", QString());
        QVERIFY(_driver->tap("btnTest"));
        QVERIFY(toastShown(QStringLiteral("먼저 학습을 완료해주세요.")));
        QCOMPARE(_driver->currentScreen(), M::STUDY_ROOM_SCREEN);

        // Onto the placeholder page: month 1 loads on its first lesson.
        QVERIFY(pageTo("btnNext", "Lesson 4"));
        QVERIFY(pageTo("btnNext", "Lesson 5"));
        QCOMPARE(room()->mCurrentMonth(), 1);
        QCOMPARE(StudyData::currentLesson(), 4);
        // Lesson 5 is the first of month 1 but sits on page 1, because page 0 there stands for the
        // lesson before. Month 0 has no such page in front, so its lesson 4 is on page 3.
        QCOMPARE(room()->currentPage(), 1);
        QCOMPARE(_driver->find("setStrip")->property("currentIndex").toInt(), 1);
        // Month 1 begins with a page standing for lesson 4 and holds no study yet.
        QVERIFY(qFuzzyCompare(_driver->find("set0")->opacity(), 0.4));
        // Positions are counted with the leading page included, so lesson 5 has sets 4 to 7 here,
        // where month 0 used 0 to 3 for its first lesson.
        for (int position = 4; position < 8; ++position) {
            QQuickItem *set = _driver->find(QStringLiteral("set%1").arg(position));
            QVERIFY(set);
            QCOMPARE(set->opacity(), 1.0);
            QCOMPARE(sourceOf(childNamed(set, "setFace")), picture("btnStudy1_n"));
        }
        compareTestButton(StudyRoomScreen::NOT_READY, "btnTest_l", QString());
        _driver->screenshot("study-room-month-1");

        // And back over the boundary onto lesson 4, the last page of month 0.
        QVERIFY(pageTo("btnPrevious", "Lesson 4"));
        QCOMPARE(room()->mCurrentMonth(), 0);
        QCOMPARE(room()->currentPage(), 3);
        QCOMPARE(_driver->find("setStrip")->property("currentIndex").toInt(), 3);
        // Paging leaves the remembered lesson alone.
        QCOMPARE(LocalSaveData::latestStudyLesson(), 0);
    }

    // The grade is taken from the saved attendance and then shows in the backdrop and in every
    // frame of the cat's loop, so all three are checked.
    void catFollowsTheGrade_data()
    {
        QTest::addColumn<int>("daysAttended"); // of the seven days before today
        QTest::addColumn<int>("grade");
        QTest::addRow("new learner") << 0 << 1;
        QTest::addRow("four days") << 4 << 3;
        QTest::addRow("every day") << 7 << 5;
    }
    void catFollowsTheGrade()
    {
        QFETCH(int, daysAttended);
        QFETCH(int, grade);
        seed({});
        // Attended today already (no card) and on the days before.
        LocalSaveData::init();
        // Asked for after init() has set the clock, so the dates written below belong to the same
        // today that the app will see.
        const QDate today = AttendanceManager::today();
        // One slot for each day, oldest first and today last; 0 marks a day without attendance.
        QList<double> dates(AttendanceManager::WINDOW, 0);
        // Fills backwards from the last slot, today included. With daysAttended at 4, i runs from
        // 0 to 4 and five slots are written: today and the four days before it.
        for (int i = 0; i <= daysAttended; ++i)
            dates[AttendanceManager::WINDOW - 1 - i] =
                AttendanceManager::midnightOf(today.addDays(-i));
        LocalSaveData::setAttendanceScores(QList<double>(AttendanceManager::WINDOW, 0));
        LocalSaveData::setAttendanceExDate({});
        LocalSaveData::setAttendanceDate(dates);
        LocalSaveData::close();
        startOnStudyRoom();
        QCOMPARE(room()->catGrade(), grade);
        QQuickItem *loop = _driver->find("catAnimation");
        QVERIFY(loop);
        QCOMPARE(loop->property("backdrop").toString(), QStringLiteral("cat%1Bg").arg(grade));
        const QStringList frames = loop->property("frames").toStringList();
        QVERIFY(!frames.isEmpty());
        // A single frame left over from another grade would show as a flicker in the loop, so each
        // name is checked and a failure prints the wrong one.
        for (const QString &frame : frames)
            QVERIFY2(frame.startsWith(QStringLiteral("ani%1cat00").arg(grade)), qPrintable(frame));
        _driver->screenshot(QStringLiteral("study-room-cat-grade-%1").arg(grade));
    }

    // The cat's loop and the glow of a due set move while the room is in view
    // and hold still while something covers it: nothing is drawn for them then.
    void loopsHoldWhileTheRoomIsCovered_data()
    {
        QTest::addColumn<QString>("cover");
        QTest::addRow("attendance card") << "popUp";
        QTest::addRow("exit question") << "exit";
        QTest::addRow("spinner") << "spinner";
    }
    void loopsHoldWhileTheRoomIsCovered()
    {
        QFETCH(QString, cover);
        seed(MIXED_MONTH);
        startOnStudyRoom();
        QQuickItem *glow = childNamed(_driver->find("set3"), "setGlow");
        QVERIFY(glow && glow->isVisible());
        // The cat's frame and the glow's opacity in one string. A change in either alters it, so
        // an unchanged string shows that both stood still.
        const auto state = [&] {
            return QStringLiteral("%1 %2")
                .arg(_driver->find("catAnimation")->property("frame").toInt())
                .arg(glow->opacity());
        };
        const auto moves = [&] {
            const QString before = state();
            // A tick lasts 62.5 ms, so 200 ms hold three of them, enough for a running loop to
            // differ from its earlier state.
            QTest::qWait(200); // three ticks at 16 a second
            return state() != before;
        };
        // Shows that the loops run before the cover comes. Without it, a room that never moved
        // would pass the checks below.
        QVERIFY(moves());

        if (cover == "popUp")
            QVERIFY(_driver->tap("cat"));
        else if (cover == "exit")
            _driver->back();
        else
            ProcessIndicator::shared()->setVisible(true);
        // The spinner is not a pop-up and is not counted by the manager, so waiting for a count of
        // one would fail for it.
        if (cover != "spinner")
            QVERIFY(_driver->waitFor([] { return PopUpManager::instance()->count() == 1; }));
        // Lets a tick already under way finish before stillness is measured.
        QTest::qWait(100);
        QVERIFY(!moves());
        QVERIFY(!moves());

        if (cover == "spinner")
            ProcessIndicator::shared()->setVisible(false);
        else
            PopUpManager::instance()->removeAll();
        // Uncovering must start the loops again, whichever way the cover was removed.
        QVERIFY(moves());
    }

    // The room draws the cat's loop 16 times a second: the background, the
    // still part of the room and the cat hold as many pixels as they cover on
    // the screen, so a frame copies them 1:1, at any window size.
    void roomPicturesHoldTheirShownPixels_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addRow("1080x1920") << QSize(1080, 1920);
        QTest::addRow("405x720") << QSize(405, 720);
        QTest::addRow("wide 900x1200") << QSize(900, 1200);
    }
    void roomPicturesHoldTheirShownPixels()
    {
        QFETCH(QSize, window);
        // Set before the app starts, so the first pictures are already made for this window and
        // not for a default size.
        _driver->setWindowSize(window);
        seed(MIXED_MONTH);
        startOnStudyRoom();
        QCOMPARE(_driver->window()->size(), window);
        const qreal dpr = _driver->window()->effectiveDevicePixelRatio();
        // The item's rectangle is mapped to the scene to include every scale above it, then
        // multiplied by the pixel ratio to get real screen pixels.
        const auto shownPixels = [dpr](const QQuickItem *item) {
            return item->mapRectToScene(item->boundingRect()).size() * dpr;
        };
        // One pixel of slack in each direction, because a shown size may be fractional while a
        // texture has whole pixels: a width of 404.6 accepts 404 and 405 but not 403.
        const auto holdsItsPixels = [](const QSizeF &shown, const QSize &loaded) {
            return std::abs(loaded.width() - shown.width()) <= 1 &&
                   std::abs(loaded.height() - shown.height()) <= 1;
        };
        QQuickItem *loop = _driver->find("catAnimation");
        QVERIFY(loop);
        QVERIFY2(holdsItsPixels(shownPixels(loop), loop->property("pixelSize").toSize()),
                 qPrintable(QStringLiteral("cat shown %1 px wide, made %2")
                                .arg(shownPixels(loop).width())
                                .arg(loop->property("pixelSize").toSize().width())));
        QQuickItem *still = _driver->find("roomStill");
        QVERIFY(still);
        // The still part is no picture but a layer, so the size to compare is that of the texture
        // it is drawn into.
        QVERIFY(holdsItsPixels(
            shownPixels(still),
            still->property("layer").value<QObject *>()->property("textureSize").toSize()));
        const QList<QQuickItem *> pictures = {_driver->find("roomBackground")};
        for (QQuickItem *item : pictures) {
            QVERIFY(item);
            const QSizeF shown = shownPixels(item);
            const QSize loaded = item->property("sourceSize").toSize();
            QVERIFY2(holdsItsPixels(shown, loaded),
                     qPrintable(QStringLiteral("%1 shown %2x%3 px, loaded %4x%5")
                                    .arg(item->objectName())
                                    .arg(shown.width())
                                    .arg(shown.height())
                                    .arg(loaded.width())
                                    .arg(loaded.height())));
            // The provider made a texture of that many pixels.
            QCOMPARE(qRound(item->implicitWidth()), loaded.width());
            QCOMPARE(qRound(item->implicitHeight()), loaded.height());
        }
    }

    // A tick of the room's clock changes the moving part of the cat and the
    // glow of a due set and nothing else on the screen; the still part of the
    // room is drawn once, not again with each tick, until something in it
    // changes (here a pressed button).
    void aTickRedrawsOnlyWhatMoves()
    {
        seed(MIXED_MONTH);
        startOnStudyRoom();
        QQuickItem *still = _driver->find("roomStill");
        QQuickItem *loop = _driver->find("catAnimation");
        QQuickItem *glow = childNamed(_driver->find("set3"), "setGlow");
        QVERIFY(still && loop && glow && glow->isVisible());
        // Where a GPU draws, the still part is one texture drawn once; the
        // software renderer redraws only what changed anyway.
        const bool layered =
            still->property("layer").value<QObject *>()->property("enabled").toBool();
        // Checked in both directions: the layer must be on with a GPU and off with the software
        // renderer.
        QCOMPARE(layered, _driver->window()->rendererInterface()->graphicsApi() !=
                              QSGRendererInterface::Software);
        // Stays null without a layer. The later conditions begin with !redrawn for that reason and
        // then rest on the pixel comparison alone.
        std::unique_ptr<QSignalSpy> redrawn;
        if (layered) {
            QSGTextureProvider *layer = still->textureProvider();
            QVERIFY(layer);
            redrawn = std::make_unique<QSignalSpy>(layer, &QSGTextureProvider::textureChanged);
        }

        const qreal dpr = _driver->window()->effectiveDevicePixelRatio();
        // Gives scene rectangles in pixels of the grabbed image, rounded outwards and widened by
        // one for blended edges. At a ratio of 1, a span from 10.3 to 20.6 covers columns 10 to 20
        // and becomes 9 to 21.
        const auto pixels = [dpr](const QRectF &scene) {
            const QRectF r(scene.topLeft() * dpr, scene.size() * dpr);
            return r.toAlignedRect().adjusted(-1, -1, 1, 1);
        };
        // Only the part of the cat that changes between frames. Allowing the whole loop item would
        // hide needless redrawing of its fixed parts.
        const QRectF moving = loop->property("movingRect").toRectF();
        QVERIFY(!moving.isEmpty());
        const QRegion moves = QRegion(pixels(loop->mapRectToScene(moving))) +
                              QRegion(pixels(glow->mapRectToScene(glow->boundingRect())));

        const QImage before = _driver->window()->grabWindow();
        const int frame = loop->property("frame").toInt();
        // Waits for three frames, so that the second grab has ticks behind it and differs from the
        // first.
        QVERIFY(_driver->waitFor([&] { return loop->property("frame").toInt() >= frame + 3; }));
        const QImage after = _driver->window()->grabWindow();
        QCOMPARE(after.size(), before.size());
        QRect changed;
        QStringList outside;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (after.pixel(x, y) == before.pixel(x, y))
                    continue;
                changed |= QRect(x, y, 1, 1);
                // The first five stray pixels are enough to locate a fault; listing all of them
                // could bury the message.
                if (!moves.contains(QPoint(x, y)) && outside.size() < 5)
                    outside << QStringLiteral("%1,%2").arg(x).arg(y);
            }
        }
        // Without any change the next check would pass on an idle room and prove nothing.
        QVERIFY2(!changed.isEmpty(), "the loop did not move");
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char(' '))));
        QVERIFY2(!redrawn || redrawn->isEmpty(), "the still part was drawn again by a tick");

        // A pressed button in the still part shows at once.
        QQuickItem *myList = _driver->find("btnMyList");
        QVERIFY(myList);
        // Mouse events take window coordinates, while the crop below takes image pixels. That is
        // why the centre is not multiplied by the pixel ratio but the button's rectangle is.
        const QPoint centre =
            myList->mapToScene(QPointF(myList->width() / 2, myList->height() / 2)).toPoint();
        const QImage unpressed = _driver->window()->grabWindow();
        QTest::mousePress(_driver->window(), Qt::LeftButton, Qt::NoModifier, centre);
        // The press has to renew the layer's texture. Were the layer kept as it was, the button
        // would look unpressed until something else caused a redraw.
        QVERIFY(!redrawn || _driver->waitFor([&] { return !redrawn->isEmpty(); }, 1000));
        const QRect button = pixels(myList->mapRectToScene(myList->boundingRect()));
        QVERIFY(_driver->window()->grabWindow().copy(button) != unpressed.copy(button));
        // The release completes the click, and its toast shows that the button also worked and did
        // not merely change its look.
        QTest::mouseRelease(_driver->window(), Qt::LeftButton, Qt::NoModifier, centre);
        QVERIFY(toastShown(QStringLiteral("등록된 단어가 없습니다.")));
    }

    // The controls drawn in the room's still part are still found by their
    // Korean names and take a finger's tap.
    void stillControlsAnswer_data()
    {
        // leadsTo is told apart by its beginning in stillControlsAnswer(): "show" for a screen,
        // "popUp" for a card, "Lesson" for a label, and anything else for a toast. A new toast
        // text must not begin like one of the others.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("spokenName"); // empty: the backend's
        QTest::addColumn<QString>("leadsTo");    // a screen, a toast or the lesson shown
        QTest::addRow("lesson list") << "btnLessonList"
                                     << "레슨 목록" << M::MONTH_LIST_SCREEN;
        QTest::addRow("settings") << "btnSetting"
                                  << "설정" << M::SETTINGS_SCREEN;
        QTest::addRow("my list") << "btnMyList"
                                 << "My List"
                                 << "등록된 단어가 없습니다.";
        QTest::addRow("cat") << "cat"
                             << "출석표 보기"
                             << "popUp";
        QTest::addRow("next lesson") << "btnNext"
                                     << "다음 레슨"
                                     << "Lesson 2";
        QTest::addRow("quiz") << "btnTest" << QString() << "먼저 학습을 완료해주세요.";
    }
    void stillControlsAnswer()
    {
        QFETCH(QString, control);
        QFETCH(QString, spokenName);
        QFETCH(QString, leadsTo);
        seed({});
        startOnStudyRoom();
        // The button a screen reader meets in the control (beside its label).
        QAccessibleInterface *element = nullptr;
        for (QAccessibleInterface *each : ReaderAudit::treeElements(_driver->window())) {
            // The accessible object may lie deeper than the named control, so the search climbs
            // its parents until the name matches. The first element with the Button role is kept,
            // and labels within the same control are passed over.
            auto *item = qobject_cast<QQuickItem *>(each->object());
            for (; item && !element; item = item->parentItem()) {
                if (item->objectName() == control && each->role() == QAccessible::Button)
                    element = each;
            }
        }
        QVERIFY(element);
        // The quiz button's spoken name depends on its state, so for that row the expected text
        // comes from the backend.
        QCOMPARE(element->text(QAccessible::Name),
                 spokenName.isEmpty() ? room()->testButtonSpokenName() : spokenName);
        QVERIFY(!element->state().invisible);

        // A real touch and not the accessibility action, so the case also shows that nothing in
        // the layer swallows a finger's tap.
        QVERIFY(_driver->touchTap(control));
        if (leadsTo.startsWith(QLatin1String("show")))
            QVERIFY(_driver->waitForScreen(leadsTo));
        else if (leadsTo == "popUp")
            QVERIFY(_driver->waitFor([] { return PopUpManager::instance()->count() == 1; }));
        else if (leadsTo.startsWith(QLatin1String("Lesson")))
            QVERIFY(_driver->waitFor(
                [&] { return _driver->text("lessonLabel") == leadsTo && stripSettled(); }));
        else
            QVERIFY(toastShown(leadsTo));
    }

    void myListWithoutFavourites()
    {
        seed(MIXED_MONTH);
        startOnStudyRoom();
        QVERIFY(_driver->tap("btnMyList"));
        QVERIFY(toastShown(QStringLiteral("등록된 단어가 없습니다.")));
        QCOMPARE(_driver->currentScreen(), M::STUDY_ROOM_SCREEN);
        // Confirms the ground for the toast: the list of favourites really is empty.
        QVERIFY(!StudyData::favorIdxWords().size());
    }

    void lessonListScoresAndChoice()
    {
        // Month 6 holds only lesson 25; its other quiz rows are ignored.
        seed({}, {{0, 1, 80}, {6, 0, 55}, {6, 2, 99}}, 6);
        startOnStudyRoom();
        QVERIFY(_driver->tap("btnLessonList"));
        QVERIFY(_driver->waitForScreen(M::MONTH_LIST_SCREEN));
        // Reads a row as drawn. A list creates items only near its view, so a far row has to be
        // scrolled to first; until then this gives an empty string.
        auto rowText = [&](int row) {
            QQuickItem *item = _driver->find(QStringLiteral("lessonRow%1").arg(row));
            return item ? childNamed(item, "lessonRowText")->property("text").toString()
                        : QString();
        };
        // The padding stands in every row, with or without a score, so the exact text is compared,
        // trailing spaces included.
        const QString spaces27(27, QLatin1Char(' '));
        QCOMPARE(rowText(0), QStringLiteral("         Lesson 1") + spaces27);
        QCOMPARE(rowText(1), QStringLiteral("         Lesson 2") + spaces27 + "80점");
        _driver->screenshot("lesson-list-score");

        // A drag scrolls and chooses nothing.
        QQuickItem *list = _driver->find("lessonList");
        QVERIFY(list);
        // Starts low in the list and moves up by 25 in each of ten steps, 250 in all. The pause of
        // 16 ms between steps makes it a drag and not a jump.
        const QPoint from = list->mapToScene(QPointF(320, list->height() * 0.8)).toPoint();
        QTest::mousePress(_driver->window(), Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(_driver->window(), from - QPoint(0, step * 25), 16);
        }
        QTest::mouseRelease(_driver->window(), Qt::LeftButton, Qt::NoModifier,
                            from - QPoint(0, 250), 16);
        // The list may glide on after the release, and a row tapped during that could be the wrong
        // one.
        QVERIFY(_driver->waitFor([&] { return !list->property("moving").toBool(); }));
        QVERIFY(list->property("contentY").toDouble() > 0);
        QCOMPARE(_driver->currentScreen(), M::MONTH_LIST_SCREEN);

        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QVERIFY(_driver->waitForItem("lessonRow24"));
        QCOMPARE(rowText(24), QStringLiteral("         Lesson 25") + spaces27 + "55점");
        // The last argument is the list view's Center mode, passed as a plain number because the
        // call goes through the meta-object. In the middle, row 12 is clear of the edges and can
        // be tapped.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 12), Q_ARG(int, 1));
        QVERIFY(_driver->waitForItem("lessonRow12"));
        QVERIFY(_driver->tap("lessonRow12"));
        QVERIFY(_driver->waitFor([&] {
            return _driver->currentScreen() == M::STUDY_ROOM_SCREEN && room() &&
                   _driver->text("lessonLabel") == QStringLiteral("Lesson 13") && stripSettled();
        }));
        // Choosing from the list does store the lesson, unlike paging. Row 12 is lesson 13: month
        // 12 / 4 = 3 and the first lesson in it, so strip index 1 behind the leading page.
        QCOMPARE(LocalSaveData::latestStudyLesson(), 12);
        QCOMPARE(LocalSaveData::latestStudyMonth(), 3);
        QCOMPARE(room()->mCurrentMonth(), 3);
        QCOMPARE(_driver->find("setStrip")->property("currentIndex").toInt(), 1);
    }

    // A finger, as on a phone: a set button takes a tap of the touch screen.
    void setButtonTakesATouch()
    {
        seed({});
        startOnStudyRoom();
        QVERIFY(_driver->touchTap("set0"));
        QVERIFY(_driver->waitForScreen(M::STUDY_LIST_SCREEN));
        QCOMPARE(StudyData::currentDay(), 0);
    }

    // The chooser's choices and confirm button under a finger: a tap on the
    // preselected day clears it, one on the week picks it.
    void chooserTakesTouches()
    {
        // Lesson index 5 lies in month 1, so the rows of that month must exist before it is
        // selected.
        seed({}, {}, 1);
        startOnStudyRoom();
        StudyData::selectLesson(5);
        StudyData::selectSet(5, 1, 0);
        auto *dialog = new AlarmSettingDialog(1, false);
        // Only the signal is watched here. Nothing books the answer, so this case leaves the
        // database and the notifications out of it.
        QSignalSpy closed(dialog, &AlarmSettingDialog::close);
        dialog->show();
        QVERIFY(_driver->waitForItem("alarmSettingDialog"));
        QTest::qWait(700); // the slide-in
        QCOMPARE(dialog->selectedIndex(), 0);
        QVERIFY(_driver->touchTap("choice0"));
        QCOMPARE(dialog->selectedIndex(), -1);
        QVERIFY(_driver->touchTap("choice1"));
        QCOMPARE(dialog->selectedIndex(), 1);
        QVERIFY(_driver->touchTap("alarmConfirm"));
        QCOMPARE(closed.size(), 1);
        // The signal carries seconds: now in whole seconds plus 7 * 86400 = 604800 for the week.
        QCOMPARE(closed.first().first().toDouble(), std::floor(NOW / 1000) + 604800.0);
        PopUpManager::instance()->removePopUp(dialog);
    }

    void reviewTimeChooser_data()
    {
        QTest::addColumn<int>("repeat");
        QTest::addColumn<bool>("simple");
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<int>("preselected");
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("press");
        // NaN is the answer when confirm is pressed with no choice, and -1 when the dialog is
        // closed. Neither books a time.
        QTest::addColumn<double>("moment"); // seconds from now; NaN, or -1 for close
        QTest::addColumn<QString>("body");  // empty: nothing scheduled
        QTest::addColumn<QString>("shot");

        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addRow("first completion, one day")
            << 1 << false << true << 0 << QList<int>{} << 0 << "alarmConfirm" << 86400.0
            << QStringLiteral("암기한지 1일 경과 되었습니다.") << "alarm-chooser-full";
        // The first tap hits the preselected day and clears it, the second picks the week. The
        // choice thus passes through -1 before it is 1.
        QTest::addRow("tap clears, another tap picks a week")
            << 1 << false << true << 0 << QList<int>{0, 1} << 1 << "alarmConfirm" << 604800.0
            << QStringLiteral("암기한지 일주일 경과 되었습니다.") << "";
        QTest::addRow("fifth completion, thirty days")
            << 4 << false << true << 2 << QList<int>{} << 2 << "alarmConfirm" << 2592000.0
            << QStringLiteral("암기한지 30일 경과 되었습니다.") << "";
        QTest::addRow("simple, nothing chosen")
            << 0 << true << true << -1 << QList<int>{} << -1 << "alarmConfirm" << nan << ""
            << "alarm-chooser-simple";
        // The notification setting affects only the scheduling: the signal and the stored time are
        // the same as with the alarm on.
        QTest::addRow("alarm off stores without a notification")
            << 2 << false << false << 1 << QList<int>{} << 1 << "alarmConfirm" << 604800.0 << ""
            << "";
        QTest::addRow("close button")
            << 1 << false << true << 0 << QList<int>{} << 0 << "alarmClose" << -1.0 << ""
            << "";
    }
    void reviewTimeChooser()
    {
        QFETCH(int, repeat);
        QFETCH(bool, simple);
        QFETCH(bool, alarm);
        QFETCH(int, preselected);
        QFETCH(QList<int>, taps);
        QFETCH(int, chosen);
        QFETCH(QString, press);
        QFETCH(double, moment);
        QFETCH(QString, body);
        QFETCH(QString, shot);

        seed({}, {}, 1);
        startOnStudyRoom();
        // seed() has switched the alarm on, so the row's own value is set once the app is running
        // and before the booking reads it.
        LocalSaveData::setEnableAlarm(alarm);
        // The set being finished: lesson 6, set 2 (month 1, day 5).
        StudyData::selectLesson(5);
        // Must come before the answer, because the booking asks for the current set at that
        // moment.
        StudyData::selectSet(5, 1, 0);

        auto *dialog = new AlarmSettingDialog(repeat, simple);
        QSignalSpy closed(dialog, &AlarmSettingDialog::close);
        // Booked as the pager and the study list book it.
        connect(dialog, &AlarmSettingDialog::close, this, [repeat](double answer) {
            // The same repeat goes to the dialog and to the booking: it decides the preselected
            // choice in one and is stored with the set by the other.
            QVERIFY(ReviewBooking(Root::appDB(), Root::notiHelper())
                        .book(ReviewBooking::currentSet(), repeat, answer));
        });
        dialog->show();
        QVERIFY(_driver->waitForItem("alarmSettingDialog"));
        QTest::qWait(700); // the slide-in
        QQuickItem *panel = _driver->find("alarmSettingDialog");
        QCOMPARE(panel->height(), simple ? 410.0 : 610.0);
        // Both modes at rest where a 620-high card is centred.
        QCOMPARE(panel->mapToItem(_driver->find("stage"), QPointF(0, 0)),
                 QPointF(60, (AppSettings::height - 620) / 2));
        QCOMPARE(_driver->text("popUpTitle"),
                 simple ? QStringLiteral("학습예약") : QStringLiteral("학습완료"));
        QCOMPARE(_driver->text("alarmMessage"),
                 simple
                     ? QStringLiteral("학습하실 시점을 정해주세요")
                     : QStringLiteral("학습한 내용을 완전히 잊기 전에\n복습할 시점을 정해주세요."));
        QCOMPARE(_driver->text("alarmConfirm"), QStringLiteral("확     인"));

        // In the order of the choice indices: 0 is a day, 1 a week and 2 a month.
        const char *names[] = {"PuBtnDay", "PuBtnWeek", "PuBtnMonth"};
        const ReviewChoiceModel *choices = dialog->choices();
        // Compares the dialog, the model and the drawn buttons for one selection; -1 means that
        // all three are unselected. Testing the buttons against the model alone would miss a model
        // that names the wrong picture.
        auto compareChoices = [&](int selected) {
            QCOMPARE(dialog->selectedIndex(), selected);
            for (int i = 0; i < 3; ++i) {
                QQuickItem *button = _driver->find(QStringLiteral("choice%1").arg(i));
                const QModelIndex at = choices->index(i);
                // On screen: the model's picture, and the model has the right one.
                QCOMPARE(sourceOf(button),
                         picture(choices->data(at, ReviewChoiceModel::PictureRole).toString()));
                QCOMPARE(sourceOf(button),
                         picture(QLatin1String(names[i]) + (i == selected ? "_s" : "_n")));
                QCOMPARE(button->property("name").toString(),
                         choices->data(at, ReviewChoiceModel::AccessibleNameRole).toString());
                QCOMPARE(button->property("checked").toBool(), i == selected);
            }
        };
        compareChoices(preselected);
        if (!shot.isEmpty())
            _driver->screenshot(shot);
        for (int index : std::as_const(taps))
            QVERIFY(_driver->tap(QStringLiteral("choice%1").arg(index)));
        compareChoices(chosen);

        QVERIFY(_driver->tap(press));
        // Handled once: a second press sends nothing more.
        QVERIFY(_driver->tap(press));
        // The dialog is still open after the first press, so the second one really reaches the
        // button. Two signals would book the review twice.
        QCOMPARE(closed.size(), 1);
        const double carried = closed.first().first().toDouble();
        // NaN needs its own branch: every ordering comparison with it is false, so it would fall
        // through to the sum at the end.
        if (std::isnan(moment))
            QVERIFY(std::isnan(carried));
        else if (moment < 0)
            QCOMPARE(carried, -1.0);
        else
            QCOMPARE(carried, std::floor(NOW / 1000) + moment);
        // The dialog stays until its caller removes it.
        QVERIFY(PopUpManager::instance()->isOpen(dialog));
        PopUpManager::instance()->removePopUp(dialog);

        QVariantMap stored;
        // The row of month 1, day 5 is the one selected above as lesson index 5, position 1: (5 %
        // 4) * 4 + 1 = 5.
        Root::appDB()->selectDataAtDay(AppDB::PROGRESS_TABLE, 1, 5,
                                       [&](const AppDB::Rows &rows) { stored = rows->first(); });
        // The set counts as finished even when the learner closes the dialog or chooses nothing;
        // only the booked time differs.
        QCOMPARE(stored.value("progress").toInt(), ALL_ITEMS);
        QCOMPARE(stored.value("repeat").toInt(), repeat);
        // Seconds become milliseconds here. One day ahead is (1766448000 + 86400) * 1000 =
        // 1766534400000. For NaN and -1 the condition is false and 0 is expected, no review
        // booked.
        QCOMPARE(stored.value("pushtime").toDouble(), moment > 0 ? carried * 1000 : 0.0);

        const QList<LocalNotification> &scheduled = _driver->fakes().notifications->scheduled;
        // Covers no choice, the close button and the alarm switched off. The fake service must
        // then have received nothing at all.
        if (body.isEmpty()) {
            QVERIFY(scheduled.isEmpty());
            return;
        }
        QCOMPARE(scheduled.size(), 1);
        const LocalNotification &n = scheduled.first();
        QCOMPARE(n.id, 205);
        QCOMPARE(n.title, QStringLiteral("다시 공부할 시간!"));
        QCOMPARE(n.body, body);
        QCOMPARE(n.colour, QStringLiteral("#E1676B"));
        QCOMPARE(n.channel, QStringLiteral("resv"));
        // The notification fires at exactly the stored review time, so the reminder and the
        // countdown in the room agree.
        QCOMPARE(n.fireTime, carried * 1000);
        // Both numbers are 5 although the stored row is in month 1, so currentMonth in this
        // payload must not be read as the month of the database.
        QCOMPARE(n.payload, QStringLiteral("{\"currentDay\":5,\"currentMonth\":5}"));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc output
// has to be included after it for the slots to be found and the program to link.
QTEST_MAIN(TestStudyRoomUi)
#include "tst_studyroom_ui.moc"
