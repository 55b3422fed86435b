/*
 * Builds a lesson row's text and picks its background picture by name.
 */
#include "view/renderer/LessonListRenderer.h"

QString LessonListRenderer::rowText(int rowIndex, int score)
{
    // The padding is part of the text: row 0 with score 80 reads "Lesson 1" between 9 and 27
    // spaces, then "80점".
    QString text = QString(9, QLatin1Char(' ')) + QStringLiteral("Lesson ") +
                   QString::number(rowIndex + 1) + QString(27, QLatin1Char(' '));
    if (score != 0)
        text += QString::number(score) + QStringLiteral("점");
    return text;
}

QString LessonListRenderer::background(int rowIndex, bool selected)
{
    if (selected)
        return QStringLiteral("StListBG4_s");
    // Plain rows alternate: rows 0 and 2 give "MnListBG0", row 1 gives "MnListBG1".
    return QStringLiteral("MnListBG") + QString::number(rowIndex % 2);
}

QStringList LessonListRenderer::pictureNames()
{
    return {background(0, false), background(1, false), background(0, true)};
}
