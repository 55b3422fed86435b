/*
 * Checks a finished reply for a transport error, then its status, then its length, and returns the
 * first problem found or an empty string.
 */
#include "net/HttpCheck.h"

#include <QNetworkReply>

QString HttpCheck::failure(QNetworkReply *reply, qint64 bodySize)
{
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Replies that did not come over HTTP have no status and skip this test.
    if (status.isValid()) {
        const int code = status.toInt();
        if (code < 200 || code > 299)
            return QStringLiteral("HTTP status %1").arg(code);
    }
    // A decompressed body has another length than the announced one.
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // With 1000 bytes announced and 800 received, the body is reported as truncated; without an
    // announced length nothing is compared.
    if (length.isValid() && (encoding.isEmpty() || encoding == "identity") &&
        length.toLongLong() != bodySize)
        return QStringLiteral("truncated body: %1 of %2 bytes")
            .arg(bodySize)
            .arg(length.toLongLong());
    return {};
}
