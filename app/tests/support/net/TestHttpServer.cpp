#include "TestHttpServer.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

TestHttpServer::TestHttpServer(QObject *parent) : QObject(parent), _server(new QTcpServer(this))
{
    connect(_server, &QTcpServer::newConnection, this, [this]() {
        while (QTcpSocket *socket = _server->nextPendingConnection()) {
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
    return _server->listen(QHostAddress::LocalHost, 0);
}

quint16 TestHttpServer::port() const
{
    return _server->serverPort();
}

QString TestHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void TestHttpServer::route(const QByteArray &path, const Response &response)
{
    _routes.insert(path, response);
}

int TestHttpServer::requestCount(const QByteArray &path) const
{
    int n = 0;
    for (const Request &r : _requests)
        n += r.path.split('?').first() == path ? 1 : 0;
    return n;
}

void TestHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = _buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.clear();
    _requests.append(request);
    emit requestReceived(request.path.split('?').first());
    respond(socket, request);
}

void TestHttpServer::respond(QTcpSocket *socket, const Request &request)
{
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
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) +
                      (response.status < 400 ? " OK" : " Error") + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);

    switch (response.mode) {
    case Mode::Normal:
        socket->write(response.body);
        socket->disconnectFromHost();
        break;
    case Mode::Truncate:
        socket->write(response.body.left(response.body.size() / 2));
        socket->flush();
        socket->disconnectFromHost();
        break;
    case Mode::Slow: {
        // The first half at once, then a byte every 100 ms.
        const qsizetype half = response.body.size() / 2;
        socket->write(response.body.left(half));
        socket->flush();
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(half);
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = response.body]() {
            if (*sent >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid(*sent, 1));
            ++*sent;
        });
        timer->start(100);
        break;
    }
    case Mode::NeverAnswer:
        break;
    }
}
