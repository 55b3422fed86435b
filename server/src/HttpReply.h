#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// What a route answers: status, headers and body. The server adds
// Content-Length and drops the body for HEAD.
struct HttpReply
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QString reason; // why a request was refused, for the log line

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
