/*
 * Runs an HttpServer against a recording handler and compares what a client gets back, which
 * requests reached the handler and which lines it was given to log. Each test calls start() first,
 * which makes a fresh handler and server on a port the system picks; then talk() or a socket from
 * connectTo() plays the client. The sockets move only while the Qt event loop runs, so the tests
 * wait with qWait or the QTRY macros, which keep it turning. cleanup() takes both objects down
 * after each data row, so no log line or connection carries over.
 */
#include "http/HttpHandler.h"
#include "http/HttpServer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

#include <cstring>

namespace {

// The letters repeat every 26 bytes, so a stream that starts at the wrong place shows: byte 1000
// is 'm' (1000 % 26 = 12), while byte 0 is 'a'.
const QByteArray STREAMED = [] {
    QByteArray data;
    for (int i = 0; i < 300 * 1024; ++i)
        data.append(char('a' + i % 26));
    return data;
}();
constexpr qint64 STREAM_FROM = 1000;
// 1000 + 204800 = 205800 falls short of the 307200 bytes in the buffer, so the answer has to end
// by the length given with it, not at the end of the device.
constexpr qint64 STREAM_LENGTH = 200 * 1024; // several write slices
constexpr qint64 ENDLESS_LENGTH = 1LL << 30; // more than any socket buffer holds

// As many bytes as are asked for, made as they are read.
class EndlessDevice : public QIODevice
{
public:
    // A QIODevice refuses reads until it is open.
    EndlessDevice() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    // Fills the whole request and never signals an end, so only the reply's streamLength bounds
    // the answer.
    qint64 readData(char *data, qint64 size) override
    {
        std::memset(data, 'z', size_t(size));
        return size;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
};

// A handler of its own, so the HTTP layer is seen working without the
// content server: "/a" answers a word, "/echo" returns its body (up to 16
// bytes), "/stream" part of a buffer as a stream, "/endless" a GiB; it keeps
// what it was asked and what it was told to log.
class RecordingHandler : public HttpHandler
{
public:
    // Filled by handle(), so a request refused before it gets there leaves no entry.
    QByteArrayList handled;
    QByteArrayList logged;
    // One entry for each line in logged, at the same index.
    QByteArrayList peers;

    // Paths other than "/echo" take no body at all: even 4 bytes sent to "/a" are over the limit.
    qint64 bodyLimit(const HttpRequest &request) const override
    {
        return request.path() == "/echo" ? 16 : 0;
    }

    HttpReply handle(const HttpRequest &request) override
    {
        // Noted before the path is looked at, so a request that ends in a 404 is recorded too.
        handled.append(request.methodToken() + ' ' + request.path());
        HttpReply reply;
        if (request.path() == "/a") {
            reply.addHeader("Content-Type", "text/plain");
            reply.body = "hello";
        } else if (request.path() == "/echo") {
            reply.body = request.body();
        } else if (request.path() == "/stream") {
            // The order matters: QBuffer ignores setData once it is open, and seek needs an open
            // device. The reply shares ownership of the buffer, which keeps it alive after this
            // function returns.
            auto buffer = std::make_shared<QBuffer>();
            buffer->setData(STREAMED);
            buffer->open(QIODevice::ReadOnly);
            buffer->seek(STREAM_FROM);
            reply.stream = buffer;
            reply.streamLength = STREAM_LENGTH;
        } else if (request.path() == "/endless") {
            reply.stream = std::make_shared<EndlessDevice>();
            reply.streamLength = ENDLESS_LENGTH;
        } else {
            reply = HttpReply::error(404, QStringLiteral("not found"));
        }
        return reply;
    }

