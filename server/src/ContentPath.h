#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Maps request paths onto the content root without letting them leave it.
class ContentPath
{
public:
    enum class Status { Ok, BadPath, NotFound };

    // Splits a percent-encoded relative path into decoded segments. Refuses
    // empty, "." and ".." segments (encoded or not), absolute paths, segments
    // with "/", "\" or control characters once decoded, and invalid UTF-8;
    // a segment starting with "." is NotFound (hidden files are not served).
    static Status split(const QByteArray &encoded, QStringList *segments, QString *reason);

    // The canonical path of the regular file the segments name, or empty when
    // it is missing, not a regular file, or resolves outside the root
    // (symbolic links included).
    static QString resolveFile(const QString &canonicalRoot, const QStringList &segments);

    // The folders whose files are reached by signed links only.
    static bool isSoundFolder(const QString &folder);
    // A sound file of the tree: "word", "nag" or "sen", then a name ending in ".mp3".
    static bool isSoundPath(const QStringList &segments);

    static QByteArray contentType(const QString &fileName);
};
