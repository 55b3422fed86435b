#include "HttpConnection.h"

#include "DecimalText.h"
#include "HttpHandler.h"

#include <QScopedValueRollback>
#include <QSslSocket>
#include <QTcpSocket>

#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Content Too Large";
    case 414:
        return "URI Too Long";
    case 415:
        return "Unsupported Media Type";
    case 416:
        return "Range Not Satisfiable";
    case 417:
        return "Expectation Failed";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Unknown";
    }
}

QHostAddress peerAddress(const QTcpSocket *socket)
{
    QHostAddress a = socket->peerAddress();
    bool v4 = false;
    const quint32 ip4 = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip4) : a;
}

} // namespace

HttpConnection::HttpConnection(HttpHandler &handler, const HttpLimits &limits, QTcpSocket *socket,
                               bool tls)
    : _handler(handler)
    , _limits(limits)
    , _socket(socket)
    , _tls(tls)
    , _parser([&handler](const HttpRequest &r) { return handler.bodyLimit(r); })
{
    const QHostAddress peer = peerAddress(socket);
    _peer = peer.toString().toLatin1();
    _peerIsLoopback = peer.isLoopback();
    _socket->setParent(this);
    // Qt reads no more from the kernel than this before we take it.
    _socket->setReadBufferSize(HttpRequestParser::MAX_HEAD_BYTES + 1);
    connect(_socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    connect(_socket, &QTcpSocket::bytesWritten, this, &HttpConnection::onBytesWritten);
    connect(_socket, &QTcpSocket::disconnected, this, &HttpConnection::onDisconnected);
    connect(_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (e != QAbstractSocket::RemoteHostClosedError)
            abort("connection error");
    });
    _lastProgress = nowMs();
    if (_tls) {
        auto *ssl = static_cast<QSslSocket *>(_socket);
        connect(ssl, &QSslSocket::encrypted, this, &HttpConnection::onEncrypted);
        connect(ssl, &QSslSocket::sslErrors, this, [this]() { abort(); });
        _phase = Phase::Handshake;
        arm(_limits.handshakeTimeoutMs);
    } else {
        waitForRequest(true);
    }
}

HttpConnection::~HttpConnection() = default;

