#pragma once

#include <QString>
#include <QStringList>

struct stat;

// The content root, held open. Files are reached below it one name at a time
// without following any symbolic link, the rule nginx's "disable_symlinks on"
// keeps: a link anywhere under the root is refused, whether it leads out or
// stays inside. So the path as asked is the file's real place in the tree,
// and whether it needs a signed link is decided on that.
class ContentRoot
{
public:
    explicit ContentRoot(const QString &canonicalRoot);
    ~ContentRoot();
    ContentRoot(const ContentRoot &) = delete;
    ContentRoot &operator=(const ContentRoot &) = delete;

    // The regular file the segments name: its status, or false when missing,
    // reached through a link or not a regular file.
    bool stat(const QStringList &segments, struct stat *out) const;
    // The same file opened for reading (-1 when refused); the caller closes it.
    int open(const QStringList &segments, struct stat *out) const;

private:
    // The folder holding the last segment, opened (or the root itself).
    int openFolder(const QStringList &segments) const;
    void closeFolder(int fd) const;

    int _fd = -1;
};
