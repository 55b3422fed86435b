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
// every bad one a client meets: a closed port, no answer at all, a body cut
// short or dripping in, bytes that are not HTTP, an answer far too large.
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

    enum class Mode {
        Normal,      // the body, then closes
        NeverAnswer, // reads the request, never answers
        Truncate,    // announces the whole body, sends its first half, then closes
        Slow,        // atOnce bytes of the body, then one byte every dripMs
        Garbage,     // the body alone, no status line or headers, then closes
        Oversized,   // announces streamBytes and sends them as fast as they are read
        Unannounced  // no length; streams streamBytes, then closes
    };

    struct Response
    {
        int status = 200;
        QByteArray body;
        Mode mode = Mode::Normal;
        QByteArray contentType = "text/plain; charset=utf-8";
        int delayMs = 0;        // before answering
        int dripMs = 100;       // Slow: between two bytes
        qsizetype atOnce = -1;  // Slow: bytes before the drip; half the body when negative
        qint64 streamBytes = 0; // Oversized, Unannounced: bytes sent instead of the body
    };

    using Handler = std::function<Response(const Request &)>;

    explicit TestHttpServer(QObject *parent = nullptr);
    ~TestHttpServer() override;

    bool listen();
    quint16 port() const;
    // "http://127.0.0.1:<port>" + path
    QString url(const QString &path = QString()) const;
    // Closes the port, so that a client's connect is refused, or opens the
    // same port again.
    void setRefusing(bool refusing);

    // Exact path (without the query) to a fixed response; others go to the
    // handler, and without one get a 404.
    void route(const QByteArray &path, const Response &response);
    void setHandler(Handler handler) { _handler = std::move(handler); }
    void clearRoutes() { _routes.clear(); }

    const QList<Request> &requests() const { return _requests; }
    int requestCount(const QByteArray &path) const;
    // Body bytes written so far over all connections.
    qint64 bodyBytesSent() const { return _sent; }
    // Forgets the requests and the body bytes sent so far.
    void clearRequests();

signals:
    void requestReceived(const QByteArray &path);

private:
    void onReadyRead(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Request &request);
    void send(QTcpSocket *socket, const Response &response);
    void drip(QTcpSocket *socket, const Response &response);
    void stream(QTcpSocket *socket, qint64 total);
    // Writes body bytes, counted.
    void write(QTcpSocket *socket, const QByteArray &body);

    QTcpServer *_server;
    quint16 _port = 0;
    QHash<QByteArray, Response> _routes;
    Handler _handler;
    QList<Request> _requests;
    QHash<QTcpSocket *, QByteArray> _buffers;
    qint64 _sent = 0;
};
