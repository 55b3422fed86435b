/*
 * Writes the new content to a temporary beside the target and renames it into place only once it
 * is complete. On Unix the file is synced before the rename and its folder after it. Failures up
 * to the rename leave the temporary to QTemporaryFile's destructor, while removeLeftovers finds
 * those of killed runs by their name pattern.
 */
#include "base/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#endif

namespace {

// Holds the one hook shared by the whole process; no lock guards it, so set it while no write is
// running.
std::function<void(const QString &)> &beforeRename()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

bool renameOver(const QString &from, const QString &to)
{
#ifdef Q_OS_UNIX
    // POSIX rename replaces an existing target in one step, so readers see either the old file or
    // the new one.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#else
    QFile::remove(to);
    return QFile::rename(from, to);
#endif
}

} // namespace

bool DurableFile::replace(const QString &path, const QByteArray &data, QString *error)
{
    auto failed = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    };
    if (QFileInfo(path).isDir())
        return failed(QStringLiteral("a folder is in the way"));
    // The temporary shares the target's folder because a rename cannot cross file systems. The six
    // X are replaced by random characters, the length isTemporary checks for.
    QTemporaryFile file(path + TEMP_MARK + QStringLiteral("XXXXXX"));
    file.setAutoRemove(true);
    if (!file.open())
        return failed(file.errorString());
    // The flush must come before the sync, since fsync knows nothing of bytes still in Qt's own
    // buffer.
    if (file.write(data) != data.size() || !file.flush())
        return failed(file.errorString());
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        return failed(QStringLiteral("cannot sync"));
#endif
    const QString temporary = file.fileName();
    file.close();
    if (beforeRename())
        beforeRename()(temporary);
    if (!renameOver(temporary, path))
        return failed(QStringLiteral("cannot rename the temporary into place"));
    // The temporary's name is gone after the rename, so there is nothing left to remove
    // automatically.
    file.setAutoRemove(false);
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

bool DurableFile::syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#else
    Q_UNUSED(folder);
    return true;
#endif
}

bool DurableFile::isTemporary(const QString &fileName)
{
    const qsizetype mark = fileName.lastIndexOf(TEMP_MARK);
    // For a.txt.tmp-Ab12Cd the mark is at 5 and 16 - 5 - 5 leaves 6, so it matches. A mark at 0
    // has no target name in front and is refused.
    return mark > 0 && fileName.size() - mark - TEMP_MARK.size() == 6;
}

int DurableFile::removeLeftovers(const QString &folder, const QString &prefix)
{
    int removed = 0;
    const QDir dir(folder);
    // The wildcard is only a first sieve, and isTemporary then checks the length of the ending.
    // Hidden files are listed because a target may begin with a dot.
    const QStringList names = dir.entryList({QStringLiteral("*") + TEMP_MARK + QStringLiteral("*")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (isTemporary(name) && name.startsWith(prefix) && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

void DurableFile::setBeforeRenameHook(std::function<void(const QString &)> hook)
{
    beforeRename() = std::move(hook);
}
