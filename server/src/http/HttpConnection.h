#pragma once

#include "HttpLimits.h"
#include "HttpReply.h"
#include "HttpRequestParser.h"

#include <QElapsedTimer>
#include <QObject>
#include <memory>

class HttpHandler;
class QTcpSocket;

// One client connection: reads requests within the limits and deadlines it is
// given, has the handler answer them in order, keeps the connection for the
// next one when the client allows it, and closes it when a deadline passes.
class HttpConnection : public QObject
{
    Q_OBJECT

public:
    // Takes the socket (connected; for TLS with the handshake started).
    HttpConnection(HttpHandler &handler, const HttpLimits &limits, QTcpSocket *socket, bool tls);
    ~HttpConnection() override;

    // Waiting for a client that has nothing in progress: the first to go
    // when the server is full.
    bool isEvictable() const;
    qint64 waitingSinceMs() const { return _waitingSince; }
    // Closes at once, without an answer.
    void abort();
    // Acts on a deadline that has passed (HttpServer checks them all a few
    // times a second: one timer for all connections, none restarted a request).
    void checkDeadline(qint64 nowMs);
    // A coarse monotonic clock in milliseconds, cheap enough for every request.
    static qint64 nowMs();

    // How long a closing connection reads and drops what the client still
    // sends, so the answer is not lost to a reset.
    static constexpr int LINGER_MS = 2000;
    // Body bytes handed to the socket at a time, so a slow reader holds
    // little memory.
    static constexpr qsizetype WRITE_SLICE = 64 * 1024;

signals:
    void closed(HttpConnection *self);

private:
    enum class Phase { Handshake, Waiting, Head, Body, Writing, Closing, Gone };

    void onEncrypted();
    void onReadyRead();
    void onBytesWritten();
    void onDisconnected();
    void arm(int ms);
    void waitForRequest(bool fresh);
    void answer(HttpReply reply, const HttpRequest *request, bool keepAlive);
    void send(const char *data, qsizetype size);
    void pump();
    void finishClosing();
    void logUnfinished(const char *what);

    HttpHandler &_handler;
    const HttpLimits _limits;
    QTcpSocket *_socket;
    bool _tls;
    HttpRequestParser _parser;
    QByteArray _in;
    QByteArray _out;
    qsizetype _outPos = 0;
    std::shared_ptr<QIODevice> _stream; // the rest of the body, read as it goes
    qint64 _streamLeft = 0;
    bool _closeAfter = false;
    bool _continueSent = false;
    bool _reading = false; // inside onReadyRead
    Phase _phase = Phase::Waiting;
    qint64 _deadline = 0; // nowMs() when the current phase must end; 0: none
    QElapsedTimer _requestTime;
    qint64 _waitingSince = 0;
    QByteArray _peer;
    bool _peerIsLoopback = false;
};
