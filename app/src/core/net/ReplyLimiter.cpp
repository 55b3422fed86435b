#include "net/ReplyLimiter.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <memory>

namespace {

const char *const FAILURE_PROPERTY = "vembrikLimitFailure";

void fail(QNetworkReply *reply, const QString &why)
{
    if (reply->isFinished())
        return;
    reply->setProperty(FAILURE_PROPERTY, why);
    reply->abort();
}

} // namespace

void ReplyLimiter::apply(QNetworkReply *reply, RequestLimits::Kind kind)
{
    struct Clock
    {
        QElapsedTimer since;
        int total = 0;
    };
    const qint64 cap = RequestLimits::sizeCap(kind);
    auto clock = std::make_shared<Clock>();
    clock->since.start();
    clock->total = RequestLimits::deadlineMs(kind);
    // Qt's network thread reads ahead without bound unless told; one byte over
    // the cap is enough to know the answer is too large.
    reply->setReadBufferSize(cap + 1);
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    // A coarse timer may fire a little early; a deadline should not.
    deadline->setTimerType(Qt::PreciseTimer);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, clock]() {
        fail(reply, QStringLiteral("no complete answer within %1 ms").arg(clock->total));
    });
    deadline->start(clock->total);

    QObject::connect(
        reply, &QNetworkReply::metaDataChanged, reply, [reply, kind, cap, deadline, clock]() {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (!length.isValid())
                return;
            const qint64 announced = length.toLongLong();
            if (announced > cap) {
                fail(reply, QStringLiteral("answer of %1 bytes is over the cap of %2")
                                .arg(announced)
                                .arg(cap));
                return;
            }
            // A long sound may take longer, counted from the start.
            const int stretched = RequestLimits::deadlineMs(kind, announced);
            if (stretched > clock->total) {
                clock->total = stretched;
                deadline->start(std::max<int>(1, stretched - int(clock->since.elapsed())));
            }
        });
    QObject::connect(
        reply, &QNetworkReply::downloadProgress, reply, [reply, cap](qint64 received, qint64) {
            if (received > cap)
                fail(reply, QStringLiteral("answer is over the cap of %1 bytes").arg(cap));
        });
}

QString ReplyLimiter::failure(const QNetworkReply *reply)
{
    return reply->property(FAILURE_PROPERTY).toString();
}
