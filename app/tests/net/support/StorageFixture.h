/*
 * Points the process-wide settings and local store at a temporary folder for as long as the object
 * lives, and offers helpers to write, read and list files there. As that state is global, only one
 * fixture should exist at a time.
 */
#pragma once

#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

// A fresh private storage folder and an empty local store for one test.
class StorageFixture
{
public:
    StorageFixture() : _dir(std::make_unique<QTemporaryDir>())
    {
        AppSettings::resetSettings();
        AppSettings::setStorageRoot(_dir->path());
        // Closes a store left open earlier, so that init() starts anew after the storage root has
        // changed.
        LocalSaveData::close();
        LocalSaveData::init();
    }
    ~StorageFixture()
    {
        // The destructor body runs before _dir is destroyed, so the store is closed before its
        // folder is deleted.
        LocalSaveData::close();
        AppSettings::resetSettings();
    }

    QString root() const { return _dir->path(); }
    QString path(const QString &relative) const
    {
        return _dir->path() + QLatin1Char('/') + relative;
    }
    bool exists(const QString &relative) const { return QFileInfo::exists(path(relative)); }

    bool write(const QString &relative, const QByteArray &data) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    }
    // A missing file and an empty one both give an empty array; exists() tells them apart.
    QByteArray read(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Every file below the root, relative, sorted (temporary files included).
    QStringList files() const
    {
        QStringList out;
        QDirIterator it(_dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(_dir->path()).relativeFilePath(it.next());
        out.sort();
        return out;
    }

private:
    std::unique_ptr<QTemporaryDir> _dir;
};
