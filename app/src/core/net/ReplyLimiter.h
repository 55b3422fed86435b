#pragma once

#include "net/RequestLimits.h"

#include <QByteArray>
#include <QString>

class QNetworkReply;

// Holds a reply to its kind's deadline and size cap: past either it is
// aborted, and failure() names why, so the reply's own finished handler takes
// its normal failure path. A body over the cap is never buffered in full.
class ReplyLimiter
{
public:
    static void apply(QNetworkReply *reply, RequestLimits::Kind kind);
    // The whole body received so far (call once, when the reply has finished).
    static QByteArray body(QNetworkReply *reply);
    // Why the limiter aborted the reply; empty when it did not.
    static QString failure(const QNetworkReply *reply);
};
