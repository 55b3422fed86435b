#pragma once

#include <QString>

// Korean in its pronounced spelling, for a voice that reads letters as they
// are written: liaison, the h rules, final consonants reduced to the seven
// that are said, nasalisation, liquidisation, palatalisation and the common
// tensification cases of the standard pronunciation rules, plus a table of
// words the rules do not predict ("문법" is said 문뻡). Rules apply inside a
// word; between words only "-ㄹ 수", "-ㄹ 거" and the like tense.
class KoreanPronunciation
{
public:
    static QString pronounced(const QString &text);
};