    void log(const HttpLogEntry &entry) override
    {
        // Lines read "GET /a 200 5": method, path, status, bytes. An entry without a request, such
        // as a head that timed out, starts with "-" instead, so the pointer has to be tested
        // first.
        QByteArray line = entry.request ? entry.request->methodToken() + ' ' + entry.request->path()
                                        : QByteArray("-");
        line += ' ' + QByteArray::number(entry.status) + ' ' + QByteArray::number(entry.bytes);
        // An ordinary answer has no reason and its line ends with the byte count.
        if (!entry.reason.isEmpty())
            line += " (" + entry.reason.toUtf8() + ')';
        logged.append(line);
        peers.append(entry.peer + (entry.peerIsLoopback ? " loopback" : ""));
    }
};

// Builds the head only as far as Content-Length, without the blank line that ends it, so a row can
// add a Connection header before its own "\r\n" and body. The body is used for its size alone,
// which lets a HEAD row expect "Content-Length: 5" with nothing after it. The headers passed in
// must each end in "\r\n".
QByteArray answer(const QByteArray &status, const QByteArray &headers, const QByteArray &body)
{
    return "HTTP/1.1 " + status + "\r\n" + headers +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
}

// Returns before the connection is made; it completes once the event loop runs, and what is
// written until then is buffered. With a null parent the caller owns the socket.
QTcpSocket *connectTo(quint16 port, QObject *parent)
{
    auto *socket = new QTcpSocket(parent);
    socket->connectToHost(QHostAddress::LocalHost, port);
    return socket;
}

} // namespace

// The HTTP layer on its own, over real loopback connections: what goes out
// on the wire for what comes in, what the handler is asked and logs, and the
// limits it is given.
class HttpServerTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the server, which is built on a reference to it: members are destroyed in
    // reverse order, so the server goes first.
    std::unique_ptr<RecordingHandler> _handler;
    std::unique_ptr<HttpServer> _server;
    quint16 _port = 0;

    // Returns false when listening fails, with the error in the test output. Port 0 asks the
    // system for a free port, so test runs side by side do not collide; the port it gave is kept
    // for the clients.
    bool start(const HttpLimits &limits)
    {
        _handler = std::make_unique<RecordingHandler>();
        _server = std::make_unique<HttpServer>(*_handler, limits);
        QString error;
        _port = _server->listen(QHostAddress::LocalHost, 0, nullptr, &error);
        if (_port == 0)
            qWarning() << error;
        return _port != 0;
    }

    // Sends each piece in turn with a pause between them, and takes what
    // comes back until the server closes the connection.
    QByteArray talk(const QByteArrayList &pieces) const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, _port);
        QByteArray in;
        for (const QByteArray &piece : pieces) {
            socket.write(piece);
            // The wait runs the event loop, which connects the socket and sends the piece. It also
            // keeps the pieces apart on the wire, which the row that waits for a 100 Continue
            // needs.
            QTest::qWait(100);
            in += socket.readAll();
        }
        (void)QTest::qWaitFor(
            [&]() {
                in += socket.readAll();
                // A server that keeps the connection open makes this run out after 3 s, and the
                // caller gets what came until then. Rows therefore end with a request after which
                // the server closes.
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            3000);
        // Takes bytes that may have arrived together with the close.
        return in + socket.readAll();
    }

