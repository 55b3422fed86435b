#pragma once

#include "appdata/ProgressStatusItem.h"
#include "appdata/StudyData.h"

// Month 0 opened on the set of one day, as the study room leaves it: the
// month's sixteen rows, the day's with these items studied (a bit an item).
struct StudySet
{
    static void open(int day, int studied = 0)
    {
        StudyData::selectMonth(0);
        StudyData::selectSet(day, day % StudyData::SETS_PER_LESSON, 0);
        QList<ProgressStatusItem> progress;
        for (int d = 0; d < StudyData::DAYS_PER_MONTH; ++d)
            progress << ProgressStatusItem(d + 1, 0, d, d == day ? studied : 0, 0, 0);
        StudyData::setMonthRows(progress, StudyData::quizTblData());
    }
};
