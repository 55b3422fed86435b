/*
 * Accepts sockets from any number of plain or TLS listeners and keeps the resulting connections
 * under a count limit and a shared deadline timer. A descriptor goes from a listener to accept,
 * which first asks makeRoom for a place, then wraps it in a socket and a connection. The
 * connection list ties the parts together: the closed signal takes entries out, and the timer runs
 * only while the list has some.
 */
#include "HttpServer.h"

#include "HttpConnection.h"
#include "HttpHandler.h"
#include "HttpListener.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>

#include <sys/socket.h>
#include <unistd.h>

HttpServer::HttpServer(HttpHandler &handler, const HttpLimits &limits, QObject *parent)
    : QObject(parent), _handler(handler), _limits(limits)
{
    _deadlines.setInterval(DEADLINE_CHECK_MS);
    connect(&_deadlines, &QTimer::timeout, this, &HttpServer::checkDeadlines);
}

HttpServer::~HttpServer()
{
    // The closed signal is cut first, since its handler would take entries out of the list that
    // qDeleteAll is walking.
    for (HttpConnection *c : std::as_const(_connections))
        c->disconnect(this);
    qDeleteAll(_connections);
}

quint16 HttpServer::listen(const QHostAddress &address, quint16 port, const QSslConfiguration *tls,
                           QString *error)
{
    // Each TLS listener keeps its own copy of the configuration for its sockets.
    auto *listener =
        tls ? new HttpListener([this, ssl = *tls](qintptr d) { accept(d, &ssl); }, this)
            : new HttpListener([this](qintptr d) { accept(d, nullptr); }, this);
    if (!listener->listen(address, port)) {
        const bool inUse = listener->serverError() == QAbstractSocket::AddressInUseError;
        *error = QStringLiteral("cannot listen for %1 on %2:%3: %4")
                     .arg(QLatin1String(tls ? "HTTPS" : "HTTP"), address.toString())
                     .arg(port)
                     .arg(inUse ? QStringLiteral("the port is in use") : listener->errorString());
        delete listener;
        return 0;
    }
    _listeners.append(listener);
    return listener->serverPort();
}

// Deleting a listener closes its socket; the deadline timer keeps running for the connections that
// remain.
void HttpServer::close()
{
    qDeleteAll(_listeners);
    _listeners.clear();
}

void HttpServer::checkDeadlines()
{
    const qint64 now = HttpConnection::nowMs();
    const QList<HttpConnection *> all = _connections; // a closing one leaves the list
    for (HttpConnection *c : all)
        c->checkDeadline(now);
    // The next accepted connection starts the timer again.
    if (_connections.isEmpty())
        _deadlines.stop();
}

bool HttpServer::makeRoom()
{
    if (_connections.size() < _limits.maxConnections)
        return true;
    // Full: the connection that has not moved for longest gives way, whatever
    // it is doing, so a flood of idle, slow or trickling clients (a body a
    // byte a second, too) cannot lock out the next one.
    HttpConnection *stalest = nullptr;
    for (HttpConnection *c : std::as_const(_connections)) {
        if (!stalest || c->lastProgressMs() < stalest->lastProgressMs())
            stalest = c;
    }
    // Nothing to evict means the list is empty and the limit is zero or less, so the newcomer is
    // refused.
    if (!stalest)
        return false;
    stalest->abort("closed to make room");
    // A flood would write a line a connection: one a second says how many.
    ++_evictedSinceLog;
    const qint64 now = HttpConnection::nowMs();
    // The first eviction is logged at once as 1. If 49 more follow within the second, they are
    // only counted, and the next one after it logs 50.
    if (now - _evictionLoggedMs >= 1000) {
        HttpLogEntry entry;
        entry.peer = "-";
        entry.reason = QStringLiteral("too many connections: %1 closed to make room, those "
                                      "that had not moved for longest")
                           .arg(_evictedSinceLog);
        _handler.log(entry);
        _evictedSinceLog = 0;
        _evictionLoggedMs = now;
    }
    return _connections.size() < _limits.maxConnections;
}

void HttpServer::accept(qintptr descriptor, const QSslConfiguration *tls)
{
    if (!makeRoom()) {
        ::close(int(descriptor));
        return;
    }
    QTcpSocket *socket = nullptr;
    if (tls) {
        auto *ssl = new QSslSocket;
        ssl->setSslConfiguration(*tls);
        socket = ssl;
    } else {
        socket = new QTcpSocket;
    }
    // Until this succeeds the descriptor belongs to this function, so the failure path closes it
    // by hand.
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        return;
    }
    auto *connection = new HttpConnection(_handler, _limits, socket, tls != nullptr);
    _connections.append(connection);
    if (!_deadlines.isActive())
        _deadlines.start();
    // The entry leaves the list at once, but the object lives until the event loop runs again, so
    // the signal's sender and the copied list in checkDeadlines stay valid.
    connect(connection, &HttpConnection::closed, this, [this](HttpConnection *c) {
        _connections.removeOne(c);
        c->deleteLater();
    });
    // The handshake begins once the connection is listed, so the deadline checks cover it too.
    if (tls)
        static_cast<QSslSocket *>(socket)->startServerEncryption();
}
