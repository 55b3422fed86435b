#include "LoadWorker.h"

#include "base/UrlCodec.h"

#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUrl>

LoadWorker::LoadWorker(const Settings &settings) : _s(settings)
{
    if (!_s.sign) {
        for (const QString &target : std::as_const(_s.items))
            _getRequests.append(
                "GET " + target.toLatin1() +
                " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: vembrik-loadgen\r\n\r\n");
    }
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
        // Spread the connections over the items.
        c->next = QRandomGenerator::global()->bounded(qMax<qsizetype>(1, _s.items.size()));
        _connections.append(c);
        connectOne(c);
    }
}

void LoadWorker::connectOne(Connection *c)
{
    c->socket = new QTcpSocket(this);
    c->socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(c->socket, &QTcpSocket::connected, this, [this, c]() { sendNext(c); });
    connect(c->socket, &QTcpSocket::readyRead, this, [this, c]() { onReadyRead(c); });
    // A keep-alive run has no reason to lose a connection: each loss counts.
    connect(c->socket, &QTcpSocket::errorOccurred, this, [this, c]() {
        ++_result.errors;
        closeOne(c);
    });
    c->socket->connectToHost(QStringLiteral("127.0.0.1"), _s.port);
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
            closeOne(c);
            return;
        }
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
        sendNext(c);
    }
}

void LoadWorker::closeOne(Connection *c)
{
    if (!c->socket)
        return;
    QTcpSocket *s = c->socket;
    c->socket = nullptr;
    c->busy = false;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
    if (!_done && std::none_of(_connections.cbegin(), _connections.cend(),
                               [](const Connection *x) { return x->socket; })) {
        _done = true;
        emit finished();
    }
}
