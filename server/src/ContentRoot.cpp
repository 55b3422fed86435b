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
