/*
 * Tests the study room screen directly, with no window, on a temporary database, a fixed clock and
 * a fake platform. A test usually writes progress or quiz rows through the database, creates a
 * StudyRoomScreen, calls initialize and reads back its set items, notice, page and test button.
 * Presses are checked through the navigate signal, the fake's records and the stored rows.
 * Settings, study data, attendance and pop-ups are process-wide, so init resets them and cleanup
 * takes everything down in a fixed order.
 */
#include "Root.h"
#include "appdata/AppDB.h"
#include "appdata/AppEvents.h"
#include "appdata/AppSettings.h"
#include "appdata/CacheSaveData.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "manager/AttendanceManager.h"
#include "platform/api/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "view/container/PopUpManager.h"
#include "view/renderer/SetItem.h"
#include "view/screens/MainScreen.h"
#include "view/screens/StudyRoomScreen.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// All times are milliseconds, and the clock given to AppSettings returns this value, so review
// times written as NOW plus or minus an offset stay exact.
constexpr double NOW = 1766448000000.0;
constexpr double MINUTE = 60000;
constexpr double HOUR = 60 * MINUTE;
constexpr double DAY = 24 * HOUR;

// The position counts across all pages, four sets to a page, placeholder pages included. It must
// be within the list; an object of another type gives null.
SetItem *setAt(const StudyRoomScreen &room, int position)
{
    return qobject_cast<SetItem *>(room.setItems().at(position));
}

} // namespace

class TestStudyRoom : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> _dir;
    // Root is handed a plain pointer to this database, so it has to stay alive until cleanup has
    // cleared that pointer.
    std::unique_ptr<AppDB> _db;
    std::unique_ptr<Root> _root;
    std::unique_ptr<MainScreen> _nav;
    // Records toasts, exit codes and screen-awake calls, so tests can check them without a real
    // device.
    FakePlatform _fake;

    QVariantMap progressRow(int month, int day)
    {
        QVariantMap row;
        // The result is copied out inside the callback and returned right after, so this relies on
        // the callback running before the call returns. The row must exist, since first() is taken
        // unchecked.
        _db->selectDataAtDay(AppDB::PROGRESS_TABLE, month, day,
                             [&](const AppDB::Rows &rows) { row = rows->first(); });
        return row;
    }
    int count(const QString &table)
    {
        int n = 0;
        _db->selectAllData(table,
                           [&](const AppDB::Rows &rows) { n = rows ? int(rows->size()) : 0; });
        return n;
    }
    // Creates the month's rows the way a first visit does, then sets one.
    void seed(int month, int day, int progress, int repeat, double pushtime)
    {
        // Four lessons make a month, so month 1 starts at lesson 4. initData has to run first,
        // because the update changes a row that must already be there. The selected lesson stays
        // changed, so callers select their own afterwards.
        StudyData::selectLesson(month * 4);
        StudyRoomScreen room;
        room.initData();
        _db->updateProgressData(month, day, progress, repeat, pushtime);
    }

