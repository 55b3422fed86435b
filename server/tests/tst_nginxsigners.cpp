/*
 * Kills one of two signer processes while sixteen client connections keep sending signing requests
 * through nginx, and requires that every request still gets its link. The signers start before
 * nginx, on ports the system picks, because nginx's upstream block has to name those ports;
 * nginx's own port is chosen before that, because the signers put it in their links. The load runs
 * on the test's event loop: socket signals send, read or replace a connection, and the test spins
 * the loop until the counters say it is done. Signers and load share the cipher key, signers and
 * nginx the link secret.
 */
#include "ContentFixture.h"
#include "HttpProbe.h"
#include "NginxProcess.h"
#include "base/UrlCodec.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QString KEY = QStringLiteral("Vb1kD3v8");
// The signers run without --dev and so want a long secret; this one has 35 characters, and the
// least they take is 32.
const QByteArray SECRET = "two-signers-secret-0123456789abcdef";
const QString SOUND = QStringLiteral("word/word_00027.mp3");

// Keep-alive connections to nginx, each sending POST /10 as the app does and
// the next once the answer is in, until `total` have been sent. Every answer
// that is not a link to the sound, and every connection lost with a request
// in flight, is a failure.
class SigningLoad : public QObject
{
public:
    SigningLoad(quint16 port, int connections, int total) : _port(port), _left(total)
    {
        // This only begins to connect. Requests go out when the caller runs the event loop.
        for (int i = 0; i < connections; ++i)
            open(new Connection);
    }
    // Frees the Connection records alone; the sockets are children of this object and go with it.
    ~SigningLoad() override { qDeleteAll(_connections); }

    int answered = 0;
    int failed = 0;
    QStringList failures;
    // _left falls when a request is sent, not when it is answered, so both have to be zero: with
    // _left at 0 each connection may still have one request in flight.
    bool done() const { return _busy == 0 && _left == 0; }

private:
    // The state of one connection, which outlives its sockets: reopen() gives the same record a
    // new one, so the slots capture the record and look the socket up in it. busy holds from the
    // write until the whole answer is in or the connection is lost.
    struct Connection
    {
        QTcpSocket *socket = nullptr;
        QByteArray in;
        bool busy = false;
    };

    void open(Connection *c)
    {
        // A reopened record is in the list already; a second entry would have the destructor
        // delete it twice.
        if (!_connections.contains(c))
            _connections.append(c);
        c->socket = new QTcpSocket(this);
        // Half an answer from the old socket must not be taken for the start of the new one's
        // first answer.
        c->in.clear();
        connect(c->socket, &QTcpSocket::connected, this, [this, c]() { next(c); });
        connect(c->socket, &QTcpSocket::readyRead, this, [this, c]() { read(c); });
        // One drop can raise both errorOccurred and disconnected. The first to arrive reopens and
        // detaches the old socket, so a loss is counted once.
        connect(c->socket, &QTcpSocket::disconnected, this, [this, c]() { lost(c, "closed"); });
        connect(c->socket, &QTcpSocket::errorOccurred, this,
                [this, c]() { lost(c, c->socket->errorString().toUtf8()); });
        c->socket->connectToHost(QStringLiteral("127.0.0.1"), _port);
    }

