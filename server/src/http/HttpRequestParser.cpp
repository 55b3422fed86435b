#include "HttpRequestParser.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

#include <cstring>
#include <limits>
#include <new>

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;

namespace {

QByteArray bytes(beast::string_view s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

bool isDigits(beast::string_view s)
{
    for (const char c : s) {
        if (c < '0' || c > '9')
            return false;
    }
    return !s.empty();
}

// Visible ASCII only: Beast lets bytes over 0x7F into a target, and a
// fragment has no business in a request.
bool isTargetText(beast::string_view s)
{
    for (const char c : s) {
        const uchar u = uchar(c);
        if (u <= 0x20 || u >= 0x7F || c == '#')
            return false;
    }
    return true;
}

bool hasControl(beast::string_view s)
{
    for (const char c : s) {
        const uchar u = uchar(c);
        if ((u < 0x20 && c != '\t') || u == 0x7F)
            return true;
    }
    return false;
}

struct Verdict
{
    int status;
    const char *reason;
};

// Beast says which part of the request line it stopped at; the line itself
// says whether the client sent three parts and another HTTP version.
Verdict requestLineVerdict(const QByteArray &line, const beast::error_code &ec)
{
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() == 3 && ec == bhttp::error::bad_target)
        return {400, "bad request target"};
    if (parts.size() == 3 && ec == bhttp::error::bad_version) {
        const QByteArray &v = parts.at(2);
        if (v.size() == 8 && v.startsWith("HTTP/") && v.at(6) == '.' &&
            QChar::isDigit(uchar(v.at(5))) && QChar::isDigit(uchar(v.at(7))) && v != "HTTP/1.0" &&
            v != "HTTP/1.1")
            return {505, "HTTP version not supported"};
    }
    return {400, "bad request line"};
}

} // namespace

// Beast's parser with what it leaves to its user: the fields go straight into
// the HttpRequest, the route's body limit is set once the head is in, and the
// forms Beast lets through that a front end might read otherwise are refused.
class HttpRequestParser::Engine : public bhttp::basic_parser<true>
{
public:
    explicit Engine(HttpRequestParser &owner) : _p(owner)
    {
        header_limit(std::uint32_t(MAX_HEAD_BYTES));
        // Beast compares a Content-Length with its limit before the route is
        // known; on_header_impl does it against the route's.
        body_limit(std::numeric_limits<std::uint64_t>::max());
        eager(false); // one step a call: a chunk line is at the start of what it is given
    }

private:
    void refuse(beast::error_code &ec, int status, const char *reason)
    {
        _p.fail(status, QString::fromLatin1(reason));
        ec = bhttp::error::bad_value;
    }

    void on_request_impl(bhttp::verb, beast::string_view method, beast::string_view target,
                         int version, beast::error_code &ec) override
    {
        if (method.size() > 32)
            return refuse(ec, 400, "bad request line");
        if (target.front() != '/' || !isTargetText(target))
            return refuse(ec, 400, "bad request target");
        const auto q = target.find('?');
        _p._request.setMethod(bytes(method));
        _p._request.setTarget(bytes(target.substr(0, q)), q == beast::string_view::npos
                                                              ? QByteArray()
                                                              : bytes(target.substr(q + 1)));
        _p._request.setHttp10(version == 10);
    }

    void on_response_impl(int, beast::string_view, int, beast::error_code &) override {}

    void on_field_impl(bhttp::field name, beast::string_view nameText, beast::string_view value,
                       beast::error_code &ec) override
    {
        if (_p._headDone)
            return; // a trailer: checked by Beast, not kept
        if (++_p._fields > MAX_HEADERS)
            return refuse(ec, 431, "too many header fields");
        const bool http10 = _p._request.isHttp10();
        switch (name) {
        case bhttp::field::host:
            ++_p._hosts;
            break;
        case bhttp::field::content_length:
            // Beast takes a list of equal numbers too; a front end may not.
            if (value.size() > 18 || !isDigits(value))
                return refuse(ec, 400, "bad Content-Length");
            _p._sawLength = true;
            break;
        case bhttp::field::transfer_encoding:
            _p._sawChunked = true;
            // Beast reads a request whose last coding is not chunked as one
            // without a body, where a front end may read a body.
            if (http10 || !beast::iequals(value, "chunked"))
                return refuse(ec, 501, "unsupported transfer coding");
            break;
        case bhttp::field::expect:
            if (!beast::iequals(value, "100-continue"))
                return refuse(ec, 417, "expectation not supported");
            _p._expectContinue = !http10;
            break;
        default:
            break;
        }
        _p._request.addHeader(bytes(nameText), bytes(value));
    }

    void on_header_impl(beast::error_code &ec) override
    {
        _p._headDone = true;
        if (_p._hosts > 1 || (_p._hosts == 0 && !_p._request.isHttp10()))
            return refuse(ec, 400, "missing or repeated Host");
        _p._keepAlive = keep_alive();
        _p._bodyMax = qMax<qint64>(0, _p._bodyLimit ? _p._bodyLimit(_p._request) : 0);
        if (chunked()) {
            _p._chunked = true;
            body_limit(std::uint64_t(_p._bodyMax));
        } else if (const auto length = content_length()) {
            if (*length > std::uint64_t(_p._bodyMax))
                return refuse(ec, 413, "body too large");
            _p._bodyLeft = qint64(*length);
        }
    }

