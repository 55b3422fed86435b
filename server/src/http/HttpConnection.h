#pragma once

#include "HttpLimits.h"
#include "HttpLogEntry.h"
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

    // When the connection last moved: bytes in, bytes out, or the start of
    // a wait. When the server is full, the one that has not moved for
    // longest gives way, whatever it is doing.
    qint64 lastProgressMs() const { return _lastProgress; }
    // Closes at once, without an answer; an answer going out is logged as
    // cut, for the reason given.
    void abort(const char *why = nullptr);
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
    void onBytesWritten(qint64 bytes);
    void onDisconnected();
    void arm(int ms);
    void waitForRequest(bool fresh);
    void answer(HttpReply reply, const HttpRequest *request, bool keepAlive);
    // Hands data, then more, to the kernel, and what it does not take to Qt.
    void send(const char *data, qsizetype size, const char *more = nullptr, qsizetype moreSize = 0);
    void pump();
    void finishClosing();
    void logUnfinished(const char *what);
    // The answer's log line, once it is out or cut short.
    void logAnswer(const char *cut);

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
    qint64 _lastProgress = 0;
    // The answer going out: its log line, the size of its head and body,
    // and the bytes the kernel has taken of it.
    HttpLogEntry _log;
    bool _logPending = false;
    qint64 _answerHead = 0;
    qint64 _answerBody = 0;
    qint64 _answerSent = 0;
    QByteArray _peer;
    bool _peerIsLoopback = false;
};
