/*
 * Sends one HTTP request over a fresh plain or TLS connection to the loopback address and waits
 * for the answer while the event loop runs, so a server in the same thread can reply. Incoming
 * bytes are gathered and parsed again from the start on each round until the head and the
 * announced body are complete.
 */
#include "HttpProbe.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTest>
#include <QUrl>

namespace {

// Parses what has arrived; true once the whole answer is in.
bool parse(const QByteArray &data, bool head, HttpAnswer *out)
{
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QList<QByteArray> lines = data.left(end).split('\n');
    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    if (status.size() < 2)
        return false;
    HttpAnswer a;
    a.status = status.at(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            a.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                             lines.at(i).mid(colon + 1).trimmed());
    }
    // An answer to HEAD may announce a length but carries no body, so waiting for one would never
    // end.
    const qint64 length = head ? 0 : a.header("content-length").toLongLong();
    // The 4 is the empty line's CRLFCRLF: with end at 100 and a length of 50, 154 bytes are
    // needed.
    if (data.size() - end - 4 < length)
        return false;
    a.body = data.mid(end + 4, length);
    *out = a;
    return true;
}

} // namespace

HttpAnswer HttpProbe::send(const QByteArray &method, const QByteArray &target,
                           const QList<QPair<QByteArray, QByteArray>> &headers,
                           const QByteArray &body) const
{
    QSslSocket socket;
    if (tls) {
        QSslConfiguration c = socket.sslConfiguration();
        // The server's certificate must chain to one of these; otherwise the handshake fails and
        // the wait below ends unsent.
        c.setCaCertificates(caCertificates);
        socket.setSslConfiguration(c);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    } else {
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    }
    QByteArray request = method + ' ' + target +
                         " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                         "\r\nConnection: close\r\n";
    for (const auto &h : headers)
        request += h.first + ": " + h.second + "\r\n";
    // A POST without a body still states a length of 0.
    if (!body.isEmpty() || method == "POST")
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n" + body;

    HttpAnswer answer;
    QByteArray data;
    bool sent = false;
    bool done = false;
    (void)QTest::qWaitFor(
        [&]() {
            // A TLS socket is connected before its handshake is over, so encryption is the sign to
            // wait for.
            const bool ready =
                tls ? socket.isEncrypted() : socket.state() == QAbstractSocket::ConnectedState;
            if (ready && !sent) {
                socket.write(request);
                sent = true;
            }
            data += socket.readAll();
            done = parse(data, method == "HEAD", &answer);
            // Reading comes before this test, so bytes that arrived with the close still count.
            // UnknownSocketError is the value before any error has occurred.
            return done || (sent && socket.state() == QAbstractSocket::UnconnectedState) ||
                   (!sent && socket.error() != QAbstractSocket::UnknownSocketError);
        },
        5000);
    // A timeout, a failed connection and a cut-off answer all give the default answer.
    return done ? answer : HttpAnswer{};
}

HttpAnswer HttpProbe::postForm(const QByteArray &target, const QByteArray &field,
                               const QByteArray &value) const
{
    // Only the value is escaped: "a+b=" is sent as "a%2Bb%3D", while field goes out as given.
    return send("POST", target, {{"Content-Type", "application/x-www-form-urlencoded"}},
                field + '=' + QUrl::toPercentEncoding(QString::fromLatin1(value)));
}

quint16 freeLoopbackPort()
{
    // The port is released when probe goes out of scope, so it is free on return but not reserved.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
