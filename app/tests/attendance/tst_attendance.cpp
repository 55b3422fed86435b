/*
 * Replays app starts on chosen days and checks the attendance record, the scores and the grade
 * that come out of them. startOn() sets a fixed clock, reloads the saved data and initialises the
 * manager again, so a row of calls acts like a row of launches on one storage folder. The eight
 * scores run from seven days ago to today: 1 for an attended day, 0 for a missed one and 0.5 for a
 * day before the first start. Zone, clock, storage and manager are global state, so the zone has
 * to be chosen before a start, and each test gets a new folder.
 */
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "manager/AttendanceManager.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <memory>

namespace {

using Scores = QList<double>;

// Changing the variable is not enough: tzset() makes the C library read it again.
void useZone(const char *zone)
{
    qputenv("TZ", zone);
    tzset();
}

// One app start, as in a fresh process, on the given calendar day at a time of that day.
void startOn(const QDate &date, QTime at = QTime(12, 0))
{
    // Local time in the zone set last, so useZone() has to come before startOn().
    const double now = double(QDateTime(date, at, Qt::LocalTime).toMSecsSinceEpoch());
    // The lambda holds its own copy of the time, as the clock is still asked after this function
    // has returned.
    AppSettings::setClock([now] { return now; });
    // Closing and reopening makes the manager work from what was stored, not from what the last
    // start left in memory. The clock is already set by then, so init() runs on the given day.
    LocalSaveData::close();
    LocalSaveData::init();
    AttendanceManager::reset();
    AttendanceManager::init();
}

} // namespace

class TestAttendance : public QObject
{
    Q_OBJECT

private:
    // Deletes the folder along with the object.
    std::unique_ptr<QTemporaryDir> _dir;

private slots:
    // Runs before each test and each data row. The zone is set again because scores() changes it.
    void init()
    {
        useZone("Asia/Seoul");
        _dir = std::make_unique<QTemporaryDir>();
        AppSettings::setStorageRoot(_dir->path());
        LocalSaveData::close();
    }
    void cleanup()
    {
        AppSettings::setClock(nullptr);
        // The storage lies in the folder, so it is closed before the folder is deleted.
        LocalSaveData::close();
        _dir.reset();
    }

    void scores_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QList<QDate>>("starts");
        QTest::addColumn<Scores>("scores");
        QTest::addColumn<int>("grade");

