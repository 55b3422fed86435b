/*
 * Looks up regular files below one directory descriptor that stays open for the object's life.
 * stat() and open() both get the parent folder from openFolder() and then treat the last name
 * themselves; isFile() puts a cache in front of stat(), and watch() and forgetAll() keep that
 * cache in step with the tree. The cache changes inside const methods without a lock, so isFile()
 * must stay on one thread. That thread needs a running event loop, since the watcher's signal is
 * what drops outdated watched entries.
 */
#include "ContentRoot.h"

#include <QFile>
#include <QFileSystemWatcher>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A failed open leaves _fd at -1 and reports nothing here; openFolder() and isSameFile() then
// refuse every path.
ContentRoot::ContentRoot(const QString &canonicalRoot)
    : _path(canonicalRoot)
    , _fd(::open(QFile::encodeName(canonicalRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{}

ContentRoot::~ContentRoot()
{
    if (_fd >= 0)
        ::close(_fd);
}

// Seconds and nanoseconds become one number, so 2 s and 5 ns give 2000000005 and writes within one
// second can still be told apart.
ContentRoot::Identity ContentRoot::identity(const struct stat &st)
{
    return Identity{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                    quint64(st.st_ino), quint64(st.st_dev)};
}

bool ContentRoot::isSameFile(const QStringList &segments, const struct stat &known) const
{
    struct stat now;
    if (_fd < 0 ||
        ::fstatat(_fd, QFile::encodeName(segments.join(u'/')).constData(), &now,
                  AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(now.st_mode))
        return false;
    const Identity a = identity(now);
    const Identity b = identity(known);
    return a.size == b.size && a.mtimeNs == b.mtimeNs && a.inode == b.inode && a.device == b.device;
}

void ContentRoot::forgetAll() const
{
    _known.clear();
    // A folder that went is no longer watched.
    _watched.clear();
    if (_watcher->directories().contains(_path))
        _watched.insert(QString());
    for (const QString &dir : _watcher->directories()) {
        if (dir.startsWith(_path + u'/'))
            _watched.insert(dir.mid(_path.size() + 1));
    }
}

bool ContentRoot::watch(const QString &folder) const
{
    if (!_watcher) {
        _watcher = std::make_unique<QFileSystemWatcher>();
        QObject::connect(_watcher.get(), &QFileSystemWatcher::directoryChanged, _watcher.get(),
                         [this]() { forgetAll(); });
        if (_watcher->addPath(_path))
            _watched.insert(QString());
    }
    // The root too: a folder renamed or replaced by a link shows there.
    if (!_watched.contains(QString()))
        return false;
    if (_watched.contains(folder))
        return true;
    // The root's own entry counts towards the limit, so at most 63 folders below it are watched.
    if (_watched.size() >= MAX_WATCHED || !_watcher->addPath(_path + u'/' + folder))
        return false;
    _watched.insert(folder);
    return true;
}

bool ContentRoot::isFile(const QStringList &segments) const
{
    const QString key = segments.join(u'/');
    const auto it = _known.constFind(key);
    if (it != _known.constEnd()) {
        if (it->watched)
            return true;
        struct stat now;
        if (::fstatat(_fd, QFile::encodeName(key).constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(now.st_mode)) {
            const Identity a = identity(now);
            const Identity &b = it->identity;
            if (a.size == b.size && a.mtimeNs == b.mtimeNs && a.inode == b.inode &&
                a.device == b.device)
                return true;
        }
        _known.remove(key);
    }
    struct stat st;
    if (!stat(segments, &st))
        return false;
    if (_known.size() >= MAX_REMEMBERED)
        _known.clear();
    // Only a path whose every folder is watched can be trusted without a look.
    bool watched = segments.size() <= 2;
    // "txt/x.txt" needs a watch on "txt", and "x.txt" one on the root. A deeper path such as
    // "a/b/c.txt" is remembered unwatched, so each later question costs an fstatat.
    if (watched && segments.size() == 2)
        watched = watch(segments.first());
    else if (watched)
        watched = watch(QString());
    _known.insert(key, Known{identity(st), watched});
    return true;
}

int ContentRoot::openFolder(const QStringList &segments) const
{
    if (_fd < 0 || segments.isEmpty())
        return -1;
    int dir = _fd;
    // For "a/b/c.txt" this opens "a", then "b" below it, and returns "b". The parent is closed
    // before the result is tested, so a failed step leaks nothing. A single segment returns _fd
    // itself.
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        const int next = ::openat(dir, QFile::encodeName(segments.at(i)).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        closeFolder(dir);
        if (next < 0)
            return -1;
        dir = next;
    }
    return dir;
}

void ContentRoot::closeFolder(int fd) const
{
    // openFolder() may hand out _fd, which must outlive the call, so callers can pass its result
    // here unchecked.
    if (fd >= 0 && fd != _fd)
        ::close(fd);
}

bool ContentRoot::stat(const QStringList &segments, struct stat *out) const
{
    const int dir = openFolder(segments);
    if (dir < 0)
        return false;
    const int r =
        ::fstatat(dir, QFile::encodeName(segments.last()).constData(), out, AT_SYMLINK_NOFOLLOW);
    closeFolder(dir);
    return r == 0 && S_ISREG(out->st_mode);
}

int ContentRoot::open(const QStringList &segments, struct stat *out) const
{
    const int dir = openFolder(segments);
    if (dir < 0)
        return -1;
    // O_NONBLOCK: a FIFO planted in the tree must not hang the server.
    const int fd = ::openat(dir, QFile::encodeName(segments.last()).constData(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    closeFolder(dir);
    if (fd < 0)
        return -1;
    // The status is taken from the open descriptor, not the name, so it describes the very file
    // the caller will read even if the name is replaced meanwhile.
    if (::fstat(fd, out) != 0 || !S_ISREG(out->st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
