#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on loopback whose answers a test controls, including
// the bad ones: no answer at all, a body cut short, a body that drips in.
class TestHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray path;                       // with the query
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    enum class Mode { Normal, NeverAnswer, Truncate, Slow };

    struct Response
    {
        int status = 200;
        QByteArray body;
        Mode mode = Mode::Normal;
        QByteArray contentType = "text/plain; charset=utf-8";
        int delayMs = 0; // before answering
    };

    using Handler = std::function<Response(const Request &)>;

    explicit TestHttpServer(QObject *parent = nullptr);
    ~TestHttpServer() override;

    bool listen();
    quint16 port() const;
    // "http://127.0.0.1:<port>" + path
    QString url(const QString &path = QString()) const;

    // Exact path (without the query) to a fixed response; others go to the
    // handler, and without one get a 404.
    void route(const QByteArray &path, const Response &response);
    void setHandler(Handler handler) { _handler = std::move(handler); }
    void clearRoutes() { _routes.clear(); }

    const QList<Request> &requests() const { return _requests; }
    int requestCount(const QByteArray &path) const;
    void clearRequests() { _requests.clear(); }

signals:
    void requestReceived(const QByteArray &path);

private:
    void onReadyRead(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Request &request);
    void send(QTcpSocket *socket, const Response &response);

    QTcpServer *_server;
    QHash<QByteArray, Response> _routes;
    Handler _handler;
    QList<Request> _requests;
    QHash<QTcpSocket *, QByteArray> _buffers;
};
