#pragma once

#include "base/StudyItem.h"

#include <QString>

// How a nag or sentence text is cut into its fields. Pure, so that the server's
// dictionary page and the course builder's checks cut texts as the app does.
class StudyTextRules
{
public:
    static StudyItem extractStudyItem(const QString &text);
};
