#pragma once

#include <QString>

// Dictionaries print the stress mark at the start of the stressed syllable
// ("həˈloʊ"); espeak-ng puts it just before the vowel ("həlˈoʊ"). This moves
// each mark back over the consonants that can begin an English syllable.
class StressMarks
{
public:
    static QString toSyllableStart(const QString &ipa);
};
