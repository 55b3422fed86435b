#pragma once

#include <QString>

// One lesson of the lesson list.
struct LessonListItem
{
    QString texture; // the lesson's picture name, "1" to "25"; not shown by the row
    bool isLock = false;
    int score = 0;
};
