/*
 * Starts the server binary once on a free loopback port, with short deadlines and a small
 * connection limit, then drives it over raw sockets and checks its answers, closes, log and
 * memory. The tests share the process, its port and the log text gathered so far, so those that
 * read the memory peak or the log measure from where earlier rows left off. Tables in the _data
 * slots feed the slots of the same name, one run per row. initTestCase() must succeed first, since
 * it learns the port from the server's log.
 */
#include "ContentFixture.h"
#include "HttpProbe.h"
#include "RawClient.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

// The real binary facing hostile clients on loopback: oversized requests,
// slow and idle clients, floods and malformed requests.
class ServerLimitsTest : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the process goes before the directory it serves
    // from.
    QTemporaryDir _dir;
    ContentFixture _tree;
    QProcess _server;
    // Everything the server has printed so far. Reading the process drains its buffer, so text not
    // kept here would be lost to later checks.
    QString _log;
    quint16 _port = 0;
    static constexpr int MAX_CONNECTIONS = 20;

    // A figure of the server's /proc status, in KiB.
    qint64 memoryKb(const char *field) const
    {
        // The field is given with its colon. From a line like "VmRSS:   6120 kB" the name is cut
        // off and the rest trimmed and split at spaces, leaving 6120. The result is -1 when the
        // file can't be opened or has no such line.
        QFile f(QStringLiteral("/proc/%1/status").arg(_server.processId()));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
        }
        return -1;
    }

    QString log()
    {
        _log += QString::fromUtf8(_server.readAll());
        return _log;
    }

    static QByteArray get(const QByteArray &target, const QByteArray &extra = {})
    {
        // The last CRLF is the blank line that ends the header, so extra must be whole header
        // lines, each with its own CRLF.
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        QVERIFY(_tree.make(_dir.path()));
        _server.setProcessChannelMode(QProcess::MergedChannels);
        // Port 0 lets the system pick a free port, so runs do not collide. The time windows in
        // slowClients() and connectionEnd() depend on the 1 s deadlines set here.
        _server.start(QStringLiteral(VEMBRIK_SERVER_BIN),
                      {u"--dev"_qs, u"--root"_qs, _tree.root, u"--listen"_qs, u"127.0.0.1:0"_qs,
                       u"--max-connections"_qs, QString::number(MAX_CONNECTIONS),
                       u"--header-timeout"_qs, u"1"_qs, u"--body-timeout"_qs, u"1"_qs,
                       u"--idle-timeout"_qs, u"1"_qs});
        const QRegularExpression re(u"listening for HTTP on 127\\.0\\.0\\.1:(\\d+)"_qs);
        // The condition is evaluated again on each try, and log() collects new output each time. A
        // server that exits early ends the wait at once instead of using up the 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(
            re.match(log()).hasMatch() || _server.state() == QProcess::NotRunning, 5000);
        // Without a match the capture is empty and converts to 0, so the next check fails and
        // prints the server's output.
        _port = quint16(re.match(_log).captured(1).toUInt());
        QVERIFY2(_port, qPrintable(_log));
    }

    void cleanupTestCase()
    {
        _server.terminate();
        if (!_server.waitForFinished(3000))
            _server.kill();
    }

    // Refused with their status, and the process's memory stays near its
    // resting size however much the clients send.
    void oversized_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<int>("clients");
        QTest::addColumn<int>("status");
        const QByteArray mb(1024 * 1024, 'a');
        // The head stops inside a header value, so each piece makes that one value longer and the
        // header does not reach its end.
        QTest::addRow("20 MB header")
            << QByteArray("GET /content/settings/settings.json HTTP/1.1\r\nHost: x\r\nX-Big: ")
            << mb << 20 << 1 << 431;
        QTest::addRow("20 MB request line") << QByteArray("GET /content/") << mb << 20 << 1 << 414;
        QTest::addRow("100 MB body to /10")
            << QByteArray("POST /10 HTTP/1.1\r\nHost: x\r\nContent-Type: "
                          "application/x-www-form-urlencoded\r\nContent-Length: 104857600\r\n\r\n")
            << mb << 100 << 1 << 413;
        QTest::addRow("eight 100 MB bodies at once")
            << QByteArray("POST /10 HTTP/1.1\r\nHost: x\r\nContent-Length: 104857600\r\n\r\n") << mb
            << 100 << 8 << 413;
        // The size is hexadecimal: 100000 is 1048576, exactly the bytes in mb, so each piece is
        // one well-formed chunk. No total is announced, so the server has to count as it reads.
        QByteArray chunk = "100000\r\n" + mb + "\r\n";
        QTest::addRow("300 MB chunked body to /10")
            << QByteArray("POST /10 HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n")
            << chunk << 300 << 1 << 413;
        QTest::addRow("body on a GET")
            << QByteArray("GET /content/settings/settings.json HTTP/1.1\r\nHost: x\r\n"
                          "Content-Length: 10485760\r\n\r\n")
            << mb << 10 << 1 << 413;
        QTest::addRow("just over 4 KiB to /10")
            << QByteArray("POST /10 HTTP/1.1\r\nHost: x\r\nContent-Length: 4097\r\n\r\n")
            << QByteArray(4097, 'a') << 1 << 1 << 413;
    }
    void oversized()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, piece);
        QFETCH(int, pieces);
        QFETCH(int, clients);
        QFETCH(int, status);
        // VmRSS is the memory held now; VmHWM is the highest it has been since the process
        // started, so it also shows a peak whose memory was freed again.
        const qint64 resting = memoryKb("VmRSS:");
        const qint64 peakBefore = memoryKb("VmHWM:");
        QVERIFY(resting > 0);

        std::vector<std::unique_ptr<RawClient>> c;
        for (int i = 0; i < clients; ++i) {
            c.push_back(std::make_unique<RawClient>(_port));
            QVERIFY(c.back()->isConnected());
            QVERIFY(c.back()->send(head));
        }
        // Round robin, until the server stops taking more from each.
        std::vector<bool> open(size_t(clients), true);
        // One piece per client per turn keeps the uploads in progress together, so their memory
        // would add up. A client whose send fails is not tried again.
        for (int p = 0; p < pieces; ++p) {
            bool any = false;
            for (size_t i = 0; i < c.size(); ++i) {
                if (open[i])
                    open[i] = c[i]->send(piece, 500);
                any = any || open[i];
            }
            if (!any)
                break;
        }
        for (auto &client : c) {
            QVERIFY(client->waitClosed(5000));
            QCOMPARE(client->status(), status);
        }
        // This mark does not fall between rows, so an earlier peak is allowed for. With 6000 KiB
        // resting and an earlier peak of 7000, the new peak must stay below 7000 + 8192 = 15192
        // KiB.
        const qint64 peak = memoryKb("VmHWM:");
        // A few MB over the resting size at most, whatever was sent.
        QVERIFY2(peak - qMax(resting, peakBefore) < 8 * 1024,
                 qPrintable(QStringLiteral("resting %1 KiB, peak %2 KiB").arg(resting).arg(peak)));
    }

    // Each kind of slow client is closed once its deadline (1 s here) passes,
    // even while it keeps sending.
    void slowClients_data()
    {
        QTest::addColumn<QByteArray>("first");   // sent at once
        QTest::addColumn<QByteArray>("trickle"); // then one byte at a time
        QTest::addColumn<int>("status");         // an answer expected before the wait
        QTest::addRow("connects and says nothing") << QByteArray() << QByteArray() << 0;
        QTest::addRow("header a byte at a time")
            << QByteArray() << get("/content/settings/settings.json").repeated(50) << 0;
        // Each line is complete but the blank line is missing, so a deadline restarted by every
        // finished line would let this client stay.
        QTest::addRow("header never ends")
            << QByteArray("GET /content/settings/settings.json HTTP/1.1\r\nHost: x\r\n")
            << QByteArray("X-A: b\r\n").repeated(200) << 0;
        QTest::addRow("body a byte at a time")
            << QByteArray("POST /10 HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n")
            << QByteArray(1000, 'a') << 0;
        QTest::addRow("idle after a kept-alive answer")
            << get("/content/settings/settings.json") << QByteArray() << 200;
    }
    void slowClients()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, trickle);
        QFETCH(int, status);
        RawClient c(_port);
        QVERIFY(c.isConnected());
        if (!first.isEmpty())
            QVERIFY(c.send(first));
        // The answer is read first, so the wait below measures the idle time after it and not the
        // request.
        if (status) {
            c.receive(2000);
            QCOMPARE(c.status(), status);
        }
        const qint64 ms = c.trickleUntilClosed(trickle, 100, 4000);
        QVERIFY2(ms >= 0, "still open after 4 s");
        // The lower bound shows that the server waited instead of closing at once, the upper one
        // that trickled bytes do not extend the 1 s deadline. Both leave room for timer slack.
        QVERIFY2(ms >= 700 && ms < 2500, QByteArray::number(ms));
    }

    void flood_data()
    {
        QTest::addColumn<QByteArray>("first"); // what each flooding client sends at once
        QTest::addColumn<bool>("trickle");     // then a byte each, over and over
        QTest::addRow("clients that connect and wait") << QByteArray("G") << false;
        QTest::addRow("bodies a byte at a time")
            << QByteArray("POST /10 HTTP/1.1\r\nHost: x\r\nContent-Type: "
                          "application/x-www-form-urlencoded\r\nContent-Length: 4096\r\n\r\nd")
            << true;
    }
    void flood()
    {
        QFETCH(QByteArray, first);
        QFETCH(bool, trickle);
        // Twice the maximum of clients.
        std::vector<std::unique_ptr<RawClient>> flood;
        // A client that failed to connect is returned as it is: the first fill checks the
        // connection itself, while the later loop tries to replace it on its next pass.
        const auto flooder = [this, &first]() {
            auto c = std::make_unique<RawClient>(_port);
            if (c->isConnected())
                c->send(first);
            return c;
        };
        for (int i = 0; i < 2 * MAX_CONNECTIONS; ++i) {
            flood.push_back(flooder());
            QVERIFY(flood.back()->isConnected());
        }
        // A normal client is still served.
        HttpProbe probe;
        probe.port = _port;
        QCOMPARE(probe.get("/content/settings/settings.json").status, 200);
        // The excess is closed, and the server holds no more than its maximum.
        int closed = 0;
        QTest::qWait(100);
        for (auto &c : flood)
            closed += c->closedByServer() ? 1 : 0;
        // With 40 clients and room for 20, at least 20 must have been closed. The count may be
        // higher, since the probe needed a place too.
        QVERIFY2(closed >= MAX_CONNECTIONS, QByteArray::number(closed));
        QCOMPARE(probe.get("/content/settings/settings.json").status, 200);

        // Past the body deadline the flood goes on: each open client sends a
        // byte more, each closed one comes back. Every request of the normal
        // client is answered all along.
        QElapsedTimer t;
        t.start();
        int asked = 0;
        int answered = 0;
        // 2.5 s reaches well past the 1 s body deadline. For the row without a trickle the loop is
        // skipped and both counts stay 0.
        while (trickle && t.elapsed() < 2500) {
            for (auto &c : flood) {
                if (c->closedByServer() || !c->send("d", 10))
                    c = flooder();
            }
            ++asked;
            answered += probe.get("/content/settings/settings.json").status == 200 ? 1 : 0;
        }
        QCOMPARE(answered, asked);
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        const QString line = u"bad request line"_qs;
        QTest::addRow("raw space in the target")
            << QByteArray("GET /content/a b.txt HTTP/1.1\r\nHost: x\r\n\r\n") << 400 << line;
        QTest::addRow("no version")
            << QByteArray("GET /content/x\r\nHost: x\r\n\r\n") << 400 << line;
        QTest::addRow("not HTTP") << QByteArray("HELLO\r\n\r\n") << 400 << line;
        QTest::addRow("HTTP/2 in plain text") << QByteArray("GET / HTTP/2.0\r\nHost: x\r\n\r\n")
                                              << 505 << u"HTTP version not supported"_qs;
        QTest::addRow("target not a path")
            << QByteArray("GET content/x HTTP/1.1\r\nHost: x\r\n\r\n") << 400
            << u"bad request target"_qs;
        // The space after \x01 ends the hex escape, so the byte sent is 1 and the version is still
        // set apart.
        QTest::addRow("control byte in the target")
            << QByteArray("GET /content/\x01 HTTP/1.1\r\nHost: x\r\n\r\n") << 400
            << u"bad request target"_qs;
        QTest::addRow("header without a colon")
            << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nnonsense\r\n\r\n") << 400
            << u"bad header line"_qs;
        QTest::addRow("folded header")
            << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nX-A: b\r\n c\r\n\r\n") << 400
            << u"bad header line"_qs;
        QTest::addRow("no Host") << QByteArray("GET / HTTP/1.1\r\n\r\n") << 400
                                 << u"missing or repeated Host"_qs;
        QTest::addRow("length and chunked")
            << QByteArray("POST /10 HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n"
                          "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
            << 400 << u"both Content-Length and Transfer-Encoding"_qs;
        QTest::addRow("two lengths")
            << QByteArray("POST /10 HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n"
                          "Content-Length: 4\r\n\r\nabcd")
            << 400 << u"conflicting Content-Length"_qs;
        QTest::addRow("length not a number")
            << QByteArray("POST /10 HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n") << 400
            << u"bad Content-Length"_qs;
        QTest::addRow("bad chunk size")
            << QByteArray("POST /10 HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "zz\r\n")
            << 400 << u"bad chunked body"_qs;
        QTest::addRow("unknown transfer coding")
            << QByteArray("POST /10 HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n") << 501
            << u"unsupported transfer coding"_qs;
        // 9000 letters exceed the 8192 bytes of 8 KiB. Unlike the 20 MB row this request is
        // complete, so its size alone is the reason.
        QTest::addRow("request line over 8 KiB")
            << "GET /content/" + QByteArray(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n"
            << 414 << u"request line too long"_qs;
    }
    void malformed()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QString, reason);
        // Collects the output of earlier rows first, so that the offset below marks where this
        // request's log text begins.
        log();
        const qsizetype from = _log.size();
        RawClient c(_port);
        QVERIFY(c.send(request));
        QVERIFY(c.waitClosed(3000));
        QCOMPARE(c.status(), status);
        QVERIFY(c.received().contains("Connection: close\r\n"));
        // One log line, with the client's address and the reason.
        const QString line = QStringLiteral(" %1 ").arg(status);
        // The log comes through a pipe of its own and can arrive after the client has seen the
        // close, so it is polled.
        QTRY_VERIFY(log().mid(from).contains(reason));
        const QString added = _log.mid(from);
        // The spaces around the status keep 400 from matching inside a longer number.
        QVERIFY2(added.contains(u"127.0.0.1 "_qs) && added.contains(line) &&
                     added.contains(QStringLiteral("(%1)").arg(reason)),
                 qPrintable(added));
    }

    // The connection ends when the client asks for it, or by default on HTTP/1.0.
    void connectionEnd_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("kept");
        const QByteArray path = "/content/settings/settings.json";
        QTest::addRow("HTTP/1.1") << get(path) << true;
        QTest::addRow("HTTP/1.1, close") << get(path, "Connection: close\r\n") << false;
        QTest::addRow("HTTP/1.0") << "GET " + path + " HTTP/1.0\r\n\r\n" << false;
        QTest::addRow("HTTP/1.0, keep-alive")
            << "GET " + path + " HTTP/1.0\r\nConnection: keep-alive\r\n\r\n"
            << true;
    }
    // A client that closes its sending side after the request still gets the answer.
    void halfClosed()
    {
        RawClient c(_port);
        QVERIFY(c.send(get("/content/settings/settings.json")));
        c.finishSending();
        QVERIFY(c.waitClosed(2000));
        QCOMPARE(c.status(), 200);
    }

    void connectionEnd()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, kept);
        RawClient c(_port);
        QVERIFY(c.send(request));
        // Closed at once, or kept until the 1 s idle deadline.
        const bool closed = c.waitClosed(500);
        // The 500 ms above are half the idle deadline, so a kept connection is still open when
        // that wait ends.
        QCOMPARE(c.status(), 200);
        QCOMPARE(closed, !kept);
        QCOMPARE(c.received().contains("Connection: close\r\n"), !kept);
        if (kept) {
            // Kept: a second request on it is answered too.
            QVERIFY(c.send(request));
            c.receive(1000);
            // The received bytes pile up over both answers, so two status lines mean that both
            // requests were served. The status line says HTTP/1.1 even for the HTTP/1.0 row.
            QCOMPARE(c.received().count("HTTP/1.1 200 OK"), 2);
        }
    }
};

QTEST_GUILESS_MAIN(ServerLimitsTest)
#include "tst_serverlimits.moc"
