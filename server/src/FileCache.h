#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

// Files of the content tree held in memory, so that a request for a known file
// costs one stat instead of resolving its path (a readlink a component) and
// reading it again. An entry is only ever filled through the full check of
// ContentPath::resolveFile, and is dropped as soon as the file's identity, size
// or time changes or it disappears.
class FileCache
{
public:
    struct File
    {
        QString canonical;
        QByteArray data;
        QByteArray etag;
        QByteArray lastModified; // HTTP date
        QByteArray contentType;
    };

    explicit FileCache(const QString &canonicalRoot);

    // The file the segments name, or null when missing, not a regular file,
    // outside the root or unreadable.
    std::shared_ptr<const File> get(const QStringList &segments);

    static constexpr qint64 MAX_FILE_BYTES = 4 * 1024 * 1024;
    static constexpr qint64 MAX_TOTAL_BYTES = 128 * 1024 * 1024;

private:
    struct Slot
    {
        std::shared_ptr<const File> file;
        qint64 size = -1;
        qint64 mtimeNs = 0;
        quint64 inode = 0;
        quint64 device = 0;
    };

    QString _root;
    QHash<QString, Slot> _slots;
    qint64 _total = 0;
};
