#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSslCertificate>

// A raw HTTP/1.1 client for tests: sends exactly the request line it is given
// (no normalising of "..") and waits, running the event loop, for the answer.
struct HttpAnswer
{
    int status = 0;                       // 0: no answer
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

struct HttpProbe
{
    quint16 port = 0;
    bool tls = false;
    QList<QSslCertificate> caCertificates; // trusted for TLS

    HttpAnswer send(const QByteArray &method, const QByteArray &target,
                    const QList<QPair<QByteArray, QByteArray>> &headers = {},
                    const QByteArray &body = {}) const;
    HttpAnswer get(const QByteArray &target,
                   const QList<QPair<QByteArray, QByteArray>> &headers = {}) const
    {
        return send("GET", target, headers);
    }
    // A form post of one field, its value percent-encoded.
    HttpAnswer postForm(const QByteArray &target, const QByteArray &field,
                        const QByteArray &value) const;
};

// A free loopback port, for processes that need one given in advance.
quint16 freeLoopbackPort();
