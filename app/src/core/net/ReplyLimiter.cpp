#include "net/ReplyLimiter.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <memory>

namespace {

const char *const FAILURE_PROPERTY = "vembrikLimitFailure";
const char *const COLLECTED_NAME = "vembrikCollected";

// The body as it arrives, taken out of the reply so that Qt keeps reading and
// its size can be checked on every chunk (progress reports come too seldom).
class Collected : public QObject
{
public:
    using QObject::QObject;
    QByteArray data;
};

Collected *collectedOf(const QNetworkReply *reply)
{
    return static_cast<Collected *>(
        reply->findChild<QObject *>(QLatin1String(COLLECTED_NAME), Qt::FindDirectChildrenOnly));
}
constexpr qint64 READ_SLACK = 64 * 1024;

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
    // Qt's network thread reads ahead without bound unless told; the body is
    // drained as it arrives, so this only bounds what piles up meanwhile.
    reply->setReadBufferSize(cap + READ_SLACK);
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
    auto *collected = new Collected(reply);
    collected->setObjectName(QLatin1String(COLLECTED_NAME));
    QObject::connect(reply, &QNetworkReply::readyRead, collected, [reply, collected, cap]() {
        collected->data += reply->readAll();
        if (collected->data.size() > cap)
            fail(reply, QStringLiteral("answer is over the cap of %1 bytes").arg(cap));
    });
}

QByteArray ReplyLimiter::body(QNetworkReply *reply)
{
    QByteArray out;
    if (Collected *collected = collectedOf(reply))
        out = std::move(collected->data);
    // An aborted reply is closed; reading it only warns.
    if (reply->isOpen())
        out += reply->readAll();
    return out;
}

QString ReplyLimiter::failure(const QNetworkReply *reply)
{
    return reply->property(FAILURE_PROPERTY).toString();
}
