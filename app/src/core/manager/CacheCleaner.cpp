/*
 * Removes the downloaded content folders and empties the stored index lists that belong to each.
 * deleteAll works asynchronously, starting each deletion from the callback of the one before,
 * while deleteAllNow removes the folders in a blocking loop inside one transaction. Both take
 * their order from folders() and clear a folder's lists only after its removal.
 */
#include "manager/CacheCleaner.h"

#include "appdata/LocalSaveData.h"
#include "net/FileManager.h"
#include "net/StoragePath.h"

#include <QCoreApplication>
#include <QDir>

namespace {

void clearListsOf(const QString &folder)
{
    if (folder == QLatin1String("txt")) {
        LocalSaveData::setDownloadedNagTxtIdx({});
        LocalSaveData::setDownloadedSenTxtIdx({});
    } else if (folder == QLatin1String("nag")) {
        LocalSaveData::setDownloadedNagIdx({});
    } else if (folder == QLatin1String("sen")) {
        LocalSaveData::setDownloadedSenIdx({});
    } else if (folder == QLatin1String("word")) {
        LocalSaveData::setDownloadedWordIdx({});
    }
}

void deleteFrom(int step, std::function<void()> onDone)
{
    const QStringList order = CacheCleaner::folders();
    if (step >= order.size()) {
        // Past the last folder the chain ends: txt, nag, sen and word are steps 0 to 3, so step 4
        // equals the size.
        if (onDone)
            onDone();
        return;
    }
    const QString folder = order.at(step);
    // The application as context: the chain goes on when the screen closes.
    FileManager::deleteFolder(folder, QCoreApplication::instance(), [step, folder, onDone]() {
        clearListsOf(folder);
        deleteFrom(step + 1, onDone);
    });
}

} // namespace

QStringList CacheCleaner::folders()
{
    return {QStringLiteral("txt"), QStringLiteral("nag"), QStringLiteral("sen"),
            QStringLiteral("word")};
}

bool CacheCleaner::hasCache()
{
    const QList<int> *nagTexts = LocalSaveData::downloadedNagTxtIdx();
    return nagTexts && !nagTexts->isEmpty();
}

void CacheCleaner::deleteAll(std::function<void()> onDone)
{
    deleteFrom(0, std::move(onDone));
}

bool CacheCleaner::deleteAllNow()
{
    bool all = true;
    LocalSaveData::transaction([&all] {
        for (const QString &folder : folders()) {
            const QString path = StoragePath::absolute(folder);
            // The empty path is refused first, because an empty QDir path means the working
            // directory. A folder that does not exist counts as removed.
            if (path.isEmpty() || !QDir(path).removeRecursively()) {
                all = false;
                continue;
            }
            clearListsOf(folder);
        }
    });
    return all;
}
