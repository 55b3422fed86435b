#pragma once

#include <QString>
#include <QStringList>

// How a lesson row reads and looks.
class LessonListRenderer
{
public:
    static constexpr int ROW_WIDTH = 640;
    static constexpr int ROW_HEIGHT = 130;
    static constexpr int BACKGROUND_REPEAT = 32;

    static QString rowText(int rowIndex, int score);
    static QString background(int rowIndex, bool selected);
    // Every background a row can show.
    static QStringList pictureNames();
};
