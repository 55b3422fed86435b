#pragma once

#include "CourseRow.h"

#include <QString>

// The nag and sentence texts of a word in the layout the app cuts: line 1 the
// headword and "[pronunciation]", an empty line, the translation, an empty
// line, the content. No line feed after the content: the app takes the last
// related word and the last sentence up to the end of the file.
class StudyTextComposer
{
public:
    // "word [pron]", or the bare word without a pronunciation.
    static QString headLine(const QString &word, const QString &pron);
    // The explanation, "#", the related words joined by ",".
    static QString nagContent(const CourseRow &row);
    // Each English sentence followed by its Korean translation on the next line.
    static QString sentenceContent(const CourseRow &row);

    static QString nagText(const CourseRow &row, const QString &pron);
    static QString sentenceText(const CourseRow &row, const QString &pron);

    // What the English voice reads for the sentences: one after the other
    // (the explanation's runs are SpeechRuns).
    static QString sentenceSpeech(const CourseRow &row);

private:
    static QString layout(const QString &head, const QString &trans, const QString &content);
};
