#pragma once

#include "HttpReply.h"
#include "HttpRequest.h"
#include "ServerConfig.h"

#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QTimer>
#include <functional>
#include <memory>

class ContentRoot;
class HttpConnection;
class HttpListener;
class LinkSigner;

// The content server: a small route table over our own HTTP/1.1 connections,
// listening on plain HTTP (loopback) and/or HTTPS, one log line a request.
// Every connection is held to the limits and deadlines of the settings, and
// no more than maxConnections are open at once.
class ContentServer : public QObject
{
    Q_OBJECT

public:
    // rest: the percent-encoded path after the route's prefix.
    using Handler = std::function<HttpReply(const HttpRequest &, const QByteArray &rest)>;

    explicit ContentServer(const ServerConfig &config, QObject *parent = nullptr);
    ~ContentServer() override;

    // Listens on the configured addresses (port 0: any free port). On failure
    // nothing listens and error says why.
    bool start(QString *error);
    quint16 plainPort() const { return _plainPort; }
    quint16 httpsPort() const { return _httpsPort; }

    // A prefix ending in "/" takes every path below it, any other only itself.
    // GET routes answer HEAD too. Later routes are tried after earlier ones.
    // maxBody: the largest request body the route reads.
    void addRoute(const QByteArray &prefix, HttpRequest::Methods methods, Handler handler,
                  qint64 maxBody = 0);

    const ServerConfig &config() const { return _config; }
    const LinkSigner &signer() const { return *_signer; }
    const ContentRoot &contentRoot() const { return *_root; }
    int connectionCount() const { return int(_connections.size()); }

    // How often deadlines are checked: they pass up to this much late.
    static constexpr int DEADLINE_CHECK_MS = 200;

    // For the connections: the body size a request may carry, its answer, and
    // its log line (request null when none could be read).
    qint64 bodyLimit(const HttpRequest &request) const;
    HttpReply answer(const HttpRequest &request) const;
    void logLine(const QByteArray &peer, bool peerIsLoopback, const HttpRequest *request,
                 int status, qint64 bytes, qint64 nanoseconds, const QString &reason) const;

private:
    struct Route
    {
        QByteArray prefix;
        HttpRequest::Methods methods;
        Handler handler;
        qint64 maxBody = 0;
    };

    const Route *route(const QByteArray &path) const;
    bool listenOn(HttpListener *server, const QHostAddress &address, quint16 port, const char *what,
                  quint16 *bound, QString *error);
    void accept(qintptr descriptor, bool tls);
    bool makeRoom();
    void checkDeadlines();

    ServerConfig _config;
    std::unique_ptr<LinkSigner> _signer;
    std::unique_ptr<ContentRoot> _root;
    QList<Route> _routes;
    QList<HttpConnection *> _connections;
    QSslConfiguration _ssl;
    QTimer _deadlines;
    qint64 _refusedSinceLog = 0;
    qint64 _refusalLoggedMs = -1000000;
    quint16 _plainPort = 0;
    quint16 _httpsPort = 0;
};
