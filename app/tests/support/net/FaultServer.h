#pragma once

#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A loopback HTTP server that answers every request with one chosen fault,
// or does not let the client connect at all.
class FaultServer : public QObject
{
    Q_OBJECT

public:
    enum class Fault {
        Refuse,      // nothing listens on the port
        Hang,        // accepts, reads, never answers
        Trickle,     // a valid answer, one byte every TRICKLE_MS
        NotFound,    // 404
        ServerError, // 500
        Truncated,   // announces more bytes than it sends, then closes
        Garbage,     // bytes that are not HTTP at all, then closes
        Oversized,   // announces HUGE_BYTES and starts sending them
        Unannounced  // no length, streams HUGE_BYTES until the client leaves
    };

    static constexpr int TRICKLE_MS = 50;
    static constexpr qint64 HUGE_BYTES = 300LL * 1024 * 1024;

    explicit FaultServer(QObject *parent = nullptr);
    ~FaultServer() override;

    bool listen();
    void setFault(Fault fault);
    // "http://127.0.0.1:<port>" + path
    QString url(const QString &path = QString()) const;
    int requests() const { return _requests; }
    // Body bytes written so far over all connections.
    qint64 bodyBytesSent() const { return _sent; }
    void reset();

private:
    void onConnection();
    void answer(QTcpSocket *socket);
    void stream(QTcpSocket *socket, qint64 total);

    QTcpServer *_server;
    quint16 _port = 0;
    Fault _fault = Fault::NotFound;
    int _requests = 0;
    qint64 _sent = 0;
};
