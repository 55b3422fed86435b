#include "ContentRoot.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ContentRoot::ContentRoot(const QString &canonicalRoot)
    : _fd(::open(QFile::encodeName(canonicalRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{}

ContentRoot::~ContentRoot()
{
    if (_fd >= 0)
        ::close(_fd);
}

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

bool ContentRoot::isFile(const QStringList &segments) const
{
    const QString key = segments.join(u'/');
    const auto it = _known.constFind(key);
    if (it != _known.constEnd()) {
        struct stat now;
        if (::fstatat(_fd, QFile::encodeName(key).constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(now.st_mode)) {
            const Identity a = identity(now);
            if (a.size == it->size && a.mtimeNs == it->mtimeNs && a.inode == it->inode &&
                a.device == it->device)
                return true;
        }
        _known.remove(key);
    }
    struct stat st;
    if (!stat(segments, &st))
        return false;
    if (_known.size() >= MAX_REMEMBERED)
        _known.clear();
    _known.insert(key, identity(st));
    return true;
}

int ContentRoot::openFolder(const QStringList &segments) const
{
    if (_fd < 0 || segments.isEmpty())
        return -1;
    int dir = _fd;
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
    if (::fstat(fd, out) != 0 || !S_ISREG(out->st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
