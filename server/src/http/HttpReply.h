#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

// What a route answers: status, headers and body. The server adds
// Content-Length and drops the body for HEAD.
struct HttpReply
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Or a body read from a file as the client takes it: streamLength bytes
    // from the file's current position.
    std::shared_ptr<QIODevice> stream;
    qint64 streamLength = 0;
    QString reason; // why a request was refused, for the log line

    qint64 bodySize() const { return stream ? streamLength : qint64(body.size()); }

    void addHeader(const QByteArray &name, const QByteArray &value)
    {
        headers.append(qMakePair(name, value));
    }

    // A 4xx/5xx with a short plain-text reason.
    static HttpReply error(int status, const QString &reason)
    {
        HttpReply r;
        r.status = status;
        r.addHeader("Content-Type", "text/plain; charset=utf-8");
        r.body = reason.toUtf8() + '\n';
        r.reason = reason;
        return r;
    }
};
