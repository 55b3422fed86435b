/*
 * Drives a set of HTTP/1.1 connections from one thread's event loop and gathers latencies, errors
 * and byte counts in one shared result. connectOne opens a socket, its connected signal leads to
 * sendNext, and onReadyRead parses the answer and calls sendNext again, so a connection has one
 * request in flight. Broken or closed sockets pass through dropSocket and are normally reopened
 * until the deadline. Endings go through closeOne, which emits finished when the last connection
 * is done. start has to run in the thread the worker lives in, since it creates sockets and
 * timers.
 */
#include "LoadWorker.h"

#include "base/UrlCodec.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>

LoadWorker::LoadWorker(const Settings &settings) : _s(settings)
{
    // Built once, in the order of items, so that request() can use the same index for both lists
    // and no string building falls inside the measured time.
    if (!_s.sign) {
        for (const QString &target : std::as_const(_s.items))
            _getRequests.append(
                "GET " + target.toLatin1() +
                " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: vembrik-loadgen\r\n\r\n");
    }
    // Room for 1,048,576 samples, 4 MiB, so the vector does not reallocate and copy during the run
    // until that many are in.
    _result.latenciesUs.reserve(1 << 20);
}

LoadWorker::~LoadWorker()
{
    qDeleteAll(_connections);
}

