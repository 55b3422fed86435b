#pragma once

#include <QByteArray>
#include <QCache>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

#include <sys/stat.h>

class ContentRoot;

// Files of the content tree held in memory, so that a request for a known file
// costs one fstatat instead of reading it again. Entries are filled through
// ContentRoot's full check (no symbolic link followed); an entry is dropped as
// soon as the file's identity, size or time changes or it goes. When the
// cache is full, the files asked for least recently make room: the course is
// larger than the cache, and a learner's sets are asked for again and again.
class FileCache
{
public:
    struct File
    {
        qint64 size = 0;
        QByteArray data; // the whole file, up to MAX_FILE_BYTES
        // A larger file, opened for this request only and streamed from
        // disk, so that many clients of a big file do not each hold it.
        std::shared_ptr<QFile> stream;
        QByteArray etag;
        QByteArray lastModified; // HTTP date
        QByteArray contentType;
    };

    explicit FileCache(const ContentRoot &root, qint64 maxTotalBytes = MAX_TOTAL_BYTES);

    // The file the segments name, or null when missing, not a regular file,
    // reached through a link or unreadable. A file over MAX_FILE_BYTES comes
    // open for streaming instead of read.
    std::shared_ptr<const File> get(const QStringList &segments);

    static constexpr qint64 MAX_FILE_BYTES = 4 * 1024 * 1024;
    static constexpr qint64 MAX_TOTAL_BYTES = 128 * 1024 * 1024;

    // What the cache holds: the bytes of its files, and whether it holds one.
    qint64 totalBytes() const { return _slots.totalCost(); }
    bool holds(const QStringList &segments) const;

private:
    struct Slot
    {
        std::shared_ptr<const File> file;
        struct stat known = {}; // as the full check found it
    };

    const ContentRoot &_root;
    QCache<QString, Slot> _slots; // the cost of a slot is its file's size
};
