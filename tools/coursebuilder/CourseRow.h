#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One word of the course source, as read from its JSON line.
struct CourseExample
{
    QString en;
    QString ko;
};

struct CourseRow
{
    int index = -1;
    int lesson = 0;
    QString word;
    QString ko;
    QString pron; // empty: the builder asks the synthesiser
    QString explain;
    QStringList related;
    QList<CourseExample> examples;

    QString file; // where the row was read, for messages
    int line = 0;
};
