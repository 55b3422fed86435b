/*
 * Answers HTTP requests on loopback with whichever fault is set when a request's header is
 * complete. onConnection() gathers each socket's bytes up to the blank line, answer() writes the
 * reply for the fault, and stream() feeds the very large bodies. Everything after listen() is
 * driven by Qt signals, so the thread needs a running event loop. The counters are shared by all
 * connections until reset().
 */
#include "FaultServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

const QByteArray BODY = "{\"version_and\":\"1.0.0\",\"version_ios\":\"1.0.0\"}";
constexpr qint64 CHUNK = 256 * 1024;

} // namespace

FaultServer::FaultServer(QObject *parent) : QObject(parent), _server(new QTcpServer(this))
{
    connect(_server, &QTcpServer::newConnection, this, &FaultServer::onConnection);
}

FaultServer::~FaultServer() = default;

// Has to succeed before url() or setFault() is of use, since both rely on the stored port. A
// closed QTcpServer reports port 0, hence the copy in _port.
bool FaultServer::listen()
{
    if (!_server->listen(QHostAddress::LocalHost))
        return false;
    _port = _server->serverPort();
    return true;
}

// Also changes the answers on connections that are already open, because answer() reads _fault at
// each request and closing the server leaves accepted sockets alone.
void FaultServer::setFault(Fault fault)
{
    _fault = fault;
    // A refused connection needs the port closed; it stays reserved for us
    // only in the sense that the test reopens it right after.
    if (fault == Fault::Refuse && _server->isListening())
        _server->close();
    else if (fault != Fault::Refuse && !_server->isListening())
        _server->listen(QHostAddress::LocalHost, _port);
}

QString FaultServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(_port).arg(path);
}

void FaultServer::reset()
{
    _requests = 0;
    _sent = 0;
}

void FaultServer::onConnection()
{
    while (QTcpSocket *socket = _server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // One buffer per socket, shared with the lambda so that it outlives this loop and can join
        // a header that arrives in several reads.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer]() {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // The body of a POST (the signing form) is small; take what is there.
            buffer->clear();
            ++_requests;
            answer(socket);
        });
    }
}

void FaultServer::answer(QTcpSocket *socket)
{
    auto header = [](int status, const QByteArray &reason, qint64 length) {
        QByteArray h = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
        // With a negative length the header is left out, and a client can tell the end of the body
        // only by the connection closing.
        if (length >= 0)
            h += "Content-Length: " + QByteArray::number(length) + "\r\n";
        h += "Content-Type: application/octet-stream\r\n";
        h += length >= 0 ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        return h;
    };
    switch (_fault) {
    // Refuse can get here on a connection accepted before the port was closed; the request is
    // counted but gets no answer.
    case Fault::Refuse:
    case Fault::Hang:
        return;
    case Fault::Trickle: {
        // At one byte every 50 ms the 4096 announced bytes would take about 205 seconds.
        socket->write(header(200, "OK", 4096));
        const QPointer<QTcpSocket> guard(socket);
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [this, guard]() {
            if (!guard || guard->state() != QAbstractSocket::ConnectedState)
                return;
            guard->write("x");
            ++_sent;
        });
        timer->start(TRICKLE_MS);
        return;
    }
    case Fault::NotFound:
        socket->write(header(404, "Not Found", 9) + "not found");
        return;
    case Fault::ServerError:
        socket->write(header(500, "Internal Server Error", 5) + "error");
        return;
    case Fault::Truncated:
        // BODY has 45 bytes, so 90 are announced and the connection closes 45 short.
        socket->write(header(200, "OK", BODY.size() * 2) + BODY);
        _sent += BODY.size();
        socket->flush();
        socket->disconnectFromHost();
        return;
    case Fault::Garbage:
        socket->write(QByteArray("\x16\x03\x01 not an answer \xff\xfe\r\n\r\n", 26));
        socket->flush();
        socket->disconnectFromHost();
        return;
    case Fault::Oversized:
        socket->write(header(200, "OK", HUGE_BYTES));
        stream(socket, HUGE_BYTES);
        return;
    case Fault::Unannounced:
        socket->write(header(200, "OK", -1));
        stream(socket, HUGE_BYTES);
        return;
    }
}

void FaultServer::stream(QTcpSocket *socket, qint64 total)
{
    // Writes a chunk whenever the last one has left, until the client goes.
    auto left = std::make_shared<qint64>(total);
    auto more = [this, socket, left]() {
        // A chunk is added while no more than CHUNK bytes wait, so at most 512 KiB sit in the
        // socket however slowly the client reads.
        if (socket->state() != QAbstractSocket::ConnectedState || *left <= 0 ||
            socket->bytesToWrite() > CHUNK)
            return;
        const qint64 n = std::min(CHUNK, *left);
        socket->write(QByteArray(n, 'z'));
        *left -= n;
        _sent += n;
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}
