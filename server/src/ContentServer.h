#pragma once

#include "ServerConfig.h"
#include "http/HttpHandler.h"
#include "http/HttpReply.h"
#include "http/HttpRequest.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class ContentRoot;
class HttpServer;
class LinkSigner;

// The content server: a small route table answering the HTTP layer's
// requests, listening on plain HTTP (loopback) and/or HTTPS, one log line a
// request. The HTTP layer holds every connection to the limits and deadlines
// of the settings.
class ContentServer : public QObject, public HttpHandler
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
    int connectionCount() const;

    // The HTTP layer's questions: the body size a request may carry, its
    // answer by the route table, and its log line.
    qint64 bodyLimit(const HttpRequest &request) const override;
    HttpReply handle(const HttpRequest &request) override;
    void log(const HttpLogEntry &entry) override;

private:
    struct Route
    {
        QByteArray prefix;
        HttpRequest::Methods methods;
        Handler handler;
        qint64 maxBody = 0;
    };

    const Route *route(const QByteArray &path) const;

    ServerConfig _config;
    std::unique_ptr<LinkSigner> _signer;
    std::unique_ptr<ContentRoot> _root;
    QList<Route> _routes;
    quint16 _plainPort = 0;
    quint16 _httpsPort = 0;
    // Last, so that its connections go before what their answers use.
    std::unique_ptr<HttpServer> _http;
};
