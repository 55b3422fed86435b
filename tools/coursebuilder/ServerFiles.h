#pragma once

#include "SourceProblem.h"

#include <QByteArray>
#include <QList>
#include <QString>

class BuildState;

// The control files of the content server: the remote settings file and the
// promotion file with its picture. The promotion file's "{{BASE_URL}}" is
// replaced by the server's base URL.
class ServerFiles
{
public:
    static inline const QString BASE_URL_MARK = QStringLiteral("{{BASE_URL}}");
    static constexpr int PICTURE_WIDTH = 510;

    // Reads and checks the sources under sourceDir (settings/, ad/); problems
    // are appended.
    bool prepare(const QString &sourceDir, const QString &baseUrl, QList<SourceProblem> *problems);

    struct Counts
    {
        int made = 0;
        int kept = 0;
    };
    // Writes what changed since the last build into outDir.
    bool write(const QString &outDir, BuildState *state, Counts *counts, QString *error) const;

private:
    bool prepareSettings(const QString &path, QList<SourceProblem> *problems);
    bool prepareAd(const QString &dir, const QString &baseUrl, QList<SourceProblem> *problems);
    bool writeFile(const QString &outDir, const QString &relativePath, const QByteArray &data,
                   BuildState *state, Counts *counts, QString *error) const;

    QByteArray _settings;
    QByteArray _ad;
    QString _pictureSource; // empty: the picture lies elsewhere
    QString _picturePath;   // relative to the tree
};
