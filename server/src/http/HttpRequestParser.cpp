#include "HttpRequestParser.h"

namespace {

// RFC 9110 tchar: visible ASCII but for the delimiters.
struct TokenChars
{
    bool ok[256] = {};
    TokenChars()
    {
        for (int c = 0x21; c < 0x7F; ++c)
            ok[c] = true;
        for (const char c : "\"(),/:;<=>?@[\\]{}")
            ok[uchar(c)] = false;
    }
};

bool isTokenChar(char c)
{
    static const TokenChars table;
    return table.ok[uchar(c)];
}

bool isToken(const QByteArray &s)
{
    if (s.isEmpty())
        return false;
    for (const char c : s) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// Visible ASCII only: a raw space, control byte or non-ASCII byte is malformed.
bool isTargetText(const QByteArray &s)
{
    for (const char c : s) {
        const uchar u = uchar(c);
        if (u <= 0x20 || u >= 0x7F || c == '#')
            return false;
    }
    return true;
}

bool isFieldValue(const QByteArray &s)
{
    for (const char c : s) {
        const uchar u = uchar(c);
        if ((u < 0x20 && c != '\t') || u == 0x7F)
            return false;
    }
    return true;
}

QList<QByteArray> tokens(const QByteArray &list)
{
    QList<QByteArray> out;
    for (const QByteArray &t : list.split(','))
        out.append(t.trimmed().toLower());
    return out;
}

// A line without its "\r\n" or "\n"; a lone CR elsewhere is malformed.
bool stripLine(QByteArray *line)
{
    if (line->endsWith('\r'))
        line->chop(1);
    return !line->contains('\r');
}

} // namespace

HttpRequestParser::HttpRequestParser(BodyLimit bodyLimit) : _bodyLimit(std::move(bodyLimit)) {}

void HttpRequestParser::reset()
{
    _state = State::Head;
    _request = HttpRequest();
    _errorStatus = 0;
    _errorReason.clear();
    _keepAlive = true;
    _expectContinue = false;
    _started = false;
    _bodyMode = BodyMode::None;
    _bodyMax = 0;
    _remaining = 0;
    _trailerBytes = 0;
}

HttpRequestParser::State HttpRequestParser::fail(int status, const QString &reason)
{
    _errorStatus = status;
    _errorReason = reason;
    _keepAlive = false;
    return _state = State::Failed;
}

qsizetype HttpRequestParser::wanted(qsizetype buffered) const
{
    switch (_state) {
    case State::Head:
        // One byte past the limit tells an oversized head from a full one.
        return qMax<qsizetype>(0, MAX_HEAD_BYTES + 1 - buffered);
    case State::Body:
        if (_bodyMode == BodyMode::Length || _bodyMode == BodyMode::ChunkData)
            return qMax<qsizetype>(0, qsizetype(_remaining) - buffered);
        return qMax<qsizetype>(0, MAX_CHUNK_LINE + 1 - buffered);
    case State::Done:
    case State::Failed:
        return 0;
    }
    return 0;
}

HttpRequestParser::State HttpRequestParser::feed(QByteArray *buffer)
{
    if (_state == State::Head) {
        // Empty lines before a request are allowed and skipped.
        qsizetype skip = 0;
        while (skip < buffer->size() && (buffer->at(skip) == '\r' || buffer->at(skip) == '\n'))
            ++skip;
        if (!_started && skip > 0) {
            buffer->remove(0, skip);
            if (buffer->isEmpty())
                return _state;
        }
        if (!buffer->isEmpty())
            _started = true;
        qsizetype end = buffer->indexOf("\n\r\n");
        qsizetype endLength = 3;
        const qsizetype bare = buffer->indexOf("\n\n");
        if (bare >= 0 && (end < 0 || bare < end)) {
            end = bare;
            endLength = 2;
        }
        if (end < 0) {
            const qsizetype lineEnd = buffer->indexOf('\n');
            if ((lineEnd < 0 && buffer->size() > MAX_REQUEST_LINE) || lineEnd > MAX_REQUEST_LINE)
                return fail(414, QStringLiteral("request line too long"));
            if (buffer->size() > MAX_HEAD_BYTES)
                return fail(431, QStringLiteral("request header too large"));
            return _state;
        }
        if (end + endLength > MAX_HEAD_BYTES)
            return fail(431, QStringLiteral("request header too large"));
        const QByteArray head = buffer->left(end + 1);
        buffer->remove(0, end + endLength);
        if (parseHead(head) == State::Failed)
            return _state;
        if (startBody() != State::Body)
            return _state;
    }
    if (_state == State::Body)
        return feedBody(buffer);
    return _state;
}

HttpRequestParser::State HttpRequestParser::parseHead(const QByteArray &head)
{
    QList<QByteArray> lines = head.split('\n');
    lines.removeLast(); // after the final "\n"
    QByteArray requestLine = lines.first();
    if (requestLine.size() > MAX_REQUEST_LINE)
        return fail(414, QStringLiteral("request line too long"));
    if (!stripLine(&requestLine))
        return fail(400, QStringLiteral("bad request line"));
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() != 3 || !isToken(parts.at(0)) || parts.at(0).size() > 32)
        return fail(400, QStringLiteral("bad request line"));
    const QByteArray &target = parts.at(1);
    const QByteArray &version = parts.at(2);
    if (version == "HTTP/1.0") {
        _request.setHttp10(true);
    } else if (version != "HTTP/1.1") {
        if (version.size() == 8 && version.startsWith("HTTP/") && version.at(6) == '.' &&
            QChar::isDigit(uchar(version.at(5))) && QChar::isDigit(uchar(version.at(7))))
            return fail(505, QStringLiteral("HTTP version not supported"));
        return fail(400, QStringLiteral("bad request line"));
    }
    _request.setMethod(parts.at(0));
    if (!target.startsWith('/') || !isTargetText(target))
        return fail(400, QStringLiteral("bad request target"));
    const qsizetype q = target.indexOf('?');
    _request.setTarget(q < 0 ? target : target.left(q), q < 0 ? QByteArray() : target.mid(q + 1));

