/*
 * Builds the label and background picture name of a study list row from its arguments alone,
 * holding no state.
 */
#include "view/renderer/StudyListRenderer.h"

QString StudyListRenderer::pronLabel(const QString &pron)
{
    return pron.isEmpty() ? QString() : QStringLiteral("[") + pron + QStringLiteral("]");
}

QString StudyListRenderer::background(bool selection, int position, bool isComplete, bool selected)
{
    // Parity alternates the pictures. Outside selection mode a studied row 3 gets StListBG1_s. In
    // selection mode an unselected, unstudied row 3 gets StListBG_Empty_1, while selected or
    // studied rows look the same on both parities.
    const QString parity = QString::number(position % 2);
    if (!selection)
        return QStringLiteral("StListBG") + parity +
               (isComplete ? QStringLiteral("_s") : QStringLiteral("_n"));
    if (selected)
        return QStringLiteral("StListBG4_s");
    return isComplete ? QStringLiteral("StListBG_Full")
                      : QStringLiteral("StListBG_Empty_") + parity;
}
