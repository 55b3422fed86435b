#pragma once

#include "HttpReply.h"
#include "ServerConfig.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <functional>
#include <memory>

class LinkSigner;
class QTcpServer;

// The content server: a small route table over Qt's HTTP server, listening on
// plain HTTP (loopback) and/or HTTPS, one log line a request.
class ContentServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    // rest: the percent-encoded path after the route's prefix.
    using Handler = std::function<HttpReply(const QHttpServerRequest &, const QByteArray &rest)>;

    explicit ContentServer(const ServerConfig &config, QObject *parent = nullptr);
    ~ContentServer() override;

    // Listens on the configured addresses (port 0: any free port). On failure
    // nothing listens and error says why.
    bool start(QString *error);
    quint16 plainPort() const { return _plainPort; }
    quint16 httpsPort() const { return _httpsPort; }

    // A prefix ending in "/" takes every path below it, any other only itself.
    // GET routes answer HEAD too. Later routes are tried after earlier ones.
    void addRoute(const QByteArray &prefix, QHttpServerRequest::Methods methods, Handler handler);

    const ServerConfig &config() const { return _config; }
    const LinkSigner &signer() const { return *_signer; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route
    {
        QByteArray prefix;
        QHttpServerRequest::Methods methods;
        Handler handler;
    };

    HttpReply dispatch(const QHttpServerRequest &request, const QByteArray &path) const;
    bool listenOn(QTcpServer *server, const QHostAddress &address, quint16 port, const char *what,
                  quint16 *bound, QString *error);

    ServerConfig _config;
    std::unique_ptr<LinkSigner> _signer;
    QList<Route> _routes;
    quint16 _plainPort = 0;
    quint16 _httpsPort = 0;
};
