/*
 * Swaps in new file content, then syncs the folder that holds it.
 */
#include "utils/DurableFile.h"

#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

bool DurableFile::replace(const QString &path, const QByteArray &data, QString *error)
{
    // QSaveFile writes beside the target, syncs it to disk and renames it on commit.
    QSaveFile file(path);
    // The order of the tests matters: commit is reached only after a full write. On an earlier
    // failure the temporary file is discarded and the target keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // The result does not count here, as the new content is already in place.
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
