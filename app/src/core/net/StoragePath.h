#pragma once

#include <QString>

// Stored files are named to the rest of the app as "app-storage:/" followed by a
// path relative to the private storage root. Every relative path from outside
// (a URL, a caller's argument) goes through here, so none can leave the root.
class StoragePath
{
public:
    static inline const QString URL_PREFIX = QStringLiteral("app-storage:/");

    // Folders and a name joined by "/", no ".", "..", empty or absolute part,
    // no backslash or NUL. A trailing "/" (a folder) is accepted.
    static bool isValidRelative(const QString &relativePath);
    // The absolute path under the storage root; empty when the path is not valid.
    static QString absolute(const QString &relativePath);

    static QString toUrl(const QString &relativePath);
    static bool isStorageUrl(const QString &url);
    // The relative path of a storage URL; empty when it is not one or not valid.
    static QString relativeOf(const QString &url);
};