    void on_body_init_impl(const boost::optional<std::uint64_t> &length,
                           beast::error_code &) override
    {
        if (length)
            _p._request.body().reserve(qsizetype(*length));
    }

    std::size_t on_body_impl(beast::string_view body, beast::error_code &) override
    {
        _p._request.body().append(body.data(), qsizetype(body.size()));
        _p._bodyLeft -= qint64(body.size());
        return body.size();
    }

    void on_chunk_header_impl(std::uint64_t size, beast::string_view extensions,
                              beast::error_code &ec) override
    {
        // The line began where this step's bytes begin, after the CRLF that
        // ends the previous chunk's data.
        const char *start = _p._putStart + (_p._chunks > 0 ? 2 : 0);
        const char *end = extensions.data() + extensions.size();
        // Beast lets a quoted extension hold control bytes, a bare LF among them.
        if (end - start > MAX_CHUNK_LINE || hasControl(extensions))
            return refuse(ec, 400, "bad chunked body");
        if (size == 0) {
            _p._lastChunkLineEnd = end;
            return;
        }
        ++_p._chunks;
        _p._chunkLeft = qint64(size); // no more than the body limit
    }

    std::size_t on_chunk_body_impl(std::uint64_t, beast::string_view body,
                                   beast::error_code &) override
    {
        _p._request.body().append(body.data(), qsizetype(body.size()));
        _p._chunkLeft -= qint64(body.size());
        return body.size();
    }

    void on_finish_impl(beast::error_code &) override {}

    HttpRequestParser &_p;
};

HttpRequestParser::HttpRequestParser(BodyLimit bodyLimit)
    : _bodyLimit(std::move(bodyLimit)), _engine(std::make_unique<Engine>(*this))
{}

HttpRequestParser::~HttpRequestParser() = default;

void HttpRequestParser::reset()
{
    // A Beast parser reads one message; the next is made in the same place.
    _engine->~Engine();
    new (_engine.get()) Engine(*this);
    _state = State::Head;
    _request = HttpRequest();
    _errorStatus = 0;
    _errorReason.clear();
    _keepAlive = true;
    _expectContinue = false;
    _started = false;
    _scanned = 0;
    _lineEnd = -1;
    _folded = false;
    _fields = 0;
    _hosts = 0;
    _headDone = false;
    _sawLength = false;
    _sawChunked = false;
    _bodyMax = 0;
    _bodyLeft = 0;
    _chunked = false;
    _chunkLeft = 0;
    _chunks = 0;
    _putStart = nullptr;
    _lastChunkLineEnd = nullptr;
    _tailChecked = 0;
    _tailCrlf = -1;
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
        if (!_chunked)
            return qMax<qsizetype>(0, qsizetype(_bodyLeft) - buffered);
        if (_chunkLeft > 0)
            return qMax<qsizetype>(0, qsizetype(_chunkLeft) - buffered);
        // Enough to see the longest chunk line end, or the trailers overflow.
        return qMax<qsizetype>(0, 2 + MAX_CHUNK_LINE + 2 + MAX_TRAILER_BYTES + 1 - buffered);
    case State::Done:
    case State::Failed:
        return 0;
    }
    return 0;
}

qsizetype HttpRequestParser::findHeadEnd(const QByteArray &buffer)
{
    // Each byte is looked at once, however the head arrives; an LF is
    // looked at again only when what follows it had not come yet.
    const char *data = buffer.constData();
    const qsizetype size = buffer.size();
    qsizetype at = _scanned;
    while (at < size) {
        const auto *lf = static_cast<const char *>(std::memchr(data + at, '\n', size_t(size - at)));
        if (!lf)
            break;
        const qsizetype i = lf - data;
        if (_lineEnd < 0)
            _lineEnd = i;
        if (i + 1 >= size || (data[i + 1] == '\r' && i + 2 >= size)) {
            _scanned = i;
            return -1;
        }
        if (data[i + 1] == '\n')
            return i + 2;
        if (data[i + 1] == '\r' && data[i + 2] == '\n')
            return i + 3;
        if (data[i + 1] == ' ' || data[i + 1] == '\t')
            _folded = true;
        at = i + 1;
    }
    _scanned = size;
    return -1;
}

