#include "net/HttpCheck.h"

#include "net/ReplyLimiter.h"

#include <QNetworkReply>
#include <QUrl>

QString HttpCheck::failure(QNetworkReply *reply, qint64 bodySize)
{
    // The limiter's abort names its own reason, not "Operation canceled".
    if (const QString limit = ReplyLimiter::failure(reply); !limit.isEmpty())
        return limit;
    if (reply->error() != QNetworkReply::NoError) {
        // Qt names the whole URL; a signed one carries its signature in the query.
        QString report = reply->errorString();
        for (const QUrl &url : {reply->request().url(), reply->url()})
            report.replace(url.toString(), url.toString(QUrl::RemoveQuery));
        return report.isEmpty() ? QStringLiteral("network error %1").arg(reply->error()) : report;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        const int code = status.toInt();
        if (code < 200 || code > 299)
            return QStringLiteral("HTTP status %1").arg(code);
    }
    // A decompressed body has another length than the announced one.
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && (encoding.isEmpty() || encoding == "identity") &&
        length.toLongLong() != bodySize)
        return QStringLiteral("truncated body: %1 of %2 bytes")
            .arg(bodySize)
            .arg(length.toLongLong());
    return {};
}
