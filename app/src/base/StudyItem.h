#pragma once

#include <QString>

// One parsed study text: head, translation and content.
struct StudyItem
{
    QString title;   // the headword
    QString pron;    // pronunciation without brackets; empty when the text has none
    QString trans;   // the Korean translation
    QString content; // nag: explanation "#" related words; sentence: the sentences
};