private slots:
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        // The storage root must point to the new folder before the settings store and the database
        // are opened, so that each test starts with empty ones.
        AppSettings::setStorageRoot(_dir->path());
        AppSettings::setClock([] { return NOW; });
        AppSettings::height = 1138;
        LocalSaveData::close();
        LocalSaveData::init();
        StudyData::reset();
        CacheSaveData::reset();
        AttendanceManager::scores = QList<double>(8, 1);
        // While this is true, initialize opens the attendance card, which would add a pop-up to
        // the tests that count them.
        AttendanceManager::isAttendanceToday = false;
        _fake = FakePlatform::install();
        _db = std::make_unique<AppDB>();
        _root = std::make_unique<Root>(nullptr);
        // The database is set before any screen is created, since the screens' rows come from it.
        Root::setAppDB(_db.get());
        _nav = std::make_unique<MainScreen>();
        StudyData::selectLesson(0);
    }
    void cleanup()
    {
        PopUpManager::instance()->removeAll();
        // Deferred deletes normally wait for an event loop. Sending them here finishes them while
        // the navigator, Root and the database still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CacheSaveData::reset();
        _nav.reset();
        // Root lets go of the pointer before the database is destroyed below.
        Root::setAppDB(nullptr);
        _root.reset();
        _db.reset();
        Platform::reset();
        // The store is closed before the temporary folder that holds it is removed at the end.
        LocalSaveData::close();
        AppSettings::setClock(nullptr);
        _dir.reset();
    }

    void firstStart()
    {
        StudyRoomScreen room;
        room.initialize();
        QCOMPARE(count(AppDB::QUIZ_TABLE), 4);
        // Month 0: four real lessons and the next month's placeholder page.
        QCOMPARE(room.setItems().size(), 20);
        // Items 0 to 15 are the month's real sets; 16 to 19 belong to the placeholder page.
        for (int i = 0; i < 16; ++i)
            QCOMPARE(setAt(room, i)->statusCode(), 0);
        // With nothing opened yet, the first set glows as the place to begin and the guidance text
        // is shown. Once isShowInfo is true, neither applies.
        QVERIFY(setAt(room, 0)->glow());
        QVERIFY(!setAt(room, 1)->glow());
        QCOMPARE(room.noticeText(), StudyRoomScreen::GUIDANCE);
        QCOMPARE(room.lessonLabel(), QStringLiteral("Lesson 1"));
        QCOMPARE(room.currentPage(), 0);
        QCOMPARE(room.testButtonName(), StudyRoomScreen::NOT_READY);
        QCOMPARE(room.testButtonPicture(), QStringLiteral("btnTest_l"));
        QSignalSpy sent(&room, &BaseScreen::navigate);
        room.pressTest();
        QCOMPARE(_fake.toast->texts, QStringList{"먼저 학습을 완료해주세요."});
        QCOMPARE(sent.count(), 0);
        // A second visit adds no rows.
        StudyRoomScreen again;
        again.initialize();
        QCOMPARE(count(AppDB::QUIZ_TABLE), 4);
    }

    void statusesAndCountdowns_data()
    {
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<double>("pushtime");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picture");
        QTest::addRow("not studied") << 300 << 0 << 0.0 << 0 << "미학습"
                                     << "btnStudy1_n";
        // A finished pass without a review time counts as studied, status 1. The 300 in the row
        // above with repeat 0 counts as not studied.
        QTest::addRow("studied, no review time") << 1023 << 1 << 0.0 << 1 << "학 습"
                                                 << "btnStudy2_n";
        QTest::addRow("booked in 2 h 5 min")
            << 1023 << 1 << NOW + 2 * HOUR + 5 * MINUTE << 2 << "02:05"
            << "btnStudy3_n";
        QTest::addRow("booked in 36 h") << 1023 << 1 << NOW + 36 * HOUR << 2 << "2일"
                                        << "btnStudy3_n";
        QTest::addRow("booked in just under 3 days")
            << 1023 << 1 << NOW + 3 * DAY - MINUTE << 2 << "3일"
            << "btnStudy3_n";
        // The border between the two forms: up to and including 24 hours the text is hours and
        // minutes, beyond that whole days rounded up. So 36 hours gives 2 days and a minute short
        // of three days gives 3.
        QTest::addRow("booked exactly a day ahead") << 1023 << 1 << NOW + DAY << 2 << "24:00"
                                                    << "btnStudy3_n";
        QTest::addRow("due") << 1023 << 1 << NOW - 1000 << 3 << "복 습"
                             << "btnStudy4_n";
        // No review time, but the repeat count shows an earlier pass and the bits are not full, so
        // the set is shown as due rather than as not studied.
        QTest::addRow("being restudied") << 200 << 2 << 0.0 << 3 << "복 습"
                                         << "btnStudy4_n";
        // A review time that has passed is due whatever the repeat count.
        QTest::addRow("booked without a finished pass, passed")
            << 1023 << 0 << NOW - MINUTE << 3 << "복 습"
            << "btnStudy4_n";
        QTest::addRow("booked mid-pass, passed long ago")
            << 500 << 0 << NOW - 5 * DAY << 3 << "복 습"
            << "btnStudy4_n";
        QTest::addRow("booked without a finished pass, ahead")
            << 1023 << 0 << NOW + HOUR << 2 << "01:00"
            << "btnStudy3_n";
    }
    void statusesAndCountdowns()
    {
        QFETCH(int, progress);
        QFETCH(int, repeat);
        QFETCH(double, pushtime);
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(QString, picture);
        // Marks the learner as no longer new. Otherwise the first-start guidance and glow would
        // mix with what is checked here.
        LocalSaveData::setIsShowInfo(true);
        seed(0, 2, progress, repeat, pushtime);
        StudyData::selectLesson(0);
        StudyRoomScreen room;
        room.initialize();
        SetItem *item = setAt(room, 2);
        QCOMPARE(item->statusCode(), status);
        QCOMPARE(item->statusText(), text);
        QCOMPARE(item->picture(), picture);
        // The text is drawn only for a booked set, where it is a countdown; only a due set glows.
        QCOMPARE(item->statusTextVisible(), status == 2);
        QCOMPARE(item->glow(), status == 3);
        QCOMPARE(item->title(), QStringLiteral(" Set 3"));
    }

    void rowsArePlacedByTheirDay()
    {
        // Rows stored out of order (a migrated or repaired database): each set
        // still shows its own day's row.
        LocalSaveData::setIsShowInfo(true);
        // Inserted backwards, day 2 is the fourteenth row and day 13 the third. Placing rows by
        // their position would swap exactly these two, which is why they get different statuses
        // below.
        for (int day = 15; day >= 0; --day)
            _db->insertProgressData(0, day);
        _db->updateProgressData(0, 2, 1023, 1, 0);
        _db->updateProgressData(0, 13, 1023, 1, NOW - HOUR);
        StudyData::selectLesson(0);
        StudyRoomScreen room;
        room.initialize();
        for (int day = 0; day < 16; ++day) {
            const int expected = day == 2 ? 1 : day == 13 ? 3 : 0;
            QCOMPARE(setAt(room, day)->statusCode(), expected);
            QCOMPARE(StudyData::progressTblData().at(day).day, day);
        }
    }

    void countdownNeverNegative_data()
    {
        QTest::addColumn<double>("left");
        QTest::addColumn<QString>("text");
        QTest::addRow("one minute") << double(MINUTE) << "00:01";
        QTest::addRow("just passed") << -1000.0 << "00:00";
        QTest::addRow("passed five days ago") << -5.0 * DAY << "00:00";
    }
    void countdownNeverNegative()
    {
        QFETCH(double, left);
        QFETCH(QString, text);
        // The first argument is the review time and the second the current time. A difference
        // below zero is shown as 00:00, whether a second or five days have passed.
        QCOMPARE(SetItem::timeLeftText(NOW + left, NOW), text);
    }

    void dueSetIsResetWhenOpened()
    {
        LocalSaveData::setIsShowInfo(true);
        seed(1, 5, 1023, 2, NOW - HOUR);
        StudyData::selectLesson(5); // month 1, days 4 to 7
        StudyRoomScreen room;
        room.initialize();
        QCOMPARE(room.currentPage(), 2); // placeholder page, lesson 4, lesson 5
        // Position 9: four placeholders, four sets of lesson 4, then the second set of lesson 5,
        // which is day 5.
        SetItem *item = setAt(room, 4 + 4 + 1);
        QCOMPARE(item->statusCode(), 3);
        QSignalSpy sent(&room, &BaseScreen::navigate);
        room.pressSet(item);
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.first().at(0).toString(), MainScreen::STUDY_LIST_SCREEN);
        // Left: coming to the front no longer reaches the room (false: no connection).
        QVERIFY(!QObject::disconnect(AppEvents::instance(), &AppEvents::activated, &room, nullptr));
        QCOMPARE(StudyData::currentDay(), 5);
        QCOMPARE(StudyData::currentSet(), 1);
        QCOMPARE(StudyData::currentPushTime(), NOW - HOUR); // the list knows a review runs
        // Opening a due set clears its bits and review time but keeps the repeat count of 2. That
        // count is what still marks it as being restudied when the room is next drawn.
        const QVariantMap row = progressRow(1, 5);
        QCOMPARE(row.value("progress").toInt(), 0);
        QCOMPARE(row.value("pushtime").toDouble(), 0.0);
        QCOMPARE(row.value("repeat").toInt(), 2);
    }

    void openingASetMarksTheLearner()
    {
        StudyRoomScreen room;
        room.initialize();
        QVERIFY(!LocalSaveData::isShowInfo());
        room.pressSet(setAt(room, 1));
        QVERIFY(LocalSaveData::isShowInfo());
        QCOMPARE(progressRow(0, 1).value("progress").toInt(), 0);
        // Placeholders do nothing.
        QSignalSpy sent(&room, &BaseScreen::navigate);
        room.pressSet(setAt(room, 17));
        QCOMPARE(sent.count(), 0);
    }

    void reviewNotice_data()
    {
        QTest::addColumn<QList<QVariantList>>("rows"); // month, day, progress, repeat, pushtime
        QTest::addColumn<QString>("notice");
        // Day 9 passed a day ago and day 6 an hour ago, so day 9 wins. 9 / 4 = 2 and 9 % 4 = 1,
        // shown counting from one as Lesson 3, Set 2.
        QTest::addRow("earliest passed review time")
            << QList<QVariantList>{{0, 6, 1023, 1, NOW - HOUR},
                                   {0, 9, 1023, 1, NOW - DAY},
                                   {0, 3, 500, 1, 0.0}}
            << "Lesson 3 - Set 2 복습해주세요.";
        // Day 6 is still ahead, so the unfinished repeats are used, and the lowest day wins: day 3
        // before day 13, although 13 has the higher repeat count. Day 3 is Lesson 1, Set 4.
        QTest::addRow("restudied set when no time passed")
            << QList<QVariantList>{{0, 6, 1023, 1, NOW + HOUR},
                                   {0, 13, 500, 2, 0.0},
                                   {0, 3, 500, 1, 0.0}}
            << "Lesson 1 - Set 4 복습해주세요.";
        QTest::addRow("nothing to review keeps the text")
            << QList<QVariantList>{{0, 6, 1023, 1, NOW + HOUR}} << "";
    }
    void reviewNotice()
    {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(QString, notice);
        LocalSaveData::setIsShowInfo(true);
        // This room only creates the month's rows. The one that is checked is made after the
        // updates, so it reads them from the start.
        StudyRoomScreen first;
        first.initData();
        for (const QVariantList &r : rows)
            _db->updateProgressData(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt(),
                                    r[4].toDouble());
        StudyRoomScreen room;
        room.initialize();
        QCOMPARE(room.noticeText(), notice);
    }

    void pagingIntoTheNeighbouringMonth()
    {
        StudyData::selectLesson(4);
        StudyRoomScreen room;
        room.initialize();
        QCOMPARE(room.mCurrentMonth(), 1);
        QCOMPARE(room.currentPage(), 1);
        // Six pages of four: the previous month's placeholder, lessons 4 to 7, and the next
        // month's placeholder.
        QCOMPARE(room.setItems().size(), 24);
        QCOMPARE(setAt(room, 0)->opacity(), 0.4);
        QCOMPARE(setAt(room, 20)->opacity(), 0.3);
        QSignalSpy scroll(&room, &StudyRoomScreen::scrollRequested);
        // Only asks for a scroll to page 0; lesson and month change when scrollCompleted reports
        // the arrival.
        room.pagePrevious();
        QCOMPARE(scroll.first().at(0).toInt(), 0);
        room.scrollCompleted(0);
        QCOMPARE(StudyData::currentLesson(), 3);
        QCOMPARE(room.mCurrentMonth(), 0);
        QCOMPARE(StudyData::currentMonth(), 0);
        // Landing on the front placeholder moves to the last lesson of month 0. That month has no
        // front placeholder, so lesson 3 is page 3, and its first day is 3 * 4 = 12.
        QCOMPARE(room.currentPage(), 3);
        QCOMPARE(room.lessonLabel(), QStringLiteral("Lesson 4"));
        QCOMPARE(StudyData::mPlusDay(), 12);
        // Paging never writes the lesson to the store.
        QCOMPARE(LocalSaveData::latestStudyLesson(), 0);
    }

    void lastMonthHoldsOneLesson()
    {
        StudyData::selectLesson(24);
        StudyRoomScreen room;
        room.initialize();
        QCOMPARE(room.mCurrentMonth(), 6);
        // Lesson 24 is the only one in month 6, so there are two pages: the previous month's
        // placeholder and the lesson. No page follows, and pageNext therefore asks for no scroll.
        QCOMPARE(room.setItems().size(), 8);
        QCOMPARE(room.currentPage(), 1);
        QCOMPARE(room.arrAvailTest().size(), 1);
        QSignalSpy scroll(&room, &StudyRoomScreen::scrollRequested);
        room.pageNext();
        QCOMPARE(scroll.count(), 0);
        room.pagePrevious();
        QCOMPARE(scroll.count(), 1);
    }

    void scoredQuizShowsItsScore()
    {
        StudyRoomScreen first;
        first.initData();
        // The quiz row must exist before a score can be set, which is why another room has called
        // initData first.
        _db->updateQuizData(0, 0, 85);
        StudyRoomScreen room;
        room.initialize();
        QCOMPARE(room.testButtonName(), StudyRoomScreen::READY);
        QCOMPARE(room.testButtonPicture(), QStringLiteral("btnTest1_n"));
        QCOMPARE(room.testButtonLabel(), QStringLiteral("85점"));
        QSignalSpy sent(&room, &BaseScreen::navigate);
        StudyData::selectLesson(0);
        room.pressTest();
        QCOMPARE(sent.first().at(0).toString(), MainScreen::QUIZ_SCREEN);
        QCOMPARE(StudyData::currentQuiz(), 0);
    }

    void lessonReadyForItsQuiz()
    {
        StudyRoomScreen first;
        first.initData();
        for (int day = 4; day < 8; ++day)
            _db->updateProgressData(0, day, day == 4 ? 1023 : 7, 0, 0);
        StudyData::selectLesson(1);
        StudyRoomScreen room;
        room.initialize();
        // Started sets count: none of lesson 2's four sets has status 0? Only day 4 does not.
        QCOMPARE(room.arrAvailTest().at(1), false);
        // Days 5, 6 and 7 now have statuses 1, 2 and 3: studied, booked and due. Day 4 is left as
        // it was, so full bits are enough for it even with repeat 0.
        _db->updateProgressData(0, 5, 1023, 1, 0);
        _db->updateProgressData(0, 6, 1023, 1, NOW + DAY);
        _db->updateProgressData(0, 7, 1023, 1, NOW - DAY);
        // The same room reads the rows again; the earlier answer is not kept.
        room.initData();
        QCOMPARE(room.arrAvailTest().at(1), true);
        QCOMPARE(room.testButtonPicture(), QStringLiteral("btnTest0_n"));
    }

    void myList()
    {
        StudyRoomScreen room;
        room.initialize();
        QSignalSpy sent(&room, &BaseScreen::navigate);
        room.pressMyList();
        QCOMPARE(_fake.toast->texts, QStringList{"등록된 단어가 없습니다."});
        QCOMPARE(sent.count(), 0);
        _db->insertFavorData(12);
        _db->insertFavorData(7);
        // The favourites are read at each press, so words added after initialize are found. They
        // keep the order they were added in, 12 before 7.
        room.pressMyList();
        QCOMPARE(sent.first().at(0).toString(), MainScreen::FAVOR_LIST_SCREEN);
        QVERIFY(CacheSaveData::isFavorList());
        QCOMPARE(StudyData::favorIdxWords(), (QList<int>{12, 7}));
    }

    void backTwiceQuits()
    {
        StudyRoomScreen room;
        room.initialize();
        room.backKey();
        QVERIFY(room.isShowExitPopUp());
        QCOMPARE(PopUpManager::instance()->count(), 1);
        QCOMPARE(PopUpManager::instance()->top()->property("content").toString(),
                 QStringLiteral("앱을 종료하시겠습니까?"));
        QVERIFY(_fake.appExit->exitCodes.isEmpty());
        // The second back is taken as a yes while the exit question is open: it closes the
        // question and quits with code 0.
        room.backKey();
        QCOMPARE(PopUpManager::instance()->count(), 0);
        QCOMPARE(_fake.appExit->exitCodes, QList<int>{0});
    }

    void backClosesOtherPopUpsOnly()
    {
        AttendanceManager::isAttendanceToday = true;
        StudyRoomScreen room;
        room.initialize();
        QCOMPARE(PopUpManager::instance()->count(), 1); // the attendance card
        // Showing the card clears the flag, so another visit to the room does not show it again.
        QVERIFY(!AttendanceManager::isAttendanceToday);
        room.backKey();
        QCOMPARE(PopUpManager::instance()->count(), 0);
        QVERIFY(_fake.appExit->exitCodes.isEmpty());
        // The exit question's no button clears the flag.
        room.backKey();
        auto *question = PopUpManager::instance()->top();
        // The button's handler is called by name through the meta-object, so pressNo must stay
        // invokable under that name.
        QVERIFY(QMetaObject::invokeMethod(question, "pressNo"));
        QVERIFY(!room.isShowExitPopUp());
        QVERIFY(_fake.appExit->exitCodes.isEmpty());
    }

    void updateNoticeOnceAfterAnUpdate()
    {
        LocalSaveData::setIsShowInfo(true);
        CacheSaveData::setShowUpdateInfo(true);
        StudyRoomScreen room;
        room.initialize();
        // The cached flag is used up by showing the notice, while a stored flag records that it
        // was shown. The same step turns on the keep-awake setting and passes it to the platform.
        QVERIFY(!CacheSaveData::showUpdateInfo());
        QVERIFY(LocalSaveData::isShowUpdateInfo());
        QVERIFY(LocalSaveData::enableWakeScreen());
        QVERIFY(_fake.screenAwake->calls.contains(true));
        QCOMPARE(PopUpManager::instance()->top()->property("title").toString(),
                 QStringLiteral("업데이트 내용"));
    }

    void activationRefreshesWhileOnShow()
    {
        _nav->initialize();
        // The refresh depends on the study room being the navigator's current screen, so it is
        // dispatched before the room is made.
        _nav->dispatch(MainScreen::STUDY_ROOM_SCREEN);
        LocalSaveData::setIsShowInfo(true);
        StudyRoomScreen room;
        room.initialize();
        // Written after initialize, so the new status can only come from the activation that
        // follows.
        _db->updateProgressData(0, 1, 1023, 1, NOW - HOUR);
        AppEvents::instance()->announceActivated();
        QCOMPARE(setAt(room, 1)->statusCode(), 3);
        QCOMPARE(room.noticeText(), QStringLiteral("Lesson 1 - Set 2 복습해주세요."));
        room.pressSettings();
        // Left: a later activation redraws nothing.
        _db->updateProgressData(0, 1, 0, 0, 0);
        AppEvents::instance()->announceActivated();
        // The stored row is back to zero by now. The item still showing 3 proves that the room did
        // not read it after being left.
        QCOMPARE(setAt(room, 1)->statusCode(), 3);
    }
};

// Runs the tests with a core application only, with no GUI, so nothing here may need a window.
QTEST_GUILESS_MAIN(TestStudyRoom)
#include "tst_studyroom.moc"
