#pragma once

#include "base/PendingWrite.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

// DurableFile::replace on a thread of its own, so that the thread that asks
// never waits on the disk: the writes run one at a time in the order asked,
// and each one's outcome comes back on the asking thread's event loop once
// the file is on disk (or has failed), never before.
class DurableWriter
{
public:
    using Done = std::function<void(bool stored, const QString &error)>;

    // A flag the asker may clear to call a write off; read just before the
    // write starts (a write already begun runs to its end).
    using Wanted = std::shared_ptr<std::atomic_bool>;

    // The asking thread must run an event loop for done to be called. A write
    // called off is not made and reports neither outcome.
    static void replace(const QString &path, const QByteArray &data, Done done, Wanted wanted = {});
    // The same write, which reports nothing on the loop: the asker keeps the
    // handle to call it off, to wait for it or to see that it has ended.
    static std::shared_ptr<PendingWrite> replaceLater(const QString &path, const QByteArray &data,
                                                      PendingWrite::AfterWrite afterWrite = {});
    // Blocks until every write asked so far has reached the disk or failed
    // (an orderly exit; tests). Their done calls come later, from the loop.
    static bool waitForAll(int msecs = -1);
};
