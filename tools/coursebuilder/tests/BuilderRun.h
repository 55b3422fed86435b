#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Runs the real builder binary and makes small course sources for it.
struct BuilderRun
{
    int exitCode = -1; // -1: did not finish
    QString output;    // stdout and stderr

    static BuilderRun run(const QStringList &arguments, const QStringList &environment = {},
                          int timeoutMs = 60000);
};

struct CourseFixture
{
    QString dir; // the source folder: course/, settings/, ad/

    // Copies the real settings and promotion sources and, when withCourse,
    // the real course files.
    bool make(const QString &folder, bool withCourse);
    // A valid source row for a word index, as a JSON object.
    static QJsonObject row(int index);
    static QByteArray line(const QJsonObject &row);
    // Replaces the course with these lines (one file).
    bool writeCourse(const QList<QByteArray> &lines) const;
    bool writeFile(const QString &relativePath, const QByteArray &data) const;
    QString courseFile() const;
};