    void next(Connection *c)
    {
        // The connections share one quota, so a quick one sends more than a slow one. At 0 this
        // one just stays idle.
        if (_left == 0)
            return;
        --_left;
        ++_busy;
        c->busy = true;
        const QByteArray value = UrlCodec::encrypt(UrlCodec::scramble(SOUND, 3, 5), KEY);
        // In a form body a plus sign means a space and an ampersand ends the field, so the value
        // is percent-encoded.
        const QByteArray body = "data=" + QUrl::toPercentEncoding(QString::fromLatin1(value));
        c->socket->write("POST /10 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                         "application/x-www-form-urlencoded\r\nContent-Length: " +
                         QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    void read(Connection *c)
    {
        // An answer can come in pieces, so nothing is judged before the header and the whole body
        // are in. With a header of 150 bytes and a length of 120 that is 150 + 4 + 120 = 274
        // bytes.
        c->in += c->socket->readAll();
        const qsizetype end = c->in.indexOf("\r\n\r\n");
        if (!c->busy || end < 0)
            return;
        // Lower case serves the header lookups alone; the status line and the body are taken from
        // the untouched bytes.
        const QByteArray head = c->in.left(end).toLower();
        const qsizetype at = head.indexOf("content-length:");
        const qint64 length =
            at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        if (c->in.size() < end + 4 + length)
            return;
        const QByteArray body = c->in.mid(end + 4, length);
        // A body that does not decrypt gives an empty link, which fails the test below like any
        // wrong answer, even with status 200.
        const auto url = UrlCodec::decrypt(body, KEY);
        const QString link = url ? UrlCodec::unscramble(*url, 3, 5) : QString();
        if (c->in.startsWith("HTTP/1.1 200 ") &&
            link.contains(u"/content/"_qs + SOUND + u"?md5="_qs))
            ++answered;
        else
            fail(c->in.left(c->in.indexOf('\r')));
        c->busy = false;
        --_busy;
        // The server is about to close this socket, and a request written to it would be lost and
        // counted as a failure.
        const bool closing = head.contains("\r\nconnection: close");
        c->in.remove(0, end + 4 + length);
        if (closing)
            reopen(c);
        else
            next(c);
    }

    void lost(Connection *c, const QByteArray &why)
    {
        // A lost request is not sent again: it counts as failed and stays used up in the quota, so
        // at the end answered + failed is the total. An idle connection may close without a
        // failure.
        if (c->busy) {
            fail("connection lost mid-request: " + why);
            c->busy = false;
            --_busy;
        }
        reopen(c);
    }

    void reopen(Connection *c)
    {
        QTcpSocket *old = c->socket;
        // Detached first, since abort() can emit disconnected at once and would come back here
        // through lost(). The delete is put off because this may run inside one of the old
        // socket's own signals.
        old->disconnect(this);
        old->abort();
        old->deleteLater();
        if (_left > 0)
            open(c);
    }

    void fail(const QByteArray &what)
    {
        ++failed;
        if (failures.size() < 10)
            failures.append(QString::fromUtf8(what));
    }

    quint16 _port;
    int _left;
    int _busy = 0;
    QList<Connection *> _connections;
};

// Runs the event loop until done() or ms pass (QTest::qWaitFor sleeps 10 ms a
// turn, which would pace the load).
bool spinUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    // WaitForMoreEvents sleeps until something happens. Without this tick every 20 ms a stalled
    // load would never wake the loop to look at the deadline.
    QTimer tick;
    tick.start(20);
    QEventLoop loop;
    while (!done() && t.elapsed() < ms)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

} // namespace

// Production's scale-out: two signer processes behind the repository's nginx
// configuration (its upstream and its /10 location). One is killed while the
// exchange is under load; nginx passes what it failed to the other, so no
// client sees an error.
class NginxSignersTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _dir;
    ContentFixture _tree;
    NginxProcess _nginx;
    QProcess _signers[2];
    quint16 _port = 0;

