#pragma once

#include <QStringList>
#include <functional>

// Empties the downloaded content: the text and sound folders one after the
// other, each cache list emptied once its folder is gone. Study progress, the
// database and the settings stay.
class CacheCleaner
{
public:
    // The order of the chain.
    static QStringList folders();

    // Whether there is anything to delete: the nag text list is not empty.
    static bool hasCache();

    // Starts the chain and returns at once; onDone runs on the UI thread once
    // the last folder is gone, even if the screen that started it has closed.
    // A folder that cannot be deleted stops the chain there: the lists of the
    // later folders keep their entries and onDone never runs.
    static void deleteAll(std::function<void()> onDone);
    // The same at once, before anything can use the cache (at start, when the
    // content changed): false when a folder could not be removed; its lists
    // then keep their entries.
    static bool deleteAllNow();
};
