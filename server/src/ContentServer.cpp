#include "ContentServer.h"

#include "ContentRoot.h"
#include "HttpConnection.h"
#include "HttpListener.h"
#include "LinkSigner.h"
#include "ServerLog.h"

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QByteArray allowHeader(HttpRequest::Methods methods)
{
    QList<QByteArray> names;
    for (const auto m :
         {HttpRequest::Method::Get, HttpRequest::Method::Head, HttpRequest::Method::Post}) {
        if (methods & m)
            names.append(HttpRequest::methodName(m));
    }
    return names.join(", ");
}

std::optional<QSslKey> readKey(const QByteArray &pem)
{
    for (const auto algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            return key;
    }
    return std::nullopt;
}

// Only an address: a forwarded value that is anything else is not logged.
QByteArray forwardedFor(bool peerIsLoopback, const HttpRequest &request)
{
    if (!peerIsLoopback)
        return "-";
    const QByteArray list = request.value("X-Forwarded-For");
    if (list.isEmpty())
        return "-";
    // nginx appends the address it saw last.
    const QHostAddress client(QString::fromLatin1(list.mid(list.lastIndexOf(',') + 1).trimmed()));
    return client.isNull() ? QByteArray("-") : client.toString().toLatin1();
}

} // namespace

ContentServer::ContentServer(const ServerConfig &config, QObject *parent)
    : QObject(parent)
    , _config(config)
    , _signer(
          std::make_unique<LinkSigner>(config.linkSecret, config.publicBase, config.linkTtlSeconds))
    , _root(std::make_unique<ContentRoot>(config.root))
{
    _deadlines.setInterval(DEADLINE_CHECK_MS);
    connect(&_deadlines, &QTimer::timeout, this, &ContentServer::checkDeadlines);
}

void ContentServer::checkDeadlines()
{
    const qint64 now = HttpConnection::nowMs();
    const QList<HttpConnection *> all = _connections; // a closing one leaves the list
    for (HttpConnection *c : all)
        c->checkDeadline(now);
    if (_connections.isEmpty())
        _deadlines.stop();
}

ContentServer::~ContentServer()
{
    for (HttpConnection *c : std::as_const(_connections))
        c->disconnect(this);
    qDeleteAll(_connections);
}

bool ContentServer::listenOn(HttpListener *server, const QHostAddress &address, quint16 port,
                             const char *what, quint16 *bound, QString *error)
{
    if (!server->listen(address, port)) {
        const bool inUse = server->serverError() == QAbstractSocket::AddressInUseError;
        *error = QStringLiteral("cannot listen for %1 on %2:%3: %4")
                     .arg(QLatin1String(what), address.toString())
                     .arg(port)
                     .arg(inUse ? QStringLiteral("the port is in use") : server->errorString());
        return false;
    }
    *bound = server->serverPort();
    qCInfo(lcServer).noquote() << "listening for" << what << "on"
                               << QStringLiteral("%1:%2").arg(address.toString()).arg(*bound);
    return true;
}

bool ContentServer::start(QString *error)
{
    // Certificate and key are checked before anything listens.
    if (_config.httpsEnabled) {
        QFile certFile(_config.certFile);
        if (!certFile.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read certificate %1: %2")
                         .arg(_config.certFile, certFile.errorString());
            return false;
        }
        const QList<QSslCertificate> chain = QSslCertificate::fromData(certFile.readAll());
        if (chain.isEmpty() || chain.first().isNull()) {
            *error =
                QStringLiteral("certificate %1 holds no PEM certificate").arg(_config.certFile);
            return false;
        }
        QFile keyFile(_config.keyFile);
        if (!keyFile.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read private key %1: %2")
                         .arg(_config.keyFile, keyFile.errorString());
            return false;
        }
        const auto key = readKey(keyFile.readAll());
        if (!key) {
            *error =
                QStringLiteral("private key %1 is not an unencrypted PEM key").arg(_config.keyFile);
            return false;
        }
        _ssl = QSslConfiguration::defaultConfiguration();
        _ssl.setLocalCertificateChain(chain);
        _ssl.setPrivateKey(*key);
        _ssl.setProtocol(QSsl::TlsV1_2OrLater);
        _ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    }

    std::unique_ptr<HttpListener> plain;
    std::unique_ptr<HttpListener> https;
    if (_config.plainEnabled) {
        plain = std::make_unique<HttpListener>([this](qintptr d) { accept(d, false); }, this);
        if (!listenOn(plain.get(), _config.plainAddress, _config.plainPort, "HTTP", &_plainPort,
                      error))
            return false;
    }
    if (_config.httpsEnabled) {
        https = std::make_unique<HttpListener>([this](qintptr d) { accept(d, true); }, this);
        if (!listenOn(https.get(), _config.httpsAddress, _config.httpsPort, "HTTPS", &_httpsPort,
                      error)) {
            _plainPort = 0;
            return false; // the plain server goes with its unique_ptr
        }
    }
    // Bound servers are children of this object from now on.
    plain.release();
    https.release();
    return true;
}

