/*
 * Connects the HTTP layer to handlers registered by path prefix. HttpServer gets this object and
 * the configured limits at construction and comes back through bodyLimit(), handle() and log().
 * The first two find their row with the same route() search, so the size limit and the answer come
 * from one route. start() prepares the TLS settings before it opens a port, and the ports it
 * stores stay 0 unless listening succeeded.
 */
#include "ContentServer.h"

#include "ContentRoot.h"
#include "LinkSigner.h"
#include "ServerLog.h"
#include "http/DecimalText.h"
#include "http/HttpServer.h"

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

namespace {

// Follows the order of the loop, so a GET route, to which addRoute() has added HEAD, gives "GET,
// HEAD".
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

// QSslKey has to be told the algorithm, so each is tried until one parses. No passphrase is
// passed, so an encrypted key ends as nullopt and start() refuses it.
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
    // Only a proxy on this machine is believed; a client from elsewhere could have written the
    // header itself.
    if (!peerIsLoopback)
        return "-";
    // From "a, b" the code below takes b. Without a comma lastIndexOf() gives -1, and mid(0) keeps
    // the whole value.
    const QByteArray list = request.value("X-Forwarded-For");
    if (list.isEmpty())
        return "-";
    // nginx appends the address it saw last.
    const QHostAddress client(QString::fromLatin1(list.mid(list.lastIndexOf(',') + 1).trimmed()));
    return client.isNull() ? QByteArray("-") : client.toString().toLatin1();
}

HttpLimits limitsOf(const ServerConfig &config)
{
    HttpLimits limits;
    limits.maxConnections = config.maxConnections;
    limits.handshakeTimeoutMs = config.handshakeTimeoutMs;
    limits.headerTimeoutMs = config.headerTimeoutMs;
    limits.bodyTimeoutMs = config.bodyTimeoutMs;
    limits.idleTimeoutMs = config.idleTimeoutMs;
    limits.sendTimeoutMs = config.sendTimeoutMs;
    return limits;
}

void logListening(const char *what, const QHostAddress &address, quint16 port)
{
    qCInfo(lcServer).noquote() << "listening for" << what << "on"
                               << QStringLiteral("%1:%2").arg(address.toString()).arg(port);
}

} // namespace

ContentServer::ContentServer(const ServerConfig &config, QObject *parent)
    : QObject(parent)
    , _config(config)
    , _signer(
          std::make_unique<LinkSigner>(config.linkSecret, config.publicBase, config.linkTtlSeconds))
    , _root(std::make_unique<ContentRoot>(config.root))
    , _http(std::make_unique<HttpServer>(*this, limitsOf(config)))
{}

ContentServer::~ContentServer() = default;

int ContentServer::connectionCount() const
{
    return _http->connectionCount();
}

// A port of 0 from listen() means failure. The stored ports are the ones listen() returned, so
// they are the real ones when the settings ask for any free port. A failure on HTTPS also takes
// down the HTTP listener opened just before.
bool ContentServer::start(QString *error)
{
    // Certificate and key are checked before anything listens.
    QSslConfiguration ssl;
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
        ssl = QSslConfiguration::defaultConfiguration();
        ssl.setLocalCertificateChain(chain);
        ssl.setPrivateKey(*key);
        ssl.setProtocol(QSsl::TlsV1_2OrLater);
        ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    }

    if (_config.plainEnabled) {
        _plainPort = _http->listen(_config.plainAddress, _config.plainPort, nullptr, error);
        if (_plainPort == 0)
            return false;
        logListening("HTTP", _config.plainAddress, _plainPort);
    }
    if (_config.httpsEnabled) {
        _httpsPort = _http->listen(_config.httpsAddress, _config.httpsPort, &ssl, error);
        if (_httpsPort == 0) {
            _http->close(); // nothing listens, plain HTTP neither
            _plainPort = 0;
            return false;
        }
        logListening("HTTPS", _config.httpsAddress, _httpsPort);
    }
    return true;
}

