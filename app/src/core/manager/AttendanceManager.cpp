#include "manager/AttendanceManager.h"

#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"

#include <QDateTime>

double AttendanceManager::midnightOf(const QDate &date)
{
    // Built from the calendar date, so month ends and daylight-saving days
    // give the right midnight; a midnight that a clock change skips becomes
    // the first valid time of that day.
    return double(QDateTime(date, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch());
}

QDate AttendanceManager::today()
{
    return QDateTime::fromMSecsSinceEpoch(qint64(AppSettings::nowTime()), Qt::LocalTime).date();
}

void AttendanceManager::init()
{
    const QDate day = today();
    const double todayStamp = midnightOf(day);
    weekTimeStamp.clear();
    for (int i = WINDOW - 1; i >= 0; --i)
        weekTimeStamp.append(midnightOf(day.addDays(-i)));

    if (!LocalSaveData::attendanceScores()) {
        // attendanceScores marks the record as made: one write with the week it belongs to.
        LocalSaveData::transaction([week = weekTimeStamp]() {
            LocalSaveData::setAttendanceScores(QList<double>(WINDOW, 0.5));
            LocalSaveData::setAttendanceDate(QList<double>(WINDOW, 0));
            LocalSaveData::setAttendanceExDate(week);
        });
        dateTimeStamp = QList<double>(WINDOW, 0);
    } else {
        const QList<double> *stored = LocalSaveData::attendanceDate();
        dateTimeStamp = stored ? *stored : QList<double>(WINDOW, 0);
    }
    const QList<double> *ex = LocalSaveData::attendanceExDate();
    weekExTimeStamp = ex ? *ex : QList<double>();

    if (dateTimeStamp.isEmpty() || dateTimeStamp.last() != todayStamp) {
        if (!dateTimeStamp.isEmpty())
            dateTimeStamp.removeFirst();
        dateTimeStamp.append(todayStamp);
        isAttendanceToday = true;
    }

    scores = scoresOf(weekTimeStamp, dateTimeStamp, weekExTimeStamp);
    LocalSaveData::setAttendanceDate(dateTimeStamp);
}

void AttendanceManager::reset()
{
    isAttendanceToday = false;
    scores.clear();
    dateTimeStamp.clear();
    weekTimeStamp.clear();
    weekExTimeStamp.clear();
}

QList<double> AttendanceManager::scoresOf(const QList<double> &week, const QList<double> &dates,
                                          const QList<double> &exDates)
{
    QList<double> result(WINDOW, 0);
    for (int i = 0; i < WINDOW && i < week.size(); ++i) {
        if (exDates.contains(week.at(i)))
            result[i] = 0.5;
    }
    for (double stamp : dates) {
        const int i = int(week.indexOf(stamp));
        if (stamp > 0 && i >= 0 && i < WINDOW)
            result[i] = 1;
    }
    return result;
}

int AttendanceManager::gradeOf(const QList<double> &dayScores)
{
    double sum = 0;
    for (int i = 0; i < WINDOW - 1 && i < dayScores.size(); ++i)
        sum += dayScores.at(i);
    if (sum > 6)
        return 5;
    if (sum > 4)
        return 4;
    if (sum > 3)
        return 3;
    if (sum > 1)
        return 2;
    return 1;
}

int AttendanceManager::storedGrade()
{
    // Today's own score does not count, so the stored days and the excused
    // ones of this week give the grade the start will show.
    const QDate day = today();
    QList<double> week;
    for (int i = WINDOW - 1; i >= 0; --i)
        week.append(midnightOf(day.addDays(-i)));
    if (!LocalSaveData::attendanceScores())
        return gradeOf(scoresOf(week, {}, week));
    const QList<double> *dates = LocalSaveData::attendanceDate();
    const QList<double> *ex = LocalSaveData::attendanceExDate();
    return gradeOf(scoresOf(week, dates ? *dates : QList<double>(), ex ? *ex : QList<double>()));
}

double AttendanceManager::getScore()
{
    double sum = 0;
    for (int i = 0; i < WINDOW - 1 && i < scores.size(); ++i)
        sum += scores.at(i);
    return sum;
}

int AttendanceManager::getGrade()
{
    return gradeOf(scores);
}