bool ContentServer::makeRoom()
{
    if (_connections.size() < _config.maxConnections)
        return true;
    // Full: the connection that has waited longest without a request in
    // progress gives way, so a flood of idle or slow clients cannot lock out
    // the next one.
    HttpConnection *oldest = nullptr;
    for (HttpConnection *c : std::as_const(_connections)) {
        if (c->isEvictable() && (!oldest || c->waitingSinceMs() < oldest->waitingSinceMs()))
            oldest = c;
    }
    if (!oldest)
        return false;
    oldest->abort();
    return _connections.size() < _config.maxConnections;
}

void ContentServer::accept(qintptr descriptor, bool tls)
{
    if (!makeRoom()) {
        const int fd = int(descriptor);
        if (!tls) {
            static const char busy[] = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                                       "Connection: close\r\nRetry-After: 1\r\n\r\n";
            (void)::send(fd, busy, sizeof busy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        ::close(fd);
        // A flood would write a line a refusal: one a second says how many.
        ++_refusedSinceLog;
        const qint64 now = HttpConnection::nowMs();
        if (now - _refusalLoggedMs >= 1000) {
            logLine("-", false, nullptr, 503, 0, 0,
                    QStringLiteral("too many connections: %1 refused").arg(_refusedSinceLog));
            _refusedSinceLog = 0;
            _refusalLoggedMs = now;
        }
        return;
    }
    QTcpSocket *socket = nullptr;
    if (tls) {
        auto *ssl = new QSslSocket;
        ssl->setSslConfiguration(_ssl);
        socket = ssl;
    } else {
        socket = new QTcpSocket;
    }
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        return;
    }
    auto *connection = new HttpConnection(*this, socket, tls);
    _connections.append(connection);
    if (!_deadlines.isActive())
        _deadlines.start();
    connect(connection, &HttpConnection::closed, this, [this](HttpConnection *c) {
        _connections.removeOne(c);
        c->deleteLater();
    });
    if (tls)
        static_cast<QSslSocket *>(socket)->startServerEncryption();
}

void ContentServer::addRoute(const QByteArray &prefix, HttpRequest::Methods methods,
                             Handler handler, qint64 maxBody)
{
    if (methods & HttpRequest::Method::Get)
        methods |= HttpRequest::Method::Head;
    _routes.append(Route{prefix, methods, std::move(handler), maxBody});
}

const ContentServer::Route *ContentServer::route(const QByteArray &path) const
{
    for (const Route &r : _routes) {
        if (r.prefix.endsWith('/') ? path.startsWith(r.prefix) : path == r.prefix)
            return &r;
    }
    return nullptr;
}

qint64 ContentServer::bodyLimit(const HttpRequest &request) const
{
    const Route *r = route(request.path());
    return r && (r->methods & request.method()) ? r->maxBody : 0;
}

HttpReply ContentServer::answer(const HttpRequest &request) const
{
    const Route *r = route(request.path());
    if (!r)
        return HttpReply::error(404, QStringLiteral("not found"));
    if (!(r->methods & request.method())) {
        HttpReply reply = HttpReply::error(405, QStringLiteral("method not allowed"));
        reply.addHeader("Allow", allowHeader(r->methods));
        return reply;
    }
    try {
        return r->handler(request, request.path().mid(r->prefix.size()));
    } catch (const std::exception &) {
        return HttpReply::error(500, QStringLiteral("internal error"));
    }
}

void ContentServer::logLine(const QByteArray &peer, bool peerIsLoopback, const HttpRequest *request,
                            int status, qint64 bytes, qint64 nanoseconds,
                            const QString &reason) const
{
    if (!lcServer().isInfoEnabled())
        return;
    // Client, the address nginx forwarded (or "-"), method, path without the
    // query (it carries link signatures), status, body bytes, time; refusals
    // say why. The request line holds visible ASCII only (the parser saw to it).
    QByteArray line;
    line.reserve(200);
    line.append(peer).append(' ');
    if (request) {
        line.append(forwardedFor(peerIsLoopback, *request))
            .append(' ')
            .append(request->methodToken())
            .append(' ')
            .append(request->path().left(300));
    } else {
        line.append("- - -");
    }
    if (status > 0) {
        char figures[64];
        std::snprintf(figures, sizeof figures, " %d %lld %.2fms", status, qlonglong(bytes),
                      double(nanoseconds) / 1e6);
        line.append(figures);
    }
    if (!reason.isEmpty())
        line.append(" (").append(reason.toUtf8()).append(')');
    ServerLog::info(line);
}