qint64 HttpConnection::nowMs()
{
    timespec t;
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void HttpConnection::arm(int ms)
{
    _deadline = nowMs() + ms;
}

void HttpConnection::checkDeadline(qint64 now)
{
    if (_deadline == 0 || now < _deadline)
        return;
    switch (_phase) {
    case Phase::Head:
        logUnfinished("request header timeout");
        break;
    case Phase::Body:
        logUnfinished("request body timeout");
        break;
    case Phase::Writing: // no progress: the client does not read
        abort("the client stopped reading");
        return;
    case Phase::Handshake: // never finished
    case Phase::Waiting:   // nothing asked, or an idle kept connection
    case Phase::Closing:
    case Phase::Gone:
        break;
    }
    abort();
}

void HttpConnection::abort(const char *why)
{
    if (_phase == Phase::Gone)
        return;
    logAnswer(why ? why : "connection closed");
    _phase = Phase::Gone;
    _deadline = 0;
    _socket->abort();
    emit closed(this);
}

void HttpConnection::onDisconnected()
{
    if (_phase == Phase::Gone)
        return;
    if (_phase == Phase::Head || _phase == Phase::Body)
        logUnfinished("client closed the connection mid-request");
    logAnswer("the client closed the connection");
    _phase = Phase::Gone;
    _deadline = 0;
    emit closed(this);
}

void HttpConnection::onEncrypted()
{
    if (_phase != Phase::Handshake)
        return;
    _lastProgress = nowMs();
    waitForRequest(true);
    onReadyRead();
}

void HttpConnection::waitForRequest(bool fresh)
{
    _parser.reset();
    _continueSent = false;
    _phase = Phase::Waiting;
    _lastProgress = nowMs();
    // A new connection must send its head in time; a kept one may idle longer.
    arm(fresh ? _limits.headerTimeoutMs : _limits.idleTimeoutMs);
}

void HttpConnection::logUnfinished(const char *what)
{
    HttpLogEntry entry;
    entry.peer = _peer;
    entry.peerIsLoopback = _peerIsLoopback;
    entry.reason = QString::fromLatin1(what);
    _handler.log(entry);
}

void HttpConnection::onReadyRead()
{
    const QScopedValueRollback<bool> reading(_reading, true);
    for (;;) {
        if (_phase == Phase::Closing) {
            // Dropped unread: the answer is out and the connection is going.
            char sink[16 * 1024];
            while (_socket->read(sink, sizeof sink) > 0) {
            }
            return;
        }
        if (_phase != Phase::Waiting && _phase != Phase::Head && _phase != Phase::Body)
            return; // while an answer is going out, the next request waits in the kernel
        const qsizetype want = _parser.wanted(_in.size());
        // Through the stack, so an idle connection keeps no big buffer.
        char chunk[HttpRequestParser::MAX_HEAD_BYTES + 1];
        qint64 got = 0;
        if (want > 0) {
            got = _socket->read(chunk, qMin<qint64>(want, sizeof chunk));
            if (got > 0) {
                _in.append(chunk, qsizetype(got));
                _lastProgress = nowMs();
            }
        }
        if (_in.isEmpty())
            return;
        const qsizetype before = _in.size();
        const auto state = _parser.feed(&_in);
        if (_phase == Phase::Waiting && _parser.started()) {
            _phase = Phase::Head;
            _requestTime.start();
            // Fresh connections keep the deadline they were given on arrival.
            if (_deadline == 0 || _deadline - nowMs() > _limits.headerTimeoutMs)
                arm(_limits.headerTimeoutMs);
        }
        switch (state) {
        case HttpRequestParser::State::Head:
            break;
        case HttpRequestParser::State::Body:
            if (_phase == Phase::Head) {
                _phase = Phase::Body;
                arm(_limits.bodyTimeoutMs);
                if (_parser.expectsContinue() && !_continueSent) {
                    _continueSent = true;
                    static const char cont[] = "HTTP/1.1 100 Continue\r\n\r\n";
                    send(cont, sizeof cont - 1);
                }
            }
            break;
        case HttpRequestParser::State::Done: {
            const HttpRequest &request = _parser.request();
            answer(_handler.handle(request), &request, _parser.keepAlive());
            continue; // written already: on to the next request; else waits
        }
        case HttpRequestParser::State::Failed: {
            // A refusal after the request line still names the request in the log.
            const bool named = !_parser.request().path().isEmpty();
            answer(HttpReply::error(_parser.errorStatus(), _parser.errorReason()),
                   named ? &_parser.request() : nullptr, false);
            return;
        }
        }
        if (_in.size() == before && (want == 0 || got <= 0))
            return;
    }
}

void HttpConnection::answer(HttpReply reply, const HttpRequest *request, bool keepAlive)
{
    if (!_requestTime.isValid())
        _requestTime.start();
    const bool head = request && request->method() == HttpRequest::Method::Head;
    _closeAfter = !keepAlive;
    const bool bodyWithHead = head || reply.stream || reply.body.size() <= WRITE_SLICE;
    QByteArray out;
    out.reserve(256);
    appendDecimal(out.append("HTTP/1.1 "), reply.status)
        .append(' ')
        .append(reasonPhrase(reply.status))
        .append("\r\n");
    for (const auto &h : std::as_const(reply.headers))
        out.append(h.first).append(": ").append(h.second).append("\r\n");
    appendDecimal(out.append("Content-Length: "), reply.bodySize()).append("\r\n");
    if (_closeAfter)
        out.append("Connection: close\r\n");
    else if (request && request->isHttp10())
        out.append("Connection: keep-alive\r\n");
    out.append("\r\n");
    // Logged once it is out, with what the kernel took of it.
    _log = HttpLogEntry();
    _log.peer = _peer;
    _log.peerIsLoopback = _peerIsLoopback;
    _log.request = request; // the parser's: kept until the next request
    _log.status = reply.status;
    _log.reason = reply.reason;
    _logPending = true;
    _answerHead = out.size();
    _answerBody = head ? 0 : reply.bodySize();
    _answerSent = 0;

    _phase = Phase::Writing;
    _out = head ? QByteArray() : reply.body; // shared with the file cache, not copied
    _outPos = 0;
    _stream = head ? nullptr : reply.stream;
    _streamLeft = _stream ? reply.streamLength : 0;
    // A bodyWithHead answer goes out in one system call with its head,
    // from where it lies.
    if (bodyWithHead) {
        send(out.constData(), out.size(), _out.constData(), _out.size());
        _outPos = _out.size();
    } else {
        send(out.constData(), out.size());
    }
    arm(_limits.sendTimeoutMs);
    pump();
}

void HttpConnection::send(const char *data, qsizetype size, const char *more, qsizetype moreSize)
{
    // Out now rather than on the next turn of the event loop (Qt drops what it
    // still holds when the client's end closes first), straight to the kernel
    // while Qt holds nothing, so a small answer costs one system call.
    qsizetype done = 0;
    if (!_tls && _socket->bytesToWrite() == 0) {
        iovec parts[2] = {{const_cast<char *>(data), size_t(size)},
                          {const_cast<char *>(more), size_t(moreSize)}};
        msghdr message = {};
        message.msg_iov = parts;
        message.msg_iovlen = moreSize > 0 ? 2 : 1;
        const ssize_t n =
            ::sendmsg(int(_socket->socketDescriptor()), &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        done = n > 0 ? qsizetype(n) : 0;
        if (_logPending)
            _answerSent += done;
    }
    // What the kernel did not take, Qt keeps and writes as it can.
    if (done < size)
        _socket->write(data + done, size - done);
    if (done < size + moreSize) {
        const qsizetype from = qMax<qsizetype>(0, done - size);
        _socket->write(more + from, moreSize - from);
    }
    if (done < size + moreSize)
        _socket->flush();
}

void HttpConnection::pump()
{
    while (_outPos < _out.size() && _socket->bytesToWrite() < WRITE_SLICE) {
        const qsizetype n = qMin(WRITE_SLICE, _out.size() - _outPos);
        send(_out.constData() + _outPos, n);
        _outPos += n;
    }
    while (_streamLeft > 0 && _socket->bytesToWrite() < WRITE_SLICE) {
        const QByteArray slice = _stream->read(qMin<qint64>(WRITE_SLICE, _streamLeft));
        if (slice.isEmpty()) {
            // The file shrank under us: the promised length cannot be kept.
            abort("the file shrank");
            return;
        }
        send(slice.constData(), slice.size());
        _streamLeft -= slice.size();
    }
    if (_outPos < _out.size() || _streamLeft > 0 || _socket->bytesToWrite() > 0)
        return;
    logAnswer(nullptr);
    _out.clear();
    _outPos = 0;
    _stream.reset();
    if (_closeAfter) {
        finishClosing();
        return;
    }
    waitForRequest(false);
    // A request sent right behind the last one is read now (by the read loop
    // itself when the answer went out from within it).
    if (!_reading)
        onReadyRead();
}

void HttpConnection::onBytesWritten(qint64 bytes)
{
    if (_logPending)
        _answerSent += bytes;
    if (_phase != Phase::Writing)
        return;
    _lastProgress = nowMs();
    arm(_limits.sendTimeoutMs);
    pump();
}

void HttpConnection::logAnswer(const char *cut)
{
    if (!_logPending)
        return;
    _logPending = false;
    _log.bytes = cut ? qBound<qint64>(0, _answerSent - _answerHead, _answerBody) : _answerBody;
    _log.nanoseconds = _requestTime.nsecsElapsed();
    if (cut) {
        const QString why = QStringLiteral("answer cut: %1").arg(QLatin1String(cut));
        _log.reason = _log.reason.isEmpty() ? why : _log.reason + QStringLiteral("; ") + why;
    }
    _handler.log(_log);
    _requestTime.invalidate();
}

void HttpConnection::finishClosing()
{
    _phase = Phase::Closing;
    _in.clear();
    arm(LINGER_MS);
    if (_tls) {
        _socket->disconnectFromHost();
    } else {
        // Our side is done; what the client still sends is read and dropped
        // until it closes or LINGER_MS passes, so it sees the answer.
        ::shutdown(int(_socket->socketDescriptor()), SHUT_WR);
        onReadyRead();
    }
}
