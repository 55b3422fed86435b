#pragma once

#include "CourseRow.h"
#include "SourceProblem.h"
#include "WordRange.h"

#include <QJsonObject>
#include <QList>

// The course source: every *.jsonl file of the course folder, read in name
// order, one word a line. Every line is checked; the count check covers only
// the words being built.
class CourseSource
{
public:
    static constexpr int WORD_COUNT = 1000;

    // Reads and checks the folder; false when anything is wrong (see problems()).
    bool load(const QString &courseDir, const WordRange &range);

    const QList<CourseRow> &rows() const { return _rows; }
    const QList<SourceProblem> &problems() const { return _problems; }

    // Checks one line; on success fills row. Problems are appended.
    static bool parseLine(const QByteArray &line, const QString &file, int lineNo, CourseRow *row,
                          QList<SourceProblem> *problems);

    // Empty for valid UTF-8, else what is wrong and where ("byte 0xC7 at
    // column 12", columns in characters).
    static QString utf8Problem(const QByteArray &line);

private:
    // unplaced: lines that gave no row with a known word index, already
    // reported; a missing index is not reported again for them.
    void checkAcrossRows(const QList<CourseRow> &all, int unplaced, const QString &courseDir,
                         const WordRange &range);

    static QString partialCourseHint(const QList<int> &missing, QList<int> present,
                                     const WordRange &range);

    QList<CourseRow> _rows;
    QList<SourceProblem> _problems;
};