    // A signer on a port of its own, with the settings of production behind nginx.
    quint16 startSigner(QProcess *p)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"VEMBRIK_CIPHER_KEY"_qs, KEY);
        env.insert(u"VEMBRIK_LINK_SECRET"_qs, QString::fromLatin1(SECRET));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        // Port 0 lets the system pick, and the log tells the pick. The links name nginx's port, so
        // _port has to be set before this call.
        p->start(QStringLiteral(VEMBRIK_SERVER_BIN),
                 {u"--root"_qs, _tree.root, u"--listen"_qs, u"127.0.0.1:0"_qs, u"--sign-only"_qs,
                  u"--public-base"_qs, QStringLiteral("http://127.0.0.1:%1/content/").arg(_port)});
        const QRegularExpression re(u"listening for HTTP on 127\\.0\\.0\\.1:(\\d+)"_qs);
        QString log;
        quint16 port = 0;
        (void)QTest::qWaitFor(
            [&]() {
                // Text piles up over the polls, so a line that arrives in two reads still matches.
                // Without a match the capture is empty and converts to 0, and the wait goes on
                // unless the process has ended.
                log += QString::fromUtf8(p->readAll());
                port = quint16(re.match(log).captured(1).toUInt());
                return port != 0 || p->state() == QProcess::NotRunning;
            },
            5000);
        if (!port)
            qWarning().noquote() << "signer did not start:" << log;
        return port;
    }

    // vembrik-site.conf's upstream, pointed at the test's signers.
    static QString upstream(quint16 first, quint16 second)
    {
        QFile site(NginxProcess::confDir() + u"/vembrik-site.conf"_qs);
        if (!site.open(QIODevice::ReadOnly))
            return QString();
        const QString text = QString::fromUtf8(site.readAll());
        const qsizetype start = text.indexOf(u"upstream vembrik_signer {"_qs);
        // The block ends at the first brace that starts a line; end + 2 takes in the newline and
        // the brace. An empty return makes the caller's check on the ports fail.
        const qsizetype end = text.indexOf(u"\n}"_qs, start);
        if (start < 0 || end < 0)
            return QString();
        return text.mid(start, end + 2 - start)
            .replace(u"127.0.0.1:8471"_qs, QStringLiteral("127.0.0.1:%1").arg(first))
            .replace(u"127.0.0.1:8472"_qs, QStringLiteral("127.0.0.1:%1").arg(second));
    }

private slots:
    void initTestCase()
    {
        if (NginxProcess::executable().isEmpty())
            QSKIP("nginx is not installed (scripts/install-deps installs it)");
        QVERIFY(_dir.isValid());
        QVERIFY(_tree.make(_dir.path(), u"www/content"_qs));
        _port = freeLoopbackPort(); // nginx's, known to the signers' links
        const quint16 first = startSigner(&_signers[0]);
        const quint16 second = startSigner(&_signers[1]);
        QVERIFY(first && second);
        const QString ups = upstream(first, second);
        // Replacing an address that is not there changes nothing, so this catches an upstream
        // block that lists other ports.
        QVERIFY2(ups.contains(QString::number(first)) && ups.contains(QString::number(second)),
                 qPrintable(ups));
        const QString blocks =
            ups + QStringLiteral(R"(
    server {
        listen 127.0.0.1:%1;
        root %2/www;
        set $vembrik_link_secret "%3";
        access_log off;
        include %4/vembrik-locations.conf;
    }
)")
                      .arg(_port)
                      .arg(_dir.path(), QString::fromLatin1(SECRET), NginxProcess::confDir());
        QString error;
        QVERIFY2(_nginx.start(_dir.path(), blocks, _port, &error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        for (QProcess &p : _signers) {
            p.kill();
            p.waitForFinished(2000);
        }
    }

    void oneSignerKilledUnderLoad()
    {
        // A quarter, 1000 answers, comes in before the kill and must be free of failures, so that
        // a later failure can be put down to the kill.
        constexpr int TOTAL = 4000;
        SigningLoad load(_port, 16, TOTAL);
        // Both signers answer before the kill.
        QVERIFY(spinUntil([&]() { return load.answered + load.failed >= TOTAL / 4; }, 20000));
        QCOMPARE(load.failed, 0);
        _signers[0].kill();
        QVERIFY(spinUntil([&]() { return load.done(); }, 30000));
        // The load can be done before the event loop has noticed that the process ended.
        QTRY_COMPARE(_signers[0].state(), QProcess::NotRunning);
        QVERIFY2(load.failed == 0, qPrintable(QStringLiteral("%1 failed: %2")
                                                  .arg(load.failed)
                                                  .arg(load.failures.join(u"; "_qs))));
        QCOMPARE(load.answered, TOTAL);
        // CrashExit shows that the kill ended the process, not an exit of its own.
        QCOMPARE(_signers[0].exitStatus(), QProcess::CrashExit);
        QCOMPARE(_signers[1].state(), QProcess::Running);
        // startSigner() has already drained the log up to the listening line; this is what the
        // signer wrote afterwards.
        const QString log = QString::fromUtf8(_signers[0].readAll());
        QVERIFY2(log.contains(u"POST /10 200"_qs), "the killed signer had a share of the load");
    }
};

QTEST_GUILESS_MAIN(NginxSignersTest)
#include "tst_nginxsigners.moc"
