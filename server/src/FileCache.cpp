/*
 * Serves files from memory for as long as they are unchanged on disk. get compares a cached slot
 * with the file as it is now; on a mismatch or a miss it opens the file through the content root,
 * reads it whole or leaves it open as a stream, and works out its ETag, date and type. Files are
 * handed out as shared pointers, so a reply in progress keeps its data when the slot is dropped.
 */
#include "FileCache.h"

#include "ContentPath.h"
#include "ContentRoot.h"

#include <QDateTime>
#include <QLocale>

#include <sys/stat.h>
#include <unistd.h>

namespace {

qint64 mtimeNs(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

QByteArray httpDate(qint64 seconds)
{
    return QLocale::c()
        .toString(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC),
                  QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

// Succeeds only if the file holds exactly size bytes: the loop notices one that shrank since its
// stat, the one-byte probe after it one that grew.
bool readAll(int fd, qint64 size, QByteArray *out)
{
    out->resize(qsizetype(size));
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out->data() + done, size_t(size - done));
        if (n <= 0)
            return false; // shorter than its stat: changing while read
        done += n;
    }
    char probe;
    return ::read(fd, &probe, 1) == 0;
}

} // namespace

FileCache::FileCache(const ContentRoot &root, qint64 maxTotalBytes)
    : _root(root), _slots(qsizetype(maxTotalBytes))
{}

bool FileCache::holds(const QStringList &segments) const
{
    return _slots.contains(segments.join(u'/'));
}

std::shared_ptr<const FileCache::File> FileCache::get(const QStringList &segments)
{
    const QString key = segments.join(u'/');
    // Looking a slot up makes it the most recently used.
    if (const Slot *slot = _slots.object(key)) {
        if (_root.isSameFile(segments, slot->known))
            return slot->file;
        _slots.remove(key);
    }

    struct stat st;
    const int fd = _root.open(segments, &st);
    if (fd < 0)
        return nullptr;
    auto file = std::make_shared<File>();
    file->size = qint64(st.st_size);
    if (file->size > MAX_FILE_BYTES) {
        file->stream = std::make_shared<QFile>();
        // With AutoCloseHandle the QFile closes the descriptor when the last reference to the
        // stream goes.
        if (!file->stream->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return nullptr;
        }
    } else {
        const bool ok = readAll(fd, st.st_size, &file->data);
        ::close(fd);
        if (!ok)
            return nullptr; // the next request tries again
    }
    const qint64 ms = mtimeNs(st) / 1000000;
    // Size and time in hex: 4096 bytes changed at 1000 ms give "1000-3e8", quotes included.
    file->etag =
        '"' + QByteArray::number(qint64(st.st_size), 16) + '-' + QByteArray::number(ms, 16) + '"';
    file->lastModified = httpDate(st.st_mtim.tv_sec);
    file->contentType = ContentPath::contentType(segments.last());

    // The least recently used files give way; a file larger than the whole
    // cache is served and not kept.
    if (st.st_size <= MAX_FILE_BYTES)
        _slots.insert(key, new Slot{file, st}, qsizetype(st.st_size));
    // insert deletes the slot at once if it costs more than the cache may hold; this pointer keeps
    // the file alive.
    return file;
}
