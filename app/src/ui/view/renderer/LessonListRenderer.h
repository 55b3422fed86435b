#pragma once

#include <QString>
#include <QStringList>

// How a lesson row reads and looks.
class LessonListRenderer
{
public:
    static QString rowText(int rowIndex, int score);
    static QString background(int rowIndex, bool selected);
    // Every background a row can show.
    static QStringList pictureNames();
};
