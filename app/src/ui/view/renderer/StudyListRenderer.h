#pragma once

#include <QString>

// How a study list row reads and looks: its pronunciation label and its
// background picture by mode and state.
class StudyListRenderer
{
public:
    static constexpr int FADE_IN_MS = 500;

    // "[pron]", or empty for an item without a pronunciation.
    static QString pronLabel(const QString &pron);
    // position counts from 0; selection is the multiple-selection mode.
    static QString background(bool selection, int position, bool isComplete, bool selected);
};