// HEAD is added before the route is stored, so bodyLimit(), handle() and the Allow header agree on
// it. The GET handler then receives HEAD requests too.
void ContentServer::addRoute(const QByteArray &prefix, HttpRequest::Methods methods,
                             Handler handler, qint64 maxBody)
{
    if (methods & HttpRequest::Method::Get)
        methods |= HttpRequest::Method::Head;
    _routes.append(Route{prefix, methods, std::move(handler), maxBody});
}

// The first match in order of registration wins, so a narrow route must be added before a wider
// one that covers it. "/a/" takes "/a/b" but not "/a". The pointer leads into _routes and holds
// until the next addRoute(), which may move the list.
const ContentServer::Route *ContentServer::route(const QByteArray &path) const
{
    for (const Route &r : _routes) {
        if (r.prefix.endsWith('/') ? path.startsWith(r.prefix) : path == r.prefix)
            return &r;
    }
    return nullptr;
}

// A request that handle() would answer with 404 or 405 gets 0, and so does a route added without
// maxBody.
qint64 ContentServer::bodyLimit(const HttpRequest &request) const
{
    const Route *r = route(request.path());
    return r && (r->methods & request.method()) ? r->maxBody : 0;
}

HttpReply ContentServer::handle(const HttpRequest &request)
{
    const Route *r = route(request.path());
    if (!r)
        return HttpReply::error(404, QStringLiteral("not found"));
    if (!(r->methods & request.method())) {
        HttpReply reply = HttpReply::error(405, QStringLiteral("method not allowed"));
        reply.addHeader("Allow", allowHeader(r->methods));
        return reply;
    }
    // An exception from a handler costs that request a 500, and its text stays out of the reply.
    // Types not derived from std::exception pass through.
    try {
        // With prefix "/a/" and path "/a/b%20c" the handler gets "b%20c"; a route that matches
        // only itself gets an empty rest.
        return r->handler(request, request.path().mid(r->prefix.size()));
    } catch (const std::exception &) {
        return HttpReply::error(500, QStringLiteral("internal error"));
    }
}

void ContentServer::log(const HttpLogEntry &entry)
{
    // In Errors mode a 304 without a reason is skipped, while a 200 with a reason, or any entry
    // with status 0, is still written.
    if (!lcServer().isInfoEnabled() || _config.accessLog == ServerConfig::AccessLog::Off)
        return;
    // Errors: refusals, unfinished requests, answers cut short.
    if (_config.accessLog == ServerConfig::AccessLog::Errors && entry.status > 0 &&
        entry.status < 400 && entry.reason.isEmpty())
        return;
    // Client, the address nginx forwarded (or "-"), method, path without the
    // query (it carries link signatures), status, body bytes, time; refusals
    // say why. The request line holds visible ASCII only (the parser saw to it).
    QByteArray line;
    line.reserve(200);
    line.append(entry.peer).append(' ');
    if (entry.request) {
        line.append(forwardedFor(entry.peerIsLoopback, *entry.request))
            .append(' ')
            .append(entry.request->methodToken())
            .append(' ')
            .append(entry.request->path().left(300));
    } else {
        line.append("- - -");
    }
    if (entry.status > 0) {
        // In whole numbers: printf's floating point costs as much as a request.
        const qint64 hundredths = (entry.nanoseconds + 5000) / 10000;
        const int fraction = int(hundredths % 100);
        appendDecimal(line.append(' '), entry.status).append(' ');
        appendDecimal(line, entry.bytes).append(' ');
        appendDecimal(line, hundredths / 100)
            .append('.')
            .append(char('0' + fraction / 10))
            .append(char('0' + fraction % 10))
            .append("ms");
    }
    if (!entry.reason.isEmpty())
        line.append(" (").append(entry.reason.toUtf8()).append(')');
    ServerLog::info(line);
}