HttpRequestParser::State HttpRequestParser::feed(QByteArray *buffer)
{
    if (_state == State::Head) {
        if (!_started) {
            // Empty lines before a request are allowed and skipped.
            qsizetype skip = 0;
            while (skip < buffer->size() && (buffer->at(skip) == '\r' || buffer->at(skip) == '\n'))
                ++skip;
            if (skip > 0)
                buffer->remove(0, skip);
            if (buffer->isEmpty())
                return _state;
            _started = true;
        }
        // Beast waits for a head's end before it looks at a line again, so a
        // head is handed to it only whole: its verdict is then the same
        // however the head arrived, and each byte is scanned once.
        const qsizetype end = findHeadEnd(*buffer);
        if ((_lineEnd < 0 ? buffer->size() : _lineEnd) > MAX_REQUEST_LINE)
            return fail(414, QStringLiteral("request line too long"));
        if (end < 0) {
            if (buffer->size() > MAX_HEAD_BYTES)
                return fail(431, QStringLiteral("request header too large"));
            return _state;
        }
        if (end > MAX_HEAD_BYTES)
            return fail(431, QStringLiteral("request header too large"));
        // Beast joins folded lines; a front end may not.
        if (_folded)
            return fail(400, QStringLiteral("bad header line"));
        if (parseHead(buffer, end) != State::Body)
            return _state;
    }
    if (_state == State::Body)
        return feedBody(buffer);
    return _state;
}

HttpRequestParser::State HttpRequestParser::parseHead(QByteArray *buffer, qsizetype end)
{
    beast::error_code ec;
    const std::size_t used =
        _engine->put(boost::asio::const_buffer(buffer->constData(), std::size_t(end)), ec);
    if (_state == State::Failed)
        return _state; // refused by a check of ours
    if (!ec && used != std::size_t(end))
        ec = bhttp::error::bad_line_ending; // the head ended on a bare LF
    if (ec) {
        QByteArray line = buffer->left(_lineEnd);
        if (line.endsWith('\r'))
            line.chop(1);
        Verdict v = {400, "bad header line"};
        if (ec == bhttp::error::bad_method || ec == bhttp::error::bad_target ||
            ec == bhttp::error::bad_version)
            v = requestLineVerdict(line, ec);
        else if (ec == bhttp::error::bad_content_length)
            v = {400, _sawChunked  ? "both Content-Length and Transfer-Encoding"
                      : _sawLength ? "conflicting Content-Length"
                                   : "bad Content-Length"};
        else if (ec == bhttp::error::bad_transfer_encoding)
            v = {400, _sawLength ? "both Content-Length and Transfer-Encoding"
                                 : "repeated Transfer-Encoding"};
        else if (ec == bhttp::error::header_limit)
            v = {431, "request header too large"};
        return fail(v.status, QString::fromLatin1(v.reason));
    }
    buffer->remove(0, end);
    return _state = _engine->is_done() ? State::Done : State::Body;
}

HttpRequestParser::State HttpRequestParser::feedBody(QByteArray *buffer)
{
    const char *data = buffer->constData();
    const qsizetype size = buffer->size();
    qsizetype at = 0;
    while (_state == State::Body && at < size) {
        if (_chunked && _chunkLeft == 0 && _chunks > 0 &&
            (data[at] != '\r' || (at + 1 < size && data[at + 1] != '\n'))) {
            // A chunk's data ends right there; Beast waits for more first.
            fail(400, QStringLiteral("bad chunked body"));
            break;
        }
        _putStart = data + at;
        beast::error_code ec;
        const qsizetype used = qsizetype(
            _engine->put(boost::asio::const_buffer(data + at, std::size_t(size - at)), ec));
        at += used;
        if (used > 0) {
            _tailChecked = 0;
            _tailCrlf = -1;
        }
        if (_state == State::Failed)
            break;
        if (ec == bhttp::error::need_more) {
            partialChunkLineOk(data + at, size - at);
            break;
        }
        if (ec) {
            if (ec == bhttp::error::body_limit)
                fail(413, QStringLiteral("body too large"));
            else
                fail(400, QStringLiteral("bad chunked body"));
            break;
        }
        if (_engine->is_done()) {
            if (_lastChunkLineEnd && data + at - (_lastChunkLineEnd + 2) > MAX_TRAILER_BYTES)
                fail(431, QStringLiteral("request header too large"));
            else
                _state = State::Done;
            break;
        }
        if (used == 0)
            break;
    }
    buffer->remove(0, at);
    return _state;
}

bool HttpRequestParser::partialChunkLineOk(const char *data, qsizetype size)
{
    if (!_chunked || _chunkLeft > 0)
        return true;
    // Bytes already looked at while waiting are not looked at again.
    const qsizetype from = _chunks > 0 ? 2 : 0;
    qsizetype &crlf = _tailCrlf;
    for (qsizetype i = qMax(from, _tailChecked); i < size; ++i) {
        if (data[i] != '\n')
            continue;
        // Refused once the line is whole, and it may never be.
        if (i == 0 || data[i - 1] != '\r') {
            fail(400, QStringLiteral("bad chunked body"));
            return false;
        }
        if (crlf < 0)
            crlf = i - 1;
    }
    _tailChecked = size;
    const qsizetype line =
        crlf >= 0 ? crlf - from : size - from - (size > from && data[size - 1] == '\r' ? 1 : 0);
    if (line > MAX_CHUNK_LINE) {
        fail(400, QStringLiteral("bad chunked body"));
        return false;
    }
    // After the last chunk's line: its trailers, so far.
    if (crlf >= 0 && size - (crlf + 2) > MAX_TRAILER_BYTES) {
        fail(431, QStringLiteral("request header too large"));
        return false;
    }
    return true;
}
