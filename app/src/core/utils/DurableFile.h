#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file so that a crash or power cut at any moment leaves either the
// old or the new content: temporary file, sync, rename, sync of the folder.
class DurableFile
{
public:
    static bool replace(const QString &path, const QByteArray &data, QString *error = nullptr);
    // Syncs a folder's entry list, so a rename inside it survives a power cut.
    static bool syncFolder(const QString &folder);
};
