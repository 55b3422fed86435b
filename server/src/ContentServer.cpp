#include "ContentServer.h"

#include "LinkSigner.h"
#include "ServerLog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHttpServerResponder>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    default:
        return "UNKNOWN";
    }
}

QByteArray allowHeader(QHttpServerRequest::Methods methods)
{
    QList<QByteArray> names;
    for (const auto m : {QHttpServerRequest::Method::Get, QHttpServerRequest::Method::Head,
                         QHttpServerRequest::Method::Post}) {
        if (methods & m)
            names.append(methodName(m));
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

} // namespace

ContentServer::ContentServer(const ServerConfig &config, QObject *parent)
    : QAbstractHttpServer(parent)
    , _config(config)
    , _signer(
          std::make_unique<LinkSigner>(config.linkSecret, config.publicBase, config.linkTtlSeconds))
{}

ContentServer::~ContentServer() = default;

bool ContentServer::listenOn(QTcpServer *server, const QHostAddress &address, quint16 port,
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
    bind(server);
    qCInfo(lcServer).noquote() << "listening for" << what << "on"
                               << QStringLiteral("%1:%2").arg(address.toString()).arg(*bound);
    return true;
}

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

    std::unique_ptr<QTcpServer> plain;
    std::unique_ptr<QSslServer> https;
    if (_config.plainEnabled) {
        plain = std::make_unique<QTcpServer>(this);
        if (!listenOn(plain.get(), _config.plainAddress, _config.plainPort, "HTTP", &_plainPort,
                      error))
            return false;
    }
    if (_config.httpsEnabled) {
        https = std::make_unique<QSslServer>(this);
        https->setSslConfiguration(ssl);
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

void ContentServer::addRoute(const QByteArray &prefix, QHttpServerRequest::Methods methods,
                             Handler handler)
{
    if (methods & QHttpServerRequest::Method::Get)
        methods |= QHttpServerRequest::Method::Head;
    _routes.append(Route{prefix, methods, std::move(handler)});
}

HttpReply ContentServer::dispatch(const QHttpServerRequest &request, const QByteArray &path) const
{
    for (const Route &route : _routes) {
        const bool matches =
            route.prefix.endsWith('/') ? path.startsWith(route.prefix) : path == route.prefix;
        if (!matches)
            continue;
        if (!(route.methods & request.method())) {
            HttpReply r = HttpReply::error(405, QStringLiteral("method not allowed"));
            r.addHeader("Allow", allowHeader(route.methods));
            return r;
        }
        return route.handler(request, path.mid(route.prefix.size()));
    }
    return HttpReply::error(404, QStringLiteral("not found"));
}

bool ContentServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray path = request.url().path(QUrl::FullyEncoded).toUtf8();
    HttpReply reply;
    try {
        reply = dispatch(request, path);
    } catch (const std::exception &) {
        reply = HttpReply::error(500, QStringLiteral("internal error"));
    }
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    const qint64 bytes = head ? 0 : reply.body.size();

    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    for (const auto &h : std::as_const(reply.headers))
        responder.writeHeader(h.first, h.second);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    if (head)
        responder.writeBody("", 0);
    else
        responder.writeBody(reply.body);

    // Qt's server keeps every connection open; honour a client's "close".
    if (request.value("Connection").toLower() == "close")
        socket->disconnectFromHost();

    // The query is left out: it carries link signatures. Refusals say why.
    QString line =
        QStringLiteral("%1 %2 %3 %4 %5ms")
            .arg(QLatin1String(methodName(request.method())), QString::fromLatin1(path.left(300)))
            .arg(reply.status)
            .arg(bytes)
            .arg(timer.nsecsElapsed() / 1e6, 0, 'f', 2);
    if (!reply.reason.isEmpty())
        line += QStringLiteral(" (%1)").arg(reply.reason);
    qCInfo(lcServer).noquote() << line;
    return true;
}

void ContentServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // handleRequest answers every request; kept for the base class's contract.
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.write(QByteArray("not found\n"), "text/plain",
                    QHttpServerResponder::StatusCode::NotFound);
}