        const QDate d0(2026, 3, 10);
        // A run of consecutive days, the first one included.
        auto days = [](QDate from, int count) {
            QList<QDate> list;
            for (int i = 0; i < count; ++i)
                list << from.addDays(i);
            return list;
        };
        // Today's 1 is not part of the sum that is graded: seven times 0.5 makes 3.5, grade 3.
        QTest::addRow("first run") << "Asia/Seoul" << QList<QDate>{d0}
                                   << Scores{0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 1} << 3;
        QTest::addRow("second day")
            << "Asia/Seoul" << days(d0, 2) << Scores{0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 1, 1} << 3;
        // Today is d0 + 6, so the window opens at d0 - 1, the one day left from before the first
        // start: 0.5 + 6 = 6.5, grade 5.
        QTest::addRow("seventh day in a row")
            << "Asia/Seoul" << days(d0, 7) << Scores{0.5, 1, 1, 1, 1, 1, 1, 1} << 5;
        QTest::addRow("eighth day in a row")
            << "Asia/Seoul" << days(d0, 8) << Scores{1, 1, 1, 1, 1, 1, 1, 1} << 5;
        // Attended up to d0 + 9 and again on d0 + 13. The window from d0 + 6 holds four attended
        // days, then three missed ones, then today: 4, grade 3.
        QTest::addRow("three skipped days past the first week")
            << "Asia/Seoul" << (days(d0, 10) << d0.addDays(13)) << Scores{1, 1, 1, 1, 0, 0, 0, 1}
            << 3;
        QTest::addRow("long absence") << "Asia/Seoul" << QList<QDate>{d0, d0.addDays(20)}
                                      << Scores{0, 0, 0, 0, 0, 0, 0, 1} << 1;
        // Jan 26..Feb 2: the 26th and 27th lie in the first week, the 28th was attended.
        QTest::addRow("month boundary")
            << "Asia/Seoul" << QList<QDate>{QDate(2026, 1, 28), QDate(2026, 2, 2)}
            << Scores{0.5, 0.5, 1, 0, 0, 0, 0, 1} << 2;
        // Window 26 December to 2 January: three days before the first start and four attended
        // ones make 1.5 + 4 = 5.5, grade 4.
        QTest::addRow("year end") << "Asia/Seoul" << days(QDate(2026, 12, 29), 5)
                                  << Scores{0.5, 0.5, 0.5, 1, 1, 1, 1, 1} << 4;
        // Clocks go forward on 29 March and back on 25 October in Berlin.
        QTest::addRow("spring clock change") << "Europe/Berlin" << days(QDate(2026, 3, 26), 6)
                                             << Scores{0.5, 0.5, 1, 1, 1, 1, 1, 1} << 4;
        QTest::addRow("autumn clock change") << "Europe/Berlin" << days(QDate(2026, 10, 22), 8)
                                             << Scores{1, 1, 1, 1, 1, 1, 1, 1} << 5;
        // Santiago skips the midnight itself when its clocks go forward (6 Sep 2026).
        QTest::addRow("midnight skipped by the clock change")
            << "America/Santiago" << days(QDate(2026, 9, 3), 6)
            << Scores{0.5, 0.5, 1, 1, 1, 1, 1, 1} << 4;
    }
    void scores()
    {
        QFETCH(QString, zone);
        QFETCH(QList<QDate>, starts);
        QFETCH(Scores, scores);
        QFETCH(int, grade);
        useZone(qPrintable(zone));
        // Every start is replayed in order on the same storage; the checks look at the state after
        // the last one.
        for (const QDate &day : starts)
            startOn(day);
        QCOMPARE(AttendanceManager::scores, scores);
        QCOMPARE(AttendanceManager::getGrade(), grade);
        QVERIFY(AttendanceManager::isAttendanceToday);
        // The window is eight distinct, ascending midnights.
        const Scores &week = AttendanceManager::weekTimeStamp;
        // Days with a clock change last 23 or 25 hours, so steps of a fixed 24 hours would miss
        // some midnights or hit one day twice.
        for (int i = 1; i < week.size(); ++i)
            QVERIFY(week.at(i) > week.at(i - 1));
        // The record keeps to eight entries however many starts came before, with today last.
        QCOMPARE(LocalSaveData::attendanceDate()->size(), 8);
        QCOMPARE(LocalSaveData::attendanceDate()->last(), week.last());
    }

    void firstRunWritesTheRecordOnce()
    {
        const QDate d0(2026, 5, 4);
        startOn(d0);
        QCOMPARE(*LocalSaveData::attendanceScores(), Scores(8, 0.5));
        const Scores firstWeek = *LocalSaveData::attendanceExDate();
        QCOMPARE(firstWeek.last(), AttendanceManager::midnightOf(d0));
        QCOMPARE(firstWeek.first(), AttendanceManager::midnightOf(d0.addDays(-7)));
        // The seven days before today at 0.5 each; today is left out.
        QCOMPARE(AttendanceManager::getScore(), 3.5);
        startOn(d0.addDays(3));
        // The first week decides which days count 0.5 later on, so another start must not move it.
        QCOMPARE(*LocalSaveData::attendanceExDate(), firstWeek);
    }

    void secondStartOnOneDayChangesNothing()
    {
        const QDate d0(2026, 5, 4);
        startOn(d0, QTime(8, 0));
        // Only 16 hours and 5 minutes after the first start, yet a new day: the calendar date
        // counts, not the time passed.
        startOn(d0.addDays(1), QTime(0, 5));
        const Scores record = *LocalSaveData::attendanceDate();
        const Scores scoresBefore = AttendanceManager::scores;
        // The same date, nearly 24 hours later.
        startOn(d0.addDays(1), QTime(23, 55));
        QVERIFY(!AttendanceManager::isAttendanceToday);
        QCOMPARE(*LocalSaveData::attendanceDate(), record);
        QCOMPARE(AttendanceManager::scores, scoresBefore);
    }

    void gradeThresholds_data()
    {
        QTest::addColumn<Scores>("scores");
        QTest::addColumn<int>("grade");
        // The row names give the sum of the first seven scores, without today's 1. The rows sit
        // around the limits: 6.5 still earns 5 while 6 gives 4, and 4 earns 3 while 3 gives 2.
        QTest::addRow("7") << Scores(8, 1) << 5;
        QTest::addRow("6.5") << Scores{0.5, 1, 1, 1, 1, 1, 1, 1} << 5;
        QTest::addRow("6") << Scores{0, 1, 1, 1, 1, 1, 1, 1} << 4;
        QTest::addRow("4") << Scores{0, 0, 0, 1, 1, 1, 1, 1} << 3;
        QTest::addRow("3") << Scores{0, 0, 0, 0, 1, 1, 1, 1} << 2;
        QTest::addRow("1") << Scores{0, 0, 0, 0, 0, 0, 1, 1} << 1;
        QTest::addRow("0") << Scores{0, 0, 0, 0, 0, 0, 0, 1} << 1;
    }
    void gradeThresholds()
    {
        QFETCH(Scores, scores);
        QFETCH(int, grade);
        // Set directly, without an app start, so the grade has to follow from the scores alone.
        AttendanceManager::scores = scores;
        QCOMPARE(AttendanceManager::getGrade(), grade);
    }
};

QTEST_GUILESS_MAIN(TestAttendance)
#include "tst_attendance.moc"
