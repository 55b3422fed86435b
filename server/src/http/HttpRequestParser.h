#pragma once

#include "HttpRequest.h"

#include <QString>
#include <functional>
#include <memory>

// An incremental HTTP/1.1 request parser with hard limits, over Boost.Beast's
// request parser: it never holds more than the head limit before the head is
// complete, reads a body (plain or chunked) only up to the size the route
// allows, and its verdict on a request is the same however TCP splits it.
class HttpRequestParser
{
public:
    enum class State { Head, Body, Done, Failed };

    static constexpr qsizetype MAX_REQUEST_LINE = 8 * 1024;
    static constexpr qsizetype MAX_HEAD_BYTES = 16 * 1024; // request line and headers
    static constexpr int MAX_HEADERS = 100;
    static constexpr qsizetype MAX_CHUNK_LINE = 1024;    // a chunk's size and extensions
    static constexpr qsizetype MAX_TRAILER_BYTES = 8192; // after the last chunk

    // Asked once the head is in: how many body bytes this request may carry.
    using BodyLimit = std::function<qint64(const HttpRequest &)>;
    explicit HttpRequestParser(BodyLimit bodyLimit);
    ~HttpRequestParser();
    // The engine below points back at this object.
    HttpRequestParser(const HttpRequestParser &) = delete;
    HttpRequestParser &operator=(const HttpRequestParser &) = delete;

    // Takes what it can use from the front of buffer and says where it stands.
    State feed(QByteArray *buffer);
    State state() const { return _state; }
    // At most this many bytes are worth reading now (0: nothing until reset).
    qsizetype wanted(qsizetype buffered) const;

    // Set on Failed: the status to answer and why, for the log line.
    int errorStatus() const { return _errorStatus; }
    const QString &errorReason() const { return _errorReason; }

    // Valid once the head is in.
    const HttpRequest &request() const { return _request; }
    bool keepAlive() const { return _keepAlive; }
    // The client waits for "100 Continue" before sending its body.
    bool expectsContinue() const { return _expectContinue; }
    // True from the moment a request has started arriving.
    bool started() const { return _started; }

    // Ready for the next request on the same connection.
    void reset();

private:
    class Engine;
    friend class Engine;

    State fail(int status, const QString &reason);
    // Where the head ends in buffer (just past its empty line), or -1.
    qsizetype findHeadEnd(const QByteArray &buffer);
    State parseHead(QByteArray *buffer, qsizetype end);
    State feedBody(QByteArray *buffer);
    // A chunk line or the trailers still coming in: refused as soon as the
    // bytes so far show they will be, whatever comes next.
    bool partialChunkLineOk(const char *data, qsizetype size);

    BodyLimit _bodyLimit;
    std::unique_ptr<Engine> _engine;
    State _state = State::Head;
    HttpRequest _request;
    int _errorStatus = 0;
    QString _errorReason;
    bool _keepAlive = true;
    bool _expectContinue = false;
    bool _started = false;

    // The head so far: how far it was searched for its end, where the first
    // line ends, whether a line is folded.
    qsizetype _scanned = 0;
    qsizetype _lineEnd = -1;
    bool _folded = false;

    // What the head said, for the verdicts that Beast leaves to its user.
    int _fields = 0;
    int _hosts = 0;
    bool _headDone = false;
    bool _sawLength = false;
    bool _sawChunked = false;
    qint64 _bodyMax = 0;
    qint64 _bodyLeft = 0; // of a Content-Length body

    // Chunked bodies: bytes left of the current chunk, chunks with data so
    // far (after the first, a chunk line starts with the previous data's
    // CRLF), where the bytes handed to Beast start, and where the last
    // chunk's line ends.
    bool _chunked = false;
    qint64 _chunkLeft = 0;
    int _chunks = 0;
    const char *_putStart = nullptr;
    const char *_lastChunkLineEnd = nullptr;
    // A chunk line or trailers waiting for more: how far they were checked,
    // and where the first line's CRLF is (-1: not yet).
    qsizetype _tailChecked = 0;
    qsizetype _tailCrlf = -1;
};
