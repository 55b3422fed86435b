/*
 * Turns unordered database rows into fixed-size tables indexed by day or sequence. Both functions
 * work in two passes: the first copies usable rows into their places and marks them filled, the
 * second reports each gap and puts a fresh record there. The result is full length even when rows
 * holds nothing.
 */
#include "appdata/MonthRows.h"

#include "appdata/StudyData.h"

#include <QVariantMap>

QList<ProgressStatusItem> MonthRows::progress(const AppDB::Rows &rows, int month,
                                              const std::function<void(int day)> &missing)
{
    QList<ProgressStatusItem> table(StudyData::DAYS_PER_MONTH);
    QList<bool> filled(StudyData::DAYS_PER_MONTH, false);
    if (rows) {
        for (const QVariantMap &r : *rows) {
            const int day = r.value(QStringLiteral("day")).toInt();
            // The range check must come first, since it guards the index into filled. The first
            // row for a day wins: days 2, 0, 2, 16 fill places 2 and 0, and the second 2 and the
            // 16 are dropped.
            if (day < 0 || day >= StudyData::DAYS_PER_MONTH || filled.at(day))
                continue;
            filled[day] = true;
            table[day] = ProgressStatusItem(r.value(QStringLiteral("id")).toInt(),
                                            r.value(QStringLiteral("month")).toInt(), day,
                                            r.value(QStringLiteral("progress")).toInt(),
                                            r.value(QStringLiteral("repeat")).toInt(),
                                            r.value(QStringLiteral("pushtime")).toDouble());
        }
    }
    for (int day = 0; day < StudyData::DAYS_PER_MONTH; ++day) {
        if (filled.at(day))
            continue;
        // Called once for each gap, in ascending day order, and only after all rows are placed, so
        // a late row is not mistaken for a missing one.
        if (missing)
            missing(day);
        table[day] = ProgressStatusItem(day, month, day, 0, 0, 0);
    }
    return table;
}

QList<QuizStatusItem> MonthRows::quiz(const AppDB::Rows &rows, int month,
                                      const std::function<void(int sequence)> &missing)
{
    QList<QuizStatusItem> table(StudyData::SETS_PER_LESSON);
    QList<bool> filled(StudyData::SETS_PER_LESSON, false);
    if (rows) {
        for (const QVariantMap &r : *rows) {
            const int sequence = r.value(QStringLiteral("sequence")).toInt();
            if (sequence < 0 || sequence >= StudyData::SETS_PER_LESSON || filled.at(sequence))
                continue;
            filled[sequence] = true;
            table[sequence] = QuizStatusItem(r.value(QStringLiteral("id")).toInt(),
                                             r.value(QStringLiteral("month")).toInt(), sequence,
                                             r.value(QStringLiteral("score")).toInt());
        }
    }
    for (int sequence = 0; sequence < StudyData::SETS_PER_LESSON; ++sequence) {
        if (filled.at(sequence))
            continue;
        if (missing)
            missing(sequence);
        // A fresh quiz record has id 1 at every sequence, so the id does not tell such records
        // apart; sequence does.
        table[sequence] = QuizStatusItem(1, month, sequence, 0);
    }
    return table;
}
