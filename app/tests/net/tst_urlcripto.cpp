/*
 * Tests the exchange in which URLCripto sends an enciphered path to a signing service and gets
 * back an enciphered, signed URL. The test class plays the service itself: pathOf undoes the app's
 * encoding of a request, and answer encodes a URL the way the app expects to read it, both with
 * the app's current settings. A failure that happens once a request is under way carries a
 * non-empty report, while a request that could not start gives an empty one. Pending requests and
 * the timeout are state shared by the static URLCripto calls, so init and cleanup reset them
 * around each test.
 */
#include "StorageFixture.h"
#include "TestHttpServer.h"
#include "base/UrlCodec.h"
#include "net/URLCripto.h"

#include <QLoggingCategory>
#include <QSet>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>
#include <optional>

#include <nettle/des.h>

using Response = TestHttpServer::Response;
using Mode = TestHttpServer::Mode;

namespace {

QStringList capturedLog;
// The handler that was active before captureMessage was installed. It must be set before messages
// are captured, because captureMessage calls it without a check.
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    capturedLog << text;
    // Passing the message on keeps it in the normal test output as well.
    previousHandler(type, context, text);
}

// One block that deciphers to eight zero bytes: no valid padding ends in 0.
QByteArray zeroBlock()
{
    // Enciphers one block of eight zero bytes with the app's own key, so the answer passes the
    // Base64 and block-length checks and fails only at the padding. des_set_key reads eight bytes,
    // so the key setting must be at least that long.
    des_ctx ctx;
    const QByteArray key = AppSettings::CIPHER_KEY().toLatin1();
    des_set_key(&ctx, reinterpret_cast<const uint8_t *>(key.constData()));
    uint8_t plain[DES_BLOCK_SIZE] = {};
    uint8_t cipher[DES_BLOCK_SIZE];
    des_encrypt(&ctx, DES_BLOCK_SIZE, cipher, plain);
    return QByteArray(reinterpret_cast<const char *>(cipher), DES_BLOCK_SIZE).toBase64();
}

} // namespace

class TestURLCripto : public QObject
{
    Q_OBJECT

private:
    // Optionals keep "not called" apart from an empty report, which has a meaning of its own here.
    // The counter covers both callbacks, so a double answer shows.
    struct Outcome
    {
        std::optional<QString> url;
        std::optional<QString> failure;
        int calls = 0;
    };

    // Asks for a signed URL and records the outcome. With withFail off, an empty callback is
    // passed, to check that a failure without a listener does no harm. The callbacks share
    // ownership of the record, so a late one still finds it alive.
    std::shared_ptr<Outcome> ask(const QString &path, bool withFail = true,
                                 QObject *context = nullptr)
    {
        auto out = std::make_shared<Outcome>();
        URLCripto::FailCallback onFail;
        if (withFail)
            onFail = [out](const QString &report) {
                out->failure = report;
                ++out->calls;
            };
        URLCripto::getURL(
            path, context ? context : this,
            [out](const QString &url) {
                out->url = url;
                ++out->calls;
            },
            onFail);
        return out;
    }

    // The signing service's side of the exchange, with the app's settings.
    QString pathOf(const TestHttpServer::Request &request) const
    {
        // Skips the five characters of "data=" and undoes the percent encoding, then reverses the
        // app's steps: decipher first, unscramble second.
        const QByteArray value = QByteArray::fromPercentEncoding(request.body.mid(5));
        const auto plain = UrlCodec::decrypt(value, AppSettings::CIPHER_KEY());
        // A value that cannot be deciphered becomes a visible marker, so a comparison fails with a
        // readable text.
        return plain ? UrlCodec::unscramble(*plain, AppSettings::SHIFT_EVEN(),
                                            AppSettings::SHIFT_ODD())
                     : QStringLiteral("<undecodable>");
    }
    QByteArray answer(const QString &signedUrl) const
    {
        // Scrambles first and enciphers second, the reverse of the order in pathOf; the two
        // functions must stay in step with each other and with URLCripto.
        return UrlCodec::encrypt(
            UrlCodec::scramble(signedUrl, AppSettings::SHIFT_EVEN(), AppSettings::SHIFT_ODD()),
            AppSettings::CIPHER_KEY());
    }
    // Signs every path as https://cdn.test/<path>?sig=ok, after delayMs.
    void serveSigning(int delayMs = 0, const QString &scheme = QStringLiteral("https"))
    {
        // The answer is made when the request arrives, from the path found in that request. Delay
        // and scheme are captured by value, because the handler outlives the call to serveSigning.
        _server.setHandler([this, delayMs, scheme](const TestHttpServer::Request &request) {
            Response r{200, answer(scheme + "://cdn.test/" + pathOf(request) + "?sig=ok")};
            r.delayMs = delayMs;
            return r;
        });
    }