    if (lines.size() - 1 > MAX_HEADERS)
        return fail(431, QStringLiteral("too many header fields"));
    int hosts = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (!stripLine(&line) || line.isEmpty() || line.startsWith(' ') || line.startsWith('\t'))
            return fail(400, QStringLiteral("bad header line"));
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = colon > 0 ? line.left(colon) : QByteArray();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (!isToken(name) || !isFieldValue(value))
            return fail(400, QStringLiteral("bad header line"));
        _request.addHeader(name, value);
        if (name.compare("host", Qt::CaseInsensitive) == 0)
            ++hosts;
    }
    if (hosts > 1 || (hosts == 0 && !_request.isHttp10()))
        return fail(400, QStringLiteral("missing or repeated Host"));

    const QList<QByteArray> connection = tokens(_request.value("Connection"));
    _keepAlive =
        _request.isHttp10() ? connection.contains("keep-alive") : !connection.contains("close");
    const QByteArray expect = _request.value("Expect").toLower();
    if (!expect.isEmpty()) {
        if (expect != "100-continue")
            return fail(417, QStringLiteral("expectation not supported"));
        _expectContinue = !_request.isHttp10();
    }
    return _state = State::Body;
}

HttpRequestParser::State HttpRequestParser::startBody()
{
    const QByteArray te = _request.value("Transfer-Encoding");
    const QByteArray cl = _request.value("Content-Length");
    int lengths = 0;
    for (const auto &h : _request.headers()) {
        if (h.first.compare("content-length", Qt::CaseInsensitive) == 0) {
            ++lengths;
            if (h.second != cl)
                return fail(400, QStringLiteral("conflicting Content-Length"));
        }
    }
    _bodyMax = _bodyLimit ? _bodyLimit(_request) : 0;
    if (!te.isEmpty()) {
        if (lengths > 0)
            return fail(400, QStringLiteral("both Content-Length and Transfer-Encoding"));
        if (te.toLower() != "chunked" || _request.isHttp10())
            return fail(501, QStringLiteral("unsupported transfer coding"));
        _bodyMode = BodyMode::ChunkSize;
        return _state;
    }
    if (lengths == 0)
        return _state = State::Done;
    bool ok = cl.size() <= 18;
    for (const char c : cl)
        ok = ok && c >= '0' && c <= '9';
    if (!ok || cl.isEmpty())
        return fail(400, QStringLiteral("bad Content-Length"));
    _remaining = cl.toLongLong();
    if (_remaining > _bodyMax)
        return fail(413, QStringLiteral("body too large"));
    if (_remaining == 0)
        return _state = State::Done;
    _bodyMode = BodyMode::Length;
    _request.body().reserve(qsizetype(_remaining));
    return _state;
}

