#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class ContentRoot;

// Files of the content tree held in memory, so that a request for a known file
// costs a walk of its folders and one stat instead of reading it again. Every
// look-up goes through ContentRoot (no symbolic link followed); an entry is
// dropped as soon as the file's identity, size or time changes or it goes.
class FileCache
{
public:
    struct File
    {
        QByteArray data;
        QByteArray etag;
        QByteArray lastModified; // HTTP date
        QByteArray contentType;
    };

    explicit FileCache(const ContentRoot &root);

    // The file the segments name, or null when missing, not a regular file,
    // reached through a link or unreadable.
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

    const ContentRoot &_root;
    QHash<QString, Slot> _slots;
    qint64 _total = 0;
};
