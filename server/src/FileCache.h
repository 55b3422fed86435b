#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

#include <sys/stat.h>

class ContentRoot;

// Files of the content tree held in memory, so that a request for a known file
// costs one fstatat instead of reading it again. Entries are filled through
// ContentRoot's full check (no symbolic link followed); an entry is dropped as
// soon as the file's identity, size or time changes or it goes.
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

    explicit FileCache(const ContentRoot &root);

    // The file the segments name, or null when missing, not a regular file,
    // reached through a link or unreadable. A file over MAX_FILE_BYTES comes
    // open for streaming instead of read.
    std::shared_ptr<const File> get(const QStringList &segments);

    static constexpr qint64 MAX_FILE_BYTES = 4 * 1024 * 1024;
    static constexpr qint64 MAX_TOTAL_BYTES = 128 * 1024 * 1024;

private:
    struct Slot
    {
        std::shared_ptr<const File> file;
        struct stat known = {}; // as the full check found it
        qint64 size() const { return qint64(known.st_size); }
    };

    const ContentRoot &_root;
    QHash<QString, Slot> _slots;
    qint64 _total = 0;
};
