#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Replaces a file so that a crash or power cut at any moment leaves either the
// old or the new content: temporary file beside it, sync, rename, sync of the
// folder. A kill can leave the temporary behind; removeLeftovers clears them.
class DurableFile
{
public:
    // Temporaries are named <target> + TEMP_MARK + six random characters.
    static inline const QString TEMP_MARK = QStringLiteral(".tmp-");

    static bool replace(const QString &path, const QByteArray &data, QString *error = nullptr);
    // Syncs a folder's entry list, so a rename inside it survives a power cut.
    static bool syncFolder(const QString &folder);
    // Removes the temporaries in folder (not below it) whose target name starts
    // with prefix (empty: any); gives how many went.
    static int removeLeftovers(const QString &folder, const QString &prefix = QString());
    static bool isTemporary(const QString &fileName);

    // Runs with the temporary's path once it is written and synced, just before
    // the rename (tests stop a writer here).
    static void setBeforeRenameHook(std::function<void(const QString &temporary)> hook);
};
