#pragma once

#include "HttpRequest.h"

#include <QString>
#include <functional>

// An incremental HTTP/1.1 request parser with hard limits: it never holds more
// than the head limit before the head is complete, and reads a body (plain or
// chunked) only up to the size the route allows, so a hostile client cannot
// make the server buffer more than that.
class HttpRequestParser
{
public:
    enum class State { Head, Body, Done, Failed };

    static constexpr qsizetype MAX_REQUEST_LINE = 8 * 1024;
    static constexpr qsizetype MAX_HEAD_BYTES = 16 * 1024; // request line and headers
    static constexpr int MAX_HEADERS = 100;
    static constexpr qsizetype MAX_CHUNK_LINE = 1024;

    // Asked once the head is in: how many body bytes this request may carry.
    using BodyLimit = std::function<qint64(const HttpRequest &)>;
    explicit HttpRequestParser(BodyLimit bodyLimit);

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
    enum class BodyMode { None, Length, ChunkSize, ChunkData, ChunkDataEnd, Trailer };

    State fail(int status, const QString &reason);
    State parseHead(const QByteArray &head);
    State startBody();
    State feedBody(QByteArray *buffer);

    BodyLimit _bodyLimit;
    State _state = State::Head;
    HttpRequest _request;
    int _errorStatus = 0;
    QString _errorReason;
    bool _keepAlive = true;
    bool _expectContinue = false;
    bool _started = false;
    BodyMode _bodyMode = BodyMode::None;
    qint64 _bodyMax = 0;
    qint64 _remaining = 0; // of a Content-Length body or of the current chunk
    qsizetype _trailerBytes = 0;
};