HttpRequestParser::State HttpRequestParser::feedBody(QByteArray *buffer)
{
    QByteArray &body = _request.body();
    while (_state == State::Body && !buffer->isEmpty()) {
        switch (_bodyMode) {
        case BodyMode::None:
            return _state = State::Done;
        case BodyMode::Length:
        case BodyMode::ChunkData: {
            const qsizetype n = qMin(buffer->size(), qsizetype(_remaining));
            body.append(buffer->constData(), n);
            buffer->remove(0, n);
            _remaining -= n;
            if (_remaining == 0) {
                if (_bodyMode == BodyMode::Length)
                    return _state = State::Done;
                _bodyMode = BodyMode::ChunkDataEnd;
            }
            break;
        }
        case BodyMode::ChunkSize:
        case BodyMode::ChunkDataEnd:
        case BodyMode::Trailer: {
            // A chunk's data ends right there; anything else is known bad at once.
            if (_bodyMode == BodyMode::ChunkDataEnd && buffer->at(0) != '\r' &&
                buffer->at(0) != '\n')
                return fail(400, QStringLiteral("bad chunked body"));
            const qsizetype nl = buffer->indexOf('\n');
            if (nl < 0) {
                if (buffer->size() > MAX_CHUNK_LINE)
                    return fail(400, QStringLiteral("bad chunked body"));
                return _state;
            }
            QByteArray line = buffer->left(nl);
            buffer->remove(0, nl + 1);
            if (!stripLine(&line))
                return fail(400, QStringLiteral("bad chunked body"));
            if (_bodyMode == BodyMode::ChunkDataEnd) {
                if (!line.isEmpty())
                    return fail(400, QStringLiteral("bad chunked body"));
                _bodyMode = BodyMode::ChunkSize;
            } else if (_bodyMode == BodyMode::Trailer) {
                _trailerBytes += line.size() + 2;
                if (_trailerBytes > MAX_HEAD_BYTES)
                    return fail(431, QStringLiteral("request header too large"));
                if (line.isEmpty())
                    return _state = State::Done;
            } else {
                const qsizetype semi = line.indexOf(';');
                const QByteArray hex = (semi < 0 ? line : line.left(semi)).trimmed();
                bool ok = !hex.isEmpty() && hex.size() <= 15;
                const qint64 size = ok ? hex.toLongLong(&ok, 16) : 0;
                if (!ok || hex.startsWith('+') || hex.startsWith('-'))
                    return fail(400, QStringLiteral("bad chunked body"));
                if (body.size() + size > _bodyMax)
                    return fail(413, QStringLiteral("body too large"));
                _remaining = size;
                _bodyMode = size == 0 ? BodyMode::Trailer : BodyMode::ChunkData;
            }
            break;
        }
        }
    }
    return _state;
}
