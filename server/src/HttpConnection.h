#pragma once

#include "HttpReply.h"
#include "HttpRequestParser.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class ContentServer;
class QTcpSocket;

// One client connection: reads requests within the limits and deadlines of
// the server's settings, answers them in order, keeps the connection for the
// next one when the client allows it, and closes it when a deadline passes.
class HttpConnection : public QObject
{
    Q_OBJECT

public:
    // Takes the socket (connected; for TLS with the handshake started).
    HttpConnection(ContentServer &server, QTcpSocket *socket, bool tls);
    ~HttpConnection() override;

    // Waiting for a client that has nothing in progress: the first to go
    // when the server is full.
    bool isEvictable() const;
    qint64 waitingSinceMs() const { return _waitingSince; }
    // Closes at once, without an answer.
    void abort();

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
    void onTimeout();
    void onDisconnected();
    void arm(int ms);
    void waitForRequest(bool fresh);
    void answer(HttpReply reply, const HttpRequest *request, bool keepAlive);
    void pump();
    void finishClosing();
    void logTimeout(const char *what);

    ContentServer &_server;
    QTcpSocket *_socket;
    bool _tls;
    HttpRequestParser _parser;
    QByteArray _in;
    QByteArray _out;
    qsizetype _outPos = 0;
    bool _closeAfter = false;
    bool _continueSent = false;
    Phase _phase = Phase::Waiting;
    QTimer _timer;
    QElapsedTimer _requestTime;
    qint64 _waitingSince = 0;
    QString _peer;
};