void LoadWorker::start()
{
    for (int i = 0; i < _s.connections; ++i) {
        auto *c = new Connection;
        // Counted across threads: with firstConnection 16, i 3 and 8 sources, index 19 gives 19 %
        // 8 = 3, hence 127.0.0.4.
        c->index = _s.firstConnection + i;
        // Spread the connections over the items.
        c->next = QRandomGenerator::global()->bounded(qMax<qsizetype>(1, _s.items.size()));
        _connections.append(c);
        connectOne(c);
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(_s.until - Clock::now());
    QTimer::singleShot(std::max<qint64>(0, left.count()), this, &LoadWorker::stopIdle);
    QTimer::singleShot(std::max<qint64>(0, left.count()) + GRACE_MS, this, &LoadWorker::stopAll);
}

void LoadWorker::stopIdle()
{
    // A connection still connecting may wait on SYN retries for minutes.
    for (Connection *c : std::as_const(_connections)) {
        if (c->finished || c->busy)
            continue;
        // A null socket here means lost() is waiting to retry; that failure has already been dealt
        // with there.
        if (c->socket && !c->connected)
            ++_result.unfinished;
        closeOne(c);
    }
}

void LoadWorker::stopAll()
{
    for (Connection *c : std::as_const(_connections)) {
        if (c->finished)
            continue;
        if (c->busy && c->sentAt >= _s.measureFrom)
            ++_result.unfinished;
        closeOne(c);
    }
}

void LoadWorker::connectOne(Connection *c)
{
    c->socket = new QTcpSocket(this);
    c->buffer.clear();
    c->busy = false;
    c->connected = false;
    // Many client addresses, as in the field: nginx limits connections per address.
    if (_s.sources > 1)
        c->socket->bind(QHostAddress(quint32(0x7F000001 + c->index % _s.sources)), 0);
    c->socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(c->socket, &QTcpSocket::connected, this, [this, c]() {
        c->connected = true;
        sendNext(c);
    });
    connect(c->socket, &QTcpSocket::readyRead, this, [this, c]() { onReadyRead(c); });
    connect(c->socket, &QTcpSocket::errorOccurred, this, [this, c]() { lost(c); });
    c->socket->connectToHost(QStringLiteral("127.0.0.1"), _s.port);
}

// Both flags must be read before dropSocket, which clears busy. A failed connect counts as an
// error even during warm-up, whereas a request sent before measureFrom and then lost is not
// counted at all.
void LoadWorker::lost(Connection *c)
{
    // Closed between answers: opened again. Refused, or lost mid-request:
    // an error, and tried again a little later.
    const bool failed = c->busy || !c->connected;
    if (failed && (!c->busy || c->sentAt >= _s.measureFrom))
        ++_result.errors;
    if (!failed)
        ++_result.reopened;
    dropSocket(c);
    if (_done || Clock::now() >= _s.until) {
        closeOne(c);
        return;
    }
    if (failed)
        QTimer::singleShot(10, this, [this, c]() {
            if (c->socket || _done || c->finished)
                return;
            if (Clock::now() < _s.until)
                connectOne(c);
            else
                closeOne(c);
        });
    else
        connectOne(c);
}

void LoadWorker::dropSocket(Connection *c)
{
    if (!c->socket)
        return;
    // The pointer is cleared and the signals cut before abort, so that nothing it emits can
    // re-enter lost(). Deletion is deferred because this can run inside one of the socket's own
    // signals.
    QTcpSocket *s = c->socket;
    c->socket = nullptr;
    c->busy = false;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
}

QByteArray LoadWorker::request(qsizetype item) const
{
    if (!_s.sign)
        return _getRequests.at(item);
    // A fresh body each time, as the app sends: new digits, new cipher text.
    const QByteArray value =
        UrlCodec::encrypt(UrlCodec::scramble(_s.items.at(item), _s.shiftEven, _s.shiftOdd), _s.key);
    const QByteArray body = "data=" + QUrl::toPercentEncoding(QString::fromLatin1(value));
    return "POST /10 HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: vembrik-loadgen\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void LoadWorker::sendNext(Connection *c)
{
    if (Clock::now() >= _s.until) {
        closeOne(c);
        return;
    }
    const QByteArray r = request(c->next);
    c->next = (c->next + 1) % _s.items.size();
    c->busy = true;
    c->sentAt = Clock::now();
    c->socket->write(r);
}

void LoadWorker::onReadyRead(Connection *c)
{
    c->buffer += c->socket->readAll();
    // sendNext sets busy again, so the loop goes round once more and normally returns at the empty
    // buffer; past the deadline busy stays false and ends it.
    while (c->busy) {
        const qsizetype end = c->buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Content-Length, case-insensitively; every answer here carries one.
        qint64 length = -1;
        const QByteArray head = c->buffer.left(end);
        for (const QByteArray &line : head.split('\n')) {
            if (line.size() > 15 && qstrnicmp(line.constData(), "content-length:", 15) == 0)
                length = line.mid(15).trimmed().toLongLong();
        }
        if (length < 0) {
            ++_result.errors;
            dropSocket(c);
            closeOne(c);
            return;
        }
        // With the blank line at 100 and a length of 50, the answer is whole at 154 bytes; until
        // then the buffer waits for the next readyRead.
        if (c->buffer.size() < end + 4 + length)
            return;
        const auto now = Clock::now();
        const bool ok = head.startsWith("HTTP/1.1 200") || head.startsWith("HTTP/1.0 200");
        if (c->sentAt >= _s.measureFrom) {
            if (ok) {
                _result.latenciesUs.push_back(
                    quint32(std::chrono::duration_cast<std::chrono::microseconds>(now - c->sentAt)
                                .count()));
                _result.bytes += quint64(length);
            } else {
                ++_result.errors;
            }
        }
        c->buffer.remove(0, end + 4 + length);
        c->busy = false;
        // nginx closes after keepalive_requests answers, and says so.
        bool closing = false;
        for (const QByteArray &line : head.split('\n')) {
            closing = closing ||
                      (line.size() > 11 && qstrnicmp(line.constData(), "connection:", 11) == 0 &&
                       line.mid(11).trimmed().toLower() == "close");
        }
        if (closing) {
            // dropSocket cuts the signals, so the server's own close does not reach lost() and
            // count the reopening twice.
            ++_result.reopened;
            dropSocket(c);
            if (Clock::now() < _s.until)
                connectOne(c);
            else
                closeOne(c);
            return;
        }
        sendNext(c);
    }
}

// A second call for the same connection changes nothing, and _done keeps finished from being
// emitted more than once.
void LoadWorker::closeOne(Connection *c)
{
    dropSocket(c);
    if (c->finished)
        return;
    c->finished = true;
    if (!_done && std::all_of(_connections.cbegin(), _connections.cend(),
                              [](const Connection *x) { return x->finished; })) {
        _done = true;
        emit finished();
    }
}
