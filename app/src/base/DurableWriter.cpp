/*
 * Queues file replacements on a pool with a single thread. The two entry points differ in how the
 * outcome returns: replace posts it to the asking thread's event loop, while replaceLater gives
 * back a handle that the asker queries. Both share the one queue, so their writes keep a common
 * order.
 */
#include "base/DurableWriter.h"

#include "base/DurableFile.h"

#include <QObject>
#include <QRunnable>
#include <QThreadPool>

namespace {

QThreadPool &writerPool()
{
    // One thread: writes to one path land in the order they were asked.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool();
        p->setMaxThreadCount(1);
        p->setObjectName(QStringLiteral("durable-writer"));
        return p;
    }();
    return *pool;
}

} // namespace

void DurableWriter::replace(const QString &path, const QByteArray &data, Done done, Wanted wanted)
{
    // Lives on the asking thread until the outcome is delivered to it there.
    auto *receiver = new QObject();
    writerPool().start(QRunnable::create([receiver, path, data, done = std::move(done), wanted]() {
        // The flag is read when the write's turn comes, not when it is queued. The receiver still
        // has to be released here, as no outcome will be posted to do it.
        if (wanted && !*wanted) {
            receiver->deleteLater();
            return;
        }
        QString error;
        const bool stored = DurableFile::replace(path, data, &error);
        QMetaObject::invokeMethod(
            receiver,
            [receiver, stored, error, done]() {
                // Deletion is only scheduled, so the receiver outlives this call and done can
                // still run.
                receiver->deleteLater();
                if (done)
                    done(stored, error);
            },
            Qt::QueuedConnection);
    }));
}

std::shared_ptr<PendingWrite> DurableWriter::replaceLater(const QString &path,
                                                          const QByteArray &data,
                                                          PendingWrite::AfterWrite afterWrite)
{
    auto write = std::make_shared<PendingWrite>(path, data, std::move(afterWrite));
    // The lambda holds its own reference, so the write goes ahead even if the asker drops the
    // handle.
    writerPool().start(QRunnable::create([write]() { write->run(); }));
    return write;
}

bool DurableWriter::waitForAll(int msecs)
{
    // A negative time waits without limit; otherwise false means that writes were still pending
    // when it ran out.
    return writerPool().waitForDone(msecs);
}
