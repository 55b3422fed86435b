/*
 * Serves scripted HTTP answers on loopback and records the requests it gets. A socket's bytes
 * collect in _buffers until onReadyRead() has a whole request, which is stored, announced by
 * requestReceived and passed to respond(). That picks the response and, after any delay, send()
 * writes it, leaving slow bodies to drip() and huge ones to stream(). Both go on from timer and
 * socket signals, so the event loop has to keep running.
 */
#include "TestHttpServer.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// What a stream keeps waiting in the socket at most.
constexpr qint64 CHUNK = 256 * 1024;

} // namespace

TestHttpServer::TestHttpServer(QObject *parent) : QObject(parent), _server(new QTcpServer(this))
{
    connect(_server, &QTcpServer::newConnection, this, [this]() {
        while (QTcpSocket *socket = _server->nextPendingConnection()) {
            // Takes the socket over from the QTcpServer, which is the parent it is created with.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this,
                    [this, socket]() { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
                _buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

TestHttpServer::~TestHttpServer() = default;

bool TestHttpServer::listen()
{
    // Port 0 lets the system choose a free one. It is stored because serverPort() gives 0 once the
    // server is closed, while url() and setRefusing() still need the number.
    if (!_server->listen(QHostAddress::LocalHost, 0))
        return false;
    _port = _server->serverPort();
    return true;
}

quint16 TestHttpServer::port() const
{
    return _port;
}

QString TestHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

// Does nothing before listen() has set _port. Connections already accepted stay open and are still
// answered while new ones are refused.
void TestHttpServer::setRefusing(bool refusing)
{
    // The port is not held while refusing; the test opens it again right after.
    if (refusing && _server->isListening())
        _server->close();
    else if (!refusing && !_server->isListening() && _port != 0)
        _server->listen(QHostAddress::LocalHost, _port);
}

void TestHttpServer::route(const QByteArray &path, const Response &response)
{
    _routes.insert(path, response);
}

// Compares without the query, so "/a?x=1" counts for "/a"; path itself must be given without one.
int TestHttpServer::requestCount(const QByteArray &path) const
{
    int n = 0;
    for (const Request &r : _requests)
        n += r.path.split('?').first() == path ? 1 : 0;
    return n;
}

void TestHttpServer::clearRequests()
{
    _requests.clear();
    _sent = 0;
}

void TestHttpServer::onReadyRead(QTcpSocket *socket)
{
    // Creates an empty entry on a socket's first read. The entry goes when the socket disconnects.
    QByteArray &buffer = _buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    // value() gives an empty array where a part is missing, so a malformed request line leaves
    // method or path empty instead of failing.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // A line without a name before the colon is skipped. When a name occurs twice, the last
        // value wins.
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    // Without a Content-Length the body counts as empty. "GET / HTTP/1.1" followed by a blank line
    // has headEnd 14 and is complete at 14 + 4 + 0 = 18 bytes. If the body is still short, the
    // buffer is kept and the header is parsed again at the next read.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    // Keep buffer out of the lines below: respond() can close the socket, and the disconnected
    // handler then removes the entry it refers to.
    buffer.clear();
    _requests.append(request);
    emit requestReceived(request.path.split('?').first());
    respond(socket, request);
}

void TestHttpServer::respond(QTcpSocket *socket, const Request &request)
{
    // A fixed route wins over the handler, which is not called for that path.
    const QByteArray path = request.path.split('?').first();
    Response response;
    if (_routes.contains(path))
        response = _routes.value(path);
    else if (_handler)
        response = _handler(request);
    else
        response = Response{404, "not found"};

    if (response.mode == Mode::NeverAnswer)
        return;
    if (response.delayMs > 0) {
        // The client may leave during the delay and the socket be deleted; the guard is then null
        // and nothing is sent.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(response.delayMs, this, [this, guard, response]() {
            if (guard)
                send(guard, response);
        });
        return;
    }
    send(socket, response);
}

void TestHttpServer::send(QTcpSocket *socket, const Response &response)
{
    if (response.mode == Mode::Garbage) {
        write(socket, response.body);
        socket->flush();
        socket->disconnectFromHost();
        return;
    }

    // Truncate and Slow announce the full body size too. For Truncate with a 9-byte body that
    // means 9 announced and 4 sent.
    const qint64 length = response.mode == Mode::Unannounced ? -1
                          : response.mode == Mode::Oversized ? response.streamBytes
                                                             : response.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) +
                      (response.status < 400 ? " OK" : " Error") + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    if (length >= 0)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Connection: close\r\n\r\n";
    // Goes past write() so that header bytes stay out of _sent.
    socket->write(head);

    switch (response.mode) {
    case Mode::Normal:
        write(socket, response.body);
        // Qt sends what is still queued before it closes, so the body is not cut off here.
        socket->disconnectFromHost();
        break;
    case Mode::Truncate:
        write(socket, response.body.left(response.body.size() / 2));
        socket->flush();
        socket->disconnectFromHost();
        break;
    case Mode::Slow:
        drip(socket, response);
        break;
    case Mode::Oversized:
    case Mode::Unannounced:
        stream(socket, response.streamBytes);
        break;
    // Neither gets this far: respond() stops at NeverAnswer, and Garbage returns above.
    case Mode::NeverAnswer:
    case Mode::Garbage:
        break;
    }
}

// With atOnce negative, a 10-byte body sends 5 bytes at once and one on each of the next five
// ticks; the sixth tick closes the connection. An atOnce beyond the body sends it whole and closes
// on the first tick.
void TestHttpServer::drip(QTcpSocket *socket, const Response &response)
{
    const qsizetype head = response.atOnce < 0 ? response.body.size() / 2 : response.atOnce;
    write(socket, response.body.left(head));
    socket->flush();
    // As a child of the socket, the timer cannot outlive it.
    auto *timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(head);
    connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent, body = response.body]() {
        if (socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        if (*sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        write(socket, body.mid(*sent, 1));
        ++*sent;
    });
    timer->start(response.dripMs);
}

void TestHttpServer::stream(QTcpSocket *socket, qint64 total)
{
    // A chunk whenever the last one has left, until all is sent or the client goes.
    auto left = std::make_shared<qint64>(total);
    auto more = [this, socket, left]() {
        if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > CHUNK)
            return;
        // Closing moves the socket out of ConnectedState, so later bytesWritten signals stop at
        // the check above. A total of 600 KiB goes out as 256, 256 and 88 KiB; a total of 0 closes
        // at once.
        if (*left <= 0) {
            socket->disconnectFromHost();
            return;
        }
        const qint64 n = std::min(CHUNK, *left);
        write(socket, QByteArray(n, 'z'));
        *left -= n;
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}

// Counts bytes when they are queued, so _sent can be ahead of what the client has received.
void TestHttpServer::write(QTcpSocket *socket, const QByteArray &body)
{
    socket->write(body);
    _sent += body.size();
}
