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

private:
    void checkAcrossRows(const QList<CourseRow> &all, const QString &courseDir,
                         const WordRange &range);

    QList<CourseRow> _rows;
    QList<SourceProblem> _problems;
};
