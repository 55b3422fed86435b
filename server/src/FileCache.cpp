#include "FileCache.h"

#include "ContentPath.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sys/stat.h>

namespace {

struct Identity
{
    qint64 size = -1;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
};

bool identify(const QString &path, Identity *out)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    out->size = st.st_size;
    out->mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out->inode = quint64(st.st_ino);
    out->device = quint64(st.st_dev);
    return true;
}

QByteArray httpDate(const QDateTime &t)
{
    return QLocale::c()
        .toString(t.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

} // namespace

FileCache::FileCache(const QString &canonicalRoot) : _root(canonicalRoot) {}

std::shared_ptr<const FileCache::File> FileCache::get(const QStringList &segments)
{
    const QString key = segments.join(u'/');
    const auto it = _slots.constFind(key);
    if (it != _slots.constEnd()) {
        Identity now;
        if (identify(it->file->canonical, &now) && now.size == it->size &&
            now.mtimeNs == it->mtimeNs && now.inode == it->inode && now.device == it->device)
            return it->file;
        _total -= it->size;
        _slots.remove(key);
    }

    // The full check: every link followed, the result inside the root.
    const QString canonical = ContentPath::resolveFile(_root, segments);
    if (canonical.isEmpty())
        return nullptr;
    Identity id;
    if (!identify(canonical, &id))
        return nullptr;
    QFile f(canonical);
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    auto file = std::make_shared<File>();
    file->canonical = canonical;
    file->data = f.readAll();
    if (file->data.size() != id.size)
        return nullptr; // changing while read: the next request tries again
    const QFileInfo info(canonical);
    file->etag = '"' + QByteArray::number(id.size, 16) + '-' +
                 QByteArray::number(info.lastModified().toMSecsSinceEpoch(), 16) + '"';
    file->lastModified = httpDate(info.lastModified());
    file->contentType = ContentPath::contentType(info.fileName());

    if (id.size <= MAX_FILE_BYTES) {
        if (_total + id.size > MAX_TOTAL_BYTES) {
            _slots.clear();
            _total = 0;
        }
        _slots.insert(key, Slot{file, id.size, id.mtimeNs, id.inode, id.device});
        _total += id.size;
    }
    return file;
}