private slots:
    // Runs after each data row, also after a failed one. The server goes before the handler it
    // refers to.
    void cleanup()
    {
        _server.reset();
        _handler.reset();
    }

    void exchanges_data()
    {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArrayList>("handled");
        QTest::addColumn<QByteArrayList>("logged");
        const QByteArray text = "Content-Type: text/plain\r\n";
        const QByteArray close = "Connection: close\r\n";
        // An unfinished head: rows append "\r\nhello" for a kept connection, or the Connection
        // header first.
        const QByteArray hello = answer("200 OK", text, "hello");

        // The adjacent literals join into one piece, so both requests arrive in a single write and
        // must be answered in order. The HEAD answer states a length of 5 but sends no body, and
        // is logged with 0 bytes.
        QTest::addRow("kept alive, then a HEAD that closes")
            << QByteArrayList{"GET /a HTTP/1.1\r\nHost: x\r\n\r\n"
                              "HEAD /a HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"}
            << hello + "\r\nhello" + hello + close + "\r\n"
            << QByteArrayList{"GET /a", "HEAD /a"}
            << QByteArrayList{"GET /a 200 5", "HEAD /a 200 0"};
        // HTTP/1.0 closes by default, so the kept connection is confirmed in a header; the second
        // request does not ask and is closed.
        QTest::addRow("HTTP/1.0 asking to keep the connection")
            << QByteArrayList{"GET /a HTTP/1.0\r\nConnection: keep-alive\r\n\r\n"
                              "GET /a HTTP/1.0\r\n\r\n"}
            << hello + "Connection: keep-alive\r\n\r\nhello" + hello + close + "\r\nhello"
            << QByteArrayList{"GET /a", "GET /a"} << QByteArrayList{"GET /a 200 5", "GET /a 200 5"};
        QTest::addRow("body within the path's limit")
            << QByteArrayList{"POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n" + close +
                              "\r\nabcd"}
            << answer("200 OK", {}, "abcd") + close + "\r\nabcd" << QByteArrayList{"POST /echo"}
            << QByteArrayList{"POST /echo 200 4"};
        // Two chunks of 2 bytes make "abcd". The extension ";x=y" after the second size is
        // skipped, and the zero chunk ends the body.
        QTest::addRow("chunked body")
            << QByteArrayList{"POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n" +
                              close + "\r\n2\r\nab\r\n2;x=y\r\ncd\r\n0\r\n\r\n"}
            << answer("200 OK", {}, "abcd") + close + "\r\nabcd" << QByteArrayList{"POST /echo"}
            << QByteArrayList{"POST /echo 200 4"};
        // The client did not ask to close, but the refusal closes the connection. The handler is
        // never asked, yet the refusal is logged with its 15 bytes of text.
        QTest::addRow("a body where the path takes none")
            << QByteArrayList{"POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\nabcd"}
            << answer("413 Content Too Large", "Content-Type: text/plain; charset=utf-8\r\n",
                      "body too large\n") +
                   close + "\r\nbody too large\n"
            << QByteArrayList{} << QByteArrayList{"POST /a 413 15 (body too large)"};
        // Head and body are separate pieces here. The interim answer comes first on the wire and
        // gets no log line of its own.
        QTest::addRow("waits for its go-ahead")
            << QByteArrayList{"POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n"
                              "Expect: 100-continue\r\n" +
                                  close + "\r\n",
                              "abcd"}
            << "HTTP/1.1 100 Continue\r\n\r\n" + answer("200 OK", {}, "abcd") + close + "\r\nabcd"
            << QByteArrayList{"POST /echo"} << QByteArrayList{"POST /echo 200 4"};
        QTest::addRow("streamed body")
            << QByteArrayList{"GET /stream HTTP/1.1\r\nHost: x\r\n" + close + "\r\n"}
            << answer("200 OK", {}, STREAMED.mid(STREAM_FROM, STREAM_LENGTH)) + close + "\r\n" +
                   STREAMED.mid(STREAM_FROM, STREAM_LENGTH)
            << QByteArrayList{"GET /stream"}
            << QByteArrayList{"GET /stream 200 " + QByteArray::number(STREAM_LENGTH)};
        // HTTP/1.1 requires a Host header. The request line was read before the refusal, so the
        // log still names method and path.
        QTest::addRow("malformed")
            << QByteArrayList{"GET /a HTTP/1.1\r\n\r\n"}
            << answer("400 Bad Request", "Content-Type: text/plain; charset=utf-8\r\n",
                      "missing or repeated Host\n") +
                   close + "\r\nmissing or repeated Host\n"
            << QByteArrayList{} << QByteArrayList{"GET /a 400 25 (missing or repeated Host)"};
    }
    void exchanges()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(QByteArray, expected);
        QFETCH(QByteArrayList, handled);
        QFETCH(QByteArrayList, logged);
        QVERIFY(start(HttpLimits()));
        // talk() has to come first: it returns once the connection is closed or its wait is over,
        // and only then are the handler's lists complete.
        QCOMPARE(talk(pieces), expected);
        QCOMPARE(_handler->handled, handled);
        QCOMPARE(_handler->logged, logged);
        for (const QByteArray &peer : std::as_const(_handler->peers))
            QCOMPARE(peer, QByteArray("127.0.0.1 loopback"));
    }

    void deadlines_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("logged");
        // The blank line that would end the head is left out.
        QTest::addRow("head never ends") << QByteArray("GET /a HTTP/1.1\r\nHost: x\r\n")
                                         << QByteArray("- 0 0 (request header timeout)");
        // 2 of the 10 promised bytes come. 10 is within the limit of 16, so the request is not
        // refused for its size and really waits.
        QTest::addRow("body never ends")
            << QByteArray("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nab")
            << QByteArray("- 0 0 (request body timeout)");
        // A connection that never sent a byte is closed as well, but without a log line; the empty
        // value stands for that.
        QTest::addRow("nothing said") << QByteArray() << QByteArray();
    }
    void deadlines()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, logged);
        HttpLimits limits;
        limits.headerTimeoutMs = 300;
        limits.bodyTimeoutMs = 300;
        QVERIFY(start(limits));
        // Started before connecting, so the time measured includes the connection being made.
        QElapsedTimer t;
        t.start();
        std::unique_ptr<QTcpSocket> socket(connectTo(_port, nullptr));
        socket->write(sent);
        QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QAbstractSocket::UnconnectedState, 2000);
        // Late by at most one check of the deadlines.
        QVERIFY2(t.elapsed() >= 250, QByteArray::number(t.elapsed()));
        // The last 300 ms are slack for a slow machine.
        QVERIFY2(t.elapsed() < 300 + HttpServer::DEADLINE_CHECK_MS + 300,
                 QByteArray::number(t.elapsed()));
        QVERIFY(_handler->handled.isEmpty());
        QCOMPARE(_handler->logged, logged.isEmpty() ? QByteArrayList() : QByteArrayList{logged});
        QCOMPARE(_server->connectionCount(), 0);
    }

    // A kept connection idles for its own deadline, far past the others (the
    // head, the body, an answer not read), and the next request goes out on it.
    void keptAlive_data()
    {
        QTest::addColumn<int>("idleMs");
        QTest::addColumn<int>("pauseMs"); // before the second request
        // 900 ms is three times the other deadlines set below, so any of them still running on an
        // idle connection would close it.
        QTest::addRow("asks again after an idle spell") << 2000 << 900;
        QTest::addRow("asks again well into the idle time") << 2000 << 1500;
    }
    void keptAlive()
    {
        QFETCH(int, idleMs);
        QFETCH(int, pauseMs);
        HttpLimits limits;
        limits.headerTimeoutMs = 300;
        limits.bodyTimeoutMs = 300;
        limits.sendTimeoutMs = 300;
        limits.idleTimeoutMs = idleMs;
        QVERIFY(start(limits));
        std::unique_ptr<QTcpSocket> socket(connectTo(_port, nullptr));
        const QByteArray get = "GET /a HTTP/1.1\r\nHost: x\r\n\r\n";
        QByteArray in;
        // readAll empties the socket, so the bytes are gathered in one buffer and the answers
        // counted over all of it; each QTRY round calls this again.
        auto answers = [&]() {
            in += socket->readAll();
            return in.count("HTTP/1.1 200 OK");
        };
        socket->write(get);
        QTRY_COMPARE(answers(), 1);
        QTest::qWait(pauseMs);
        QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
        QCOMPARE(_server->connectionCount(), 1);
        socket->write(get);
        QTRY_COMPARE(answers(), 2);
        QCOMPARE(_handler->handled, (QByteArrayList{"GET /a", "GET /a"}));
        // Then closed at the idle deadline, counted from the last answer.
        QElapsedTimer t;
        t.start();
        QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QAbstractSocket::UnconnectedState,
                                  idleMs + 2000);
        // The clock starts when the client sees the second answer, a little after the server sent
        // it, so the close may seem up to 100 ms early.
        QVERIFY2(t.elapsed() >= idleMs - 100, QByteArray::number(t.elapsed()));
        QVERIFY2(t.elapsed() < idleMs + HttpServer::DEADLINE_CHECK_MS + 300,
                 QByteArray::number(t.elapsed()));
        QCOMPARE(_server->connectionCount(), 0);
    }

    void full_data()
    {
        QTest::addColumn<bool>("busy");  // the open connections are mid-request
        QTest::addColumn<bool>("nudge"); // the first sends a byte more, after the last
        // Without a nudge the first connection is the one that has been still for longest.
        QTest::addRow("every connection mid-request") << true << false;
        // The extra byte makes the first connection the latest to move, so the second has to go
        // instead.
        QTest::addRow("the first mid-request moved last") << true << true;
        QTest::addRow("idle connections") << false << false;
    }
    void full()
    {
        QFETCH(bool, busy);
        QFETCH(bool, nudge);
        HttpLimits limits;
        limits.maxConnections = 2;
        QVERIFY(start(limits));
        // Parent of the sockets, so they are freed also when a failed check returns early.
        QObject owner;
        QList<QTcpSocket *> open;
        for (int i = 0; i < limits.maxConnections; ++i) {
            open.append(connectTo(_port, &owner));
            // Announces 8 bytes, within the limit of "/echo", and sends none, so the request stays
            // open.
            if (busy)
                open.last()->write("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 8\r\n\r\n");
            // Waiting for each connection to be counted before the next is opened keeps the
            // server's order the same as the list's.
            QTRY_COMPARE(_server->connectionCount(), i + 1);
            QTest::qWait(20); // the next moves later
        }
        if (nudge) {
            // One byte of 8 counts as movement but leaves the request unfinished.
            open.first()->write("a");
            QTest::qWait(20);
        }

        // The one that has not moved for longest gives way, whatever it is
        // doing: a flood of slow bodies cannot lock a client out.
        const QByteArray reply =
            talk(QByteArrayList{"GET /a HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"});
        QVERIFY(reply.startsWith("HTTP/1.1 200 OK\r\n"));
        // The half-sent requests never reach the handler.
        QCOMPARE(_handler->handled, QByteArrayList{"GET /a"});
        QTcpSocket *gone = nudge ? open.last() : open.first();
        QTcpSocket *kept = nudge ? open.first() : open.last();
        QTRY_COMPARE(gone->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(kept->state(), QAbstractSocket::ConnectedState);
        // Making room is logged ahead of the answer it made room for, with no request, status or
        // bytes.
        QCOMPARE(_handler->logged,
                 (QByteArrayList{"- 0 0 (too many connections: 1 closed to make room, those that "
                                 "had not moved for longest)",
                                 "GET /a 200 5"}));
    }

    // An answer is logged once it is out: one the client stops reading is
    // logged when it is cut, with the bytes that went out.
    void cutAnswerLogged()
    {
        HttpLimits limits;
        limits.sendTimeoutMs = 300;
        QVERIFY(start(limits));
        std::unique_ptr<QTcpSocket> socket(connectTo(_port, nullptr));
        // The client takes in one byte and reads no further, so the system's socket buffers fill
        // and the server can send no more. It is set before the request, so that no part of the
        // answer is read past it.
        socket->setReadBufferSize(1);
        socket->write("GET /endless HTTP/1.1\r\nHost: x\r\n\r\n");
        // 100 ms is well short of the 300 ms send deadline.
        QTest::qWait(100);
        QVERIFY(_handler->logged.isEmpty()); // still going out
        QTRY_COMPARE_WITH_TIMEOUT(_handler->logged.size(), 1, 3000);
        // The line splits at spaces into "GET", "/endless", "200" and the byte count; the words of
        // the reason follow from index 4.
        const QList<QByteArray> fields = _handler->logged.first().split(' ');
        QCOMPARE(fields.mid(0, 3), (QByteArrayList{"GET", "/endless", "200"}));
        const qint64 sent = fields.at(3).toLongLong();
        // The count varies with the system's buffers, so only its bounds are checked: something
        // went out, but not the whole GiB.
        QVERIFY2(sent > 0 && sent < ENDLESS_LENGTH, fields.at(3).constData());
        QVERIFY2(_handler->logged.first().endsWith("(answer cut: the client stopped reading)"),
                 _handler->logged.first().constData());
    }
};

// Gives the tests the event loop the sockets need, without a display.
QTEST_GUILESS_MAIN(HttpServerTest)
#include "tst_httpserver.moc"
