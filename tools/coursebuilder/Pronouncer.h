#pragma once

#include "CmuLexicon.h"
#include "CourseRow.h"

#include <QList>
#include <QString>

class SpeechTools;

// The pronunciation printed on a word's card: the source's own, or the CMU
// lexicon's in dictionary notation, or, for a word the lexicon lacks,
// espeak-ng's brought to the same notation.
class Pronouncer
{
public:
    // Reads the lexicon entries of the rows' words.
    bool init(const QList<CourseRow> &rows, const QString &lexiconPath, QString *error);

    // Lexicon, rules and espeak-ng's version: the pronunciations' input.
    QString signature(const SpeechTools &tools) const;

    // Whether the lexicon has the word (else espeak-ng is asked).
    bool inLexicon(const CourseRow &row) const;

    // May run espeak-ng (for the main stress of a word the lexicon stresses
    // twice, or for the whole word); safe from worker threads.
    bool make(const CourseRow &row, const SpeechTools &tools, QString *ipa, QString *error) const;

    // The translation's first sense is a verb ("증가하다, 늘리다").
    static bool isVerb(const QString &ko);

private:
    CmuLexicon _lexicon;
};
