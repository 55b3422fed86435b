#pragma once

#include <QDate>
#include <QList>

// The attendance record: every calendar day on which the app starts counts as
// attended; the last seven days give a grade of 1 to 5.
class AttendanceManager
{
public:
    static constexpr int WINDOW = 8; // 7 days ago .. today

    static inline bool isAttendanceToday = false;
    static inline QList<double> scores;
    static inline QList<double> dateTimeStamp;
    static inline QList<double> weekTimeStamp;
    static inline QList<double> weekExTimeStamp;

    // Records today and computes the scores; once a process start.
    static void init();
    // Back to before init(), as a fresh process has it.
    static void reset();
    // Sum of the scores of the seven days before today.
    static double getScore();
    static int getGrade();
    // The grade the stored record gives today, read only: the start uses it to
    // prepare the cat before the record is updated.
    static int storedGrade();

    // Local midnight of a calendar date, in ms since 1970.
    static double midnightOf(const QDate &date);
    static QDate today();

private:
    static QList<double> scoresOf(const QList<double> &week, const QList<double> &dates,
                                  const QList<double> &exDates);
    static int gradeOf(const QList<double> &dayScores);
};
