#pragma once

#include "HttpLimits.h"

#include <QList>
#include <QObject>
#include <QTimer>

class HttpConnection;
class HttpHandler;
class HttpListener;
class QHostAddress;
class QSslConfiguration;

// The HTTP side of a server: listening sockets, plain or TLS, and the
// connections they accept, answered through a handler. No more than
// maxConnections are open at once (a new one closes the one that has not
// moved for longest), and one timer keeps them all to their deadlines.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    HttpServer(HttpHandler &handler, const HttpLimits &limits, QObject *parent = nullptr);
    ~HttpServer() override;

    // Listens on address:port (port 0: any free port), with TLS when tls is
    // given. The port bound, or 0 with error saying why.
    quint16 listen(const QHostAddress &address, quint16 port, const QSslConfiguration *tls,
                   QString *error);

    // Stops listening; open connections go on.
    void close();

    int connectionCount() const { return int(_connections.size()); }

    // How often deadlines are checked: they pass up to this much late.
    static constexpr int DEADLINE_CHECK_MS = 200;

private:
    void accept(qintptr descriptor, const QSslConfiguration *tls);
    bool makeRoom();
    void checkDeadlines();

    HttpHandler &_handler;
    HttpLimits _limits;
    QList<HttpListener *> _listeners;
    QList<HttpConnection *> _connections;
    QTimer _deadlines;
    qint64 _evictedSinceLog = 0;
    qint64 _evictionLoggedMs = -1000000;
};
