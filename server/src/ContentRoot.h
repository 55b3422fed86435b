#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class QFileSystemWatcher;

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

    // Whether the file found by a full check before (stat or open) is still
    // that same file: one fstatat of the whole path. Only ever compared with
    // an identity the full check gave, so a link put in since then can only
    // lead to that very file, which the tree holds already.
    bool isSameFile(const QStringList &segments, const struct stat &known) const;
    // stat(), remembering the files it found (the signing exchange asks for
    // the same sounds all day). Their folders and the root are watched
    // (inotify); any change in one forgets everything, so asking again costs
    // no system call. Where a folder cannot be watched, asking again costs
    // one isSameFile.
    bool isFile(const QStringList &segments) const;

    static constexpr int MAX_REMEMBERED = 65536;
    static constexpr int MAX_WATCHED = 64;

private:
    // The folder holding the last segment, opened (or the root itself).
    int openFolder(const QStringList &segments) const;
    void closeFolder(int fd) const;

    struct Identity
    {
        qint64 size = 0;
        qint64 mtimeNs = 0;
        quint64 inode = 0;
        quint64 device = 0;
    };
    static Identity identity(const struct stat &st);

    struct Known
    {
        Identity identity;
        bool watched = false;
    };
    // Whether changes in the folder (relative to the root) will be seen.
    bool watch(const QString &folder) const;
    void forgetAll() const;

    QString _path;
    int _fd = -1;
    mutable QHash<QString, Known> _known;
    mutable std::unique_ptr<QFileSystemWatcher> _watcher;
    mutable QSet<QString> _watched; // folders, relative; "" is the root
};