    std::unique_ptr<StorageFixture> _storage;
    TestHttpServer _server;

private slots:
    void initTestCase() { QVERIFY(_server.listen()); }
    void init()
    {
        _storage = std::make_unique<StorageFixture>();
        AppSettings::setSetting("remoteUrl", _server.url("/10"));
        _server.clearRoutes();
        _server.clearRequests();
        // A handler set by one test must not go on answering in the next, where plain routes may
        // be used instead.
        _server.setHandler({});
        // The timeout is static, so the 400 ms set in one test would otherwise carry over to later
        // ones.
        URLCripto::setTransferTimeout(URLCripto::DEFAULT_TRANSFER_TIMEOUT_MS);
    }
    void cleanup()
    {
        // Drops requests still pending before the storage and settings fixture goes, so none of
        // them answers into the next test.
        URLCripto::cancel();
        _storage.reset();
    }

    void exchangeHandsOnTheSignedUrl()
    {
        serveSigning();
        auto first = ask("word/word_00027.mp3");
        auto second = ask("word/word_00027.mp3");
        QTRY_COMPARE(first->calls + second->calls, 2);
        QCOMPARE(first->url.value_or(QString()),
                 QStringLiteral("https://cdn.test/word/word_00027.mp3?sig=ok"));
        QCOMPARE(second->url, first->url);

        const auto &requests = _server.requests();
        // Two requests for the same path: the answer is neither cached nor shared between callers
        // who ask at the same time.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(requests[0].headers.value("content-type"),
                 QByteArray("application/x-www-form-urlencoded"));
        QVERIFY(requests[0].body.startsWith("data="));
        // Decoding the recorded body shows that the path can be recovered from what was sent, not
        // just that something was sent.
        QCOMPARE(pathOf(requests[0]), QStringLiteral("word/word_00027.mp3"));
        QCOMPARE(pathOf(requests[1]), QStringLiteral("word/word_00027.mp3"));
    }

    void requestValuesUseFreshDigits()
    {
        // Two requests share their digits with chance 1/100; eight all alike is no chance.
        QSet<QString> values;
        for (int i = 0; i < 8; ++i)
            values.insert(URLCripto::SimpleEncrypt(QStringLiteral("sen/sen_00999.mp3")));
        // Eight equal values in a row would have a chance of (1/100)^7, or 1 in 10^14, so this
        // check does not fail by bad luck.
        QVERIFY(values.size() > 1);
        // Whatever digits were drawn, the full way there and back must give the same path, so the
        // receiver does not need to know them.
        for (const QString &v : values)
            QCOMPARE(URLCripto::SimpleDecrypt(*URLCripto::decrypt(URLCripto::encrypt(v))),
                     QStringLiteral("sen/sen_00999.mp3"));
    }

    void eachRequestGetsItsOwnAnswer()
    {
        _server.setHandler([this](const TestHttpServer::Request &request) {
            const QString path = pathOf(request);
            Response r{200, answer("https://cdn.test/" + path)};
            // Path and answer order are crossed on purpose: word is asked first and answered 300
            // ms later, nag is answered at once. Replies matched by order of arrival would hand
            // each caller the other's URL.
            r.delayMs = path.startsWith("word") ? 300 : 0; // the first asked answers last
            return r;
        });
        QStringList order;
        URLCripto::getURL("word/word_00001.mp3", this, [&](const QString &u) { order << u; });
        URLCripto::getURL("nag/nag_00001.mp3", this, [&](const QString &u) { order << u; });
        QTRY_COMPARE(order.size(), 2);
        QCOMPARE(order, (QStringList{"https://cdn.test/nag/nag_00001.mp3",
                                     "https://cdn.test/word/word_00001.mp3"}));
    }

    void transportFailureReachesOnFail_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("mode");
        QTest::addRow("500") << 500 << int(Mode::Normal);
        QTest::addRow("404") << 404 << int(Mode::Normal);
        QTest::addRow("no answer, timeout") << 200 << int(Mode::NeverAnswer);
    }
    void transportFailureReachesOnFail()
    {
        QFETCH(int, status);
        QFETCH(int, mode);
        Response r{status, "oops"};
        r.mode = Mode(mode);
        _server.route("/10", r);
        URLCripto::setTransferTimeout(400);
        auto withFail = ask("sen/sen_00027.mp3");
        auto withoutFail = ask("sen/sen_00027.mp3", false);
        QTRY_COMPARE(withFail->calls, 1);
        QVERIFY(withFail->failure);
        // The report must have text here, because an empty one means the request was not started.
        QVERIFY(!withFail->failure->isEmpty());
        // The second request has nobody to tell about its failure, so the pending count reaching
        // zero is the sign that it has ended. Only then does its zero call count mean anything.
        QTRY_COMPARE(URLCripto::pendingCount(), 0);
        QCOMPARE(withoutFail->calls, 0);
    }

    void serviceDownReachesOnFail()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // The port must be read while the probe is open; once it is closed, connections to that
        // address have no listener.
        AppSettings::setSetting("remoteUrl",
                                QStringLiteral("http://127.0.0.1:%1/10").arg(probe.serverPort()));
        probe.close();
        auto out = ask("word/word_00027.mp3");
        QTRY_COMPARE(out->calls, 1);
        QVERIFY(out->failure && !out->failure->isEmpty());
    }

    void requestThatCannotStartFailsWithoutReport_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("key");
        QTest::addRow("malformed endpoint") << QStringLiteral("not an endpoint") << QString();
        QTest::addRow("refused endpoint scheme")
            << QStringLiteral("ftp://127.0.0.1/10") << QString();
        // An empty endpoint column leaves the setting from init in place, so this row has a good
        // address and fails on the key alone: "short" has five characters, and DES takes eight
        // bytes.
        QTest::addRow("unusable key") << QString() << QStringLiteral("short");
    }
    void requestThatCannotStartFailsWithoutReport()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, key);
        if (!endpoint.isEmpty())
            AppSettings::setSetting("remoteUrl", endpoint);
        if (!key.isEmpty())
            AppSettings::setSetting("cipherKey", key);
        auto out = ask("word/word_00027.mp3");
        // Even a request that fails at once is reported later, so getURL does not call back before
        // it returns.
        QCOMPARE(out->calls, 0); // reported from the event loop
        QTRY_COMPARE(out->calls, 1);
        QVERIFY(out->failure);
        // The empty report is what tells the caller that nothing was sent; the request count below
        // confirms it.
        QVERIFY(out->failure->isEmpty());
        QVERIFY(!out->url);
        QCOMPARE(_server.requests().size(), 0);
    }

    void undecodableAnswerReachesOnFail_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addRow("not base64") << QByteArray("**not base64**");
        // Valid Base64, but ten symbols and two pad signs decode to 7 bytes, one short of an
        // 8-byte DES block.
        QTest::addRow("not whole blocks") << QByteArray("AAAAAAAAAA==");
        QTest::addRow("empty") << QByteArray();
        QTest::addRow("bad padding") << zeroBlock();
    }
    void undecodableAnswerReachesOnFail()
    {
        QFETCH(QByteArray, body);
        _server.route("/10", Response{200, body});
        auto out = ask("word/word_00027.mp3");
        QTRY_COMPARE(out->calls, 1);
        // The service was reached and answered with 200, so the failure comes from reading the
        // answer and not from the network.
        QCOMPARE(_server.requests().size(), 1);
        QVERIFY(out->failure && !out->failure->isEmpty());
        QVERIFY(!out->url);
        // Leaves time for a second report of the same failure, which the count after it would
        // show.
        QTest::qWait(50);
        QCOMPARE(out->calls, 1);
    }

    void shortAnswerIsAnEmptyUrlAndFails()
    {
        // One character after deciphering: no digits pair, an empty URL.
        _server.route("/10", Response{200, UrlCodec::encrypt("7", AppSettings::CIPHER_KEY())});
        // The value starts with a pair of digits that decoding drops; a single character is too
        // short for that and gives an empty string, which must count as a failure and not as a
        // URL.
        QCOMPARE(URLCripto::SimpleDecrypt("7"), QString());
        auto out = ask("word/word_00027.mp3");
        QTRY_COMPARE(out->calls, 1);
        QVERIFY(out->failure && !out->failure->isEmpty());
        QVERIFY(!out->url);
    }

    void signedUrlSchemeIsChecked_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("allowHttpAtAnswer");
        QTest::addColumn<bool>("handedOn");
        QTest::addRow("https") << QStringLiteral("https") << false << true;
        QTest::addRow("http refused") << QStringLiteral("http") << false << false;
        QTest::addRow("http allowed") << QStringLiteral("http") << true << true;
        // http is allowed in this row and the next, so the setting does not open the way for other
        // schemes.
        QTest::addRow("file") << QStringLiteral("file") << true << false;
        QTest::addRow("ftp") << QStringLiteral("ftp") << true << false;
    }
    void signedUrlSchemeIsChecked()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, allowHttpAtAnswer);
        QFETCH(bool, handedOn);
        // The loopback signer speaks plain http; the setting changes while it answers.
        AppSettings::setSetting("allowHttp", true);
        // The 150 ms delay leaves room to change the setting between request and answer.
        serveSigning(150, scheme);
        auto out = ask("nag/nag_00027.mp3");
        // The setting may change only after the request has arrived: the endpoint itself is plain
        // http, and switching it off earlier could refuse the request instead of the answer.
        QTRY_COMPARE(_server.requests().size(), 1);
        AppSettings::setSetting("allowHttp", allowHttpAtAnswer);
        QTRY_COMPARE(out->calls, 1);
        QCOMPARE(bool(out->url), handedOn);
        // One outcome must exclude the other: a refused scheme ends in the failure callback, and
        // the URL is not handed on.
        QCOMPARE(bool(out->failure), !handedOn);
        if (handedOn)
            QCOMPARE(out->url.value_or(QString()), scheme + "://cdn.test/nag/nag_00027.mp3?sig=ok");
    }

    void plainHttpEndpointFollowsAllowHttp()
    {
        AppSettings::setSetting("allowHttp", false);
        serveSigning();
        auto out = ask("word/word_00027.mp3");
        QTRY_COMPARE(out->calls, 1);
        // Unlike signedUrlSchemeIsChecked, the setting is off from the start, so the endpoint is
        // refused and the report is empty.
        QVERIFY(out->failure && out->failure->isEmpty()); // not even started
        QCOMPARE(_server.requests().size(), 0);
    }

    void cancelDropsPendingAnswers()
    {
        serveSigning(300);
        auto a = ask("word/word_00027.mp3");
        auto b = ask("sen/sen_00027.mp3");
        // Both requests have reached the service before the cancel, so what is dropped are answers
        // on their way.
        QTRY_COMPARE(_server.requests().size(), 2);
        QCOMPARE(URLCripto::pendingCount(), 2);
        URLCripto::cancel();
        QCOMPARE(URLCripto::pendingCount(), 0);
        // Longer than the 300 ms delay, so both answers would have come by now. Neither success
        // nor failure may be reported after a cancel.
        QTest::qWait(500);
        QCOMPARE(a->calls + b->calls, 0);

        // A request after cancel goes through as usual.
        auto c = ask("word/word_00027.mp3");
        QTRY_COMPARE(c->calls, 1);
        QVERIFY(c->url);
    }

    void cancelDropsAQueuedStartFailure()
    {
        AppSettings::setSetting("remoteUrl", QStringLiteral("not an endpoint"));
        auto out = ask("word/word_00027.mp3");
        // The start failure waits in the event loop and is not a network request. Cancelling
        // before the loop turns must drop it as well.
        URLCripto::cancel();
        QTest::qWait(50);
        QCOMPARE(out->calls, 0);
    }

    void goneContextGetsNothing()
    {
        serveSigning(200);
        auto owner = std::make_unique<QObject>();
        auto out = ask("word/word_00027.mp3", true, owner.get());
        owner.reset();
        // The request must leave the pending count even though its context is gone; the zero calls
        // below are checked after that.
        QTRY_COMPARE(URLCripto::pendingCount(), 0);
        QCOMPARE(out->calls, 0);
    }

    void keyIsNeverLogged()
    {
        capturedLog.clear();
        previousHandler = qInstallMessageHandler(captureMessage);
        // Switches on each category under this prefix, debug level included, so messages that are
        // normally silent are searched too.
        QLoggingCategory::setFilterRules(QStringLiteral("vembrik.*=true"));
        _server.route("/10", Response{200, "garbage"});
        auto a = ask("word/word_00027.mp3");
        AppSettings::setSetting("remoteUrl", QStringLiteral("bad endpoint"));
        // The second request fails to start while the first gets an answer it cannot use, so the
        // messages of two different failure paths are captured.
        auto b = ask("word/word_00027.mp3");
        QTRY_COMPARE(b->calls, 1);
        // Waits for the first request as well, so its messages are captured before the handler is
        // taken away.
        QTRY_COMPARE(URLCripto::pendingCount(), 0);
        // Handler and filter go back before the remaining checks, because a failing QVERIFY
        // returns from the function at once and would skip the restoring.
        qInstallMessageHandler(previousHandler);
        QLoggingCategory::setFilterRules(QString());
        // Without at least one captured line, the loop below would pass without having looked at
        // anything.
        QVERIFY(!capturedLog.isEmpty());
        for (const QString &line : std::as_const(capturedLog))
            QVERIFY2(!line.contains(AppSettings::CIPHER_KEY()), qPrintable(line));
    }
};

// Starts the tests with a QCoreApplication and no GUI; its event loop delivers the replies and the
// queued failures.
QTEST_GUILESS_MAIN(TestURLCripto)
#include "tst_urlcripto.moc"
