/*
 * Starts nginx in front of a signing ContentServer and checks both the links that are handed out
 * and what nginx does with them. initTestCase() builds it all once: a content tree, a signer, a
 * second server that serves the files itself, two more signers for the set-up check, and an nginx
 * with three server blocks. A request for a sound goes encrypted to "/10", comes back as a signed
 * URL, and that URL is fetched from nginx. The tests share these processes and their log files,
 * and the last one reads lines that earlier tests caused, so their order matters.
 */
#include "ContentFixture.h"
#include "ContentServer.h"
#include "HttpProbe.h"
#include "LinkSigner.h"
#include "NginxProcess.h"
#include "ServerCheck.h"
#include "ServerConfig.h"
#include "ServerRoutes.h"
#include "base/UrlCodec.h"
#include "http/HttpLimits.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The production layout: real nginx serves the tree and checks the signed
// links with the committed configuration; the server only signs.
class NginxTest : public QObject
{
    Q_OBJECT

private:
    // Declared first and so destroyed last: the folder outlives the servers and nginx that work in
    // it.
    QTemporaryDir _dir;
    ContentFixture _tree;
    std::unique_ptr<ContentServer> _signer;
    // Set up like _signer but with signOnly off, for comparing its answers with nginx's.
    std::unique_ptr<ContentServer> _serving;
    // Index 0 sends its links to the block with another secret, index 1 to the block with the low
    // root; check_data() relies on this order.
    std::vector<std::unique_ptr<ContentServer>> _checkSigners;
    // The settings of _signer, from which check() makes its variations. Empty until initTestCase()
    // has run.
    std::optional<ServerConfig> _config;
    quint16 _otherSecretPort = 0;
    quint16 _lowRootPort = 0;
    NginxProcess _nginx;
    HttpProbe _http; // nginx
    const QString KEY = QStringLiteral("Vb1kD3v8");
    // Given both to the signers and to nginx, and they must agree. It is pasted into a
    // double-quoted nginx string, so it must hold no quote, backslash or dollar sign.
    const QByteArray SECRET = "nginx-test-secret-0123456789abcdef";

    // Builds a signed link without asking the signer, so tests can choose the path and the expiry,
    // even one in the past. The signature covers the secret, the full path with "/content/" and
    // the expiry, and a change to any of these makes it invalid.
    QByteArray nginxTarget(const QString &path, qint64 expires) const
    {
        return "/content/" + path.toUtf8() +
               "?md5=" + LinkSigner::signature(SECRET, "/content/" + path, expires) +
               "&expires=" + QByteArray::number(expires);
    }

    // Plays the client: scrambles and encrypts the path, posts it through nginx, and undoes both
    // steps on the answer in reverse order. The pair 3, 5 and the key must be the same both ways.
    // Returns an empty string for any status but 200.
    QString exchange(const QString &path) const
    {
        const QByteArray value = UrlCodec::encrypt(UrlCodec::scramble(path, 3, 5), KEY);
        const HttpAnswer a = _http.postForm("/10", "data", value);
        if (a.status != 200)
            return QString();
        return UrlCodec::unscramble(*UrlCodec::decrypt(a.body, KEY), 3, 5);
    }

    static QByteArray targetOf(const QString &url)
    {
        return QUrl(url).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    }

private slots:
    void initTestCase()
    {
        // Skipping here skips every test of the class.
        if (NginxProcess::executable().isEmpty())
            QSKIP("nginx is not installed (scripts/install-deps installs it)");
        QVERIFY(_dir.isValid());
        QVERIFY(_tree.make(_dir.path(), u"www/content"_qs));
        // Picked before anything starts, because the signer's public base has to name nginx's
        // port.
        _http.port = freeLoopbackPort();

        // The key and the secret come from the environment and not from the arguments. They are
        // set just for this call and removed after it, so the nginx process started later does not
        // inherit them.
        qputenv("VEMBRIK_CIPHER_KEY", KEY.toLatin1());
        qputenv("VEMBRIK_LINK_SECRET", SECRET);
        QString error;
        const auto config = ServerConfig::fromArguments(
            {u"server"_qs, u"--root"_qs, _tree.root, u"--listen"_qs, u"127.0.0.1:0"_qs,
             u"--sign-only"_qs, u"--public-base"_qs,
             QStringLiteral("http://127.0.0.1:%1/content/").arg(_http.port)},
            &error);
        qunsetenv("VEMBRIK_CIPHER_KEY");
        qunsetenv("VEMBRIK_LINK_SECRET");
        QVERIFY2(config, qPrintable(error));
        QVERIFY(config->signOnly);
        _signer = std::make_unique<ContentServer>(*config);
        // Routes are installed before the server starts, so the first request already finds them.
        ServerRoutes::install(*_signer);
        QVERIFY2(_signer->start(&error), qPrintable(error));
        // The same settings, serving the files itself: the development set-up.
        ServerConfig serving = *config;
        serving.signOnly = false;
        _serving = std::make_unique<ContentServer>(serving);
        ServerRoutes::install(*_serving);
        QVERIFY2(_serving->start(&error), qPrintable(error));

        // Signers for the check's other answers, each sending its links to a
        // server block of its own.
        _otherSecretPort = freeLoopbackPort();
        _lowRootPort = freeLoopbackPort();
        for (const quint16 port : {_otherSecretPort, _lowRootPort}) {
            ServerConfig c = *config;
            // These signers have the right secret; what is wrong lies in the nginx block that each
            // one's links lead to.
            c.publicBase = QStringLiteral("http://127.0.0.1:%1/content/").arg(port);
            auto signer = std::make_unique<ContentServer>(c);
            ServerRoutes::install(*signer);
            QVERIFY2(signer->start(&error), qPrintable(error));
            _checkSigners.push_back(std::move(signer));
        }
        _config = *config;

        // The first arg() call fills %1 and %2 together; each later one fills the lowest number
        // left, wherever it occurs. The calls must therefore stay in the order %3 to %7, and the
        // secret at %5 reaches two blocks at once.
        const QString blocks = QStringLiteral(R"(
    upstream vembrik_signer { server 127.0.0.1:%3; }
    server {
        listen 127.0.0.1:%4;
        server_name localhost;
        root %1/www;
        set $vembrik_link_secret "%5";
        access_log %1/access.log vembrik;
        include %2/vembrik-locations.conf;
    }
    # Another link secret than the signers'.
    server {
        listen 127.0.0.1:%6;
        root %1/www;
        set $vembrik_link_secret "another-secret-0123456789abcdef";
        access_log off;
        include %2/vembrik-locations.conf;
    }
    # The root a level too low: it does not hold content/.
    server {
        listen 127.0.0.1:%7;
        root %1/www/content;
        set $vembrik_link_secret "%5";
        access_log off;
        include %2/vembrik-locations.conf;
    }
)")
                                   .arg(_dir.path(), NginxProcess::confDir())
                                   .arg(_signer->plainPort())
                                   .arg(_http.port)
                                   .arg(QString::fromLatin1(SECRET))
                                   .arg(_otherSecretPort)
                                   .arg(_lowRootPort);
        // nginx comes last: its configuration needs the signer's port, which is known only once
        // the signer listens.
        QVERIFY2(_nginx.start(_dir.path(), blocks, _http.port, &error), qPrintable(error));
    }

    void signedSoundThroughNginx()
    {
        const QString url = exchange(u"word/word_00027.mp3"_qs);
        const QString expected =
            QStringLiteral("http://127.0.0.1:%1/content/word/word_00027.mp3?md5=").arg(_http.port);
        QVERIFY2(url.startsWith(expected) && url.contains(u"&expires="_qs), qPrintable(url));
        const HttpAnswer a = _http.get(targetOf(url));
        QCOMPARE(a.status, 200);
        QCOMPARE(a.header("content-type"), QByteArray("audio/mpeg"));
        QCOMPARE(a.body, _tree.sound);

        // Range ends are inclusive, so 100-199 is 100 bytes of the 4000. The same link is used a
        // second time, so fetching once does not use it up.
        const HttpAnswer part = _http.get(targetOf(url), {{"Range", "bytes=100-199"}});
        QCOMPARE(part.status, 206);
        QCOMPARE(part.header("content-range"), QByteArray("bytes 100-199/4000"));
        QCOMPARE(part.body, _tree.sound.mid(100, 100));
    }

    void refusedLinks_data()
    {
        QTest::addColumn<QByteArray>("target");
        const QString word = QStringLiteral("word/word_00027.mp3");
        const qint64 later = QDateTime::currentSecsSinceEpoch() + 600;
        // Rows that alter this link work on a copy, since replace() changes the array in place.
        const QByteArray good = nginxTarget(word, later);
        QTest::addRow("no signature") << QByteArray("/content/word/word_00027.mp3");
        // The signature is right for this expiry, so only the time, 5 s ago, is at fault.
        QTest::addRow("expired") << nginxTarget(word, QDateTime::currentSecsSinceEpoch() - 5);
        QTest::addRow("md5 altered") << QByteArray(good).replace("?md5=", "?md5=AA");
        // Signed for one time and stating a time 100 s later: the expiry cannot be extended
        // without signing again.
        QTest::addRow("expiry moved") << QByteArray(good).replace(
            "expires=" + QByteArray::number(later), "expires=" + QByteArray::number(later + 100));
        // validLinkMadeHere() fetches this very file with its own signature, so the refusal is not
        // for a missing file.
        QTest::addRow("other file") << QByteArray(good).replace("word/word_00027", "sen/sen_00027");
        // Well formed in every part, but signed with another secret.
        QTest::addRow("wrong secret")
            << "/content/" + word.toUtf8() +
                   "?md5=" + LinkSigner::signature("guess", "/content/" + word, later) +
                   "&expires=" + QByteArray::number(later);
    }
    void refusedLinks()
    {
        QFETCH(QByteArray, target);
        QCOMPARE(_http.get(target).status, 403);
    }

    // One link scheme: the server that serves files itself and nginx take and
    // refuse the same links.
    void sameLinksAsTheServer_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        const QString word = QStringLiteral("word/word_00027.mp3");
        const qint64 later = QDateTime::currentSecsSinceEpoch() + 600;
        const QByteArray good = nginxTarget(word, later);
        QTest::addRow("valid") << good << 200;
        QTest::addRow("padded md5") << QByteArray(good).replace("&expires", "==&expires") << 200;
        // %5F is an underscore. The signature was made over the plain name, so the path has to be
        // decoded before it is checked.
        QTest::addRow("percent-encoded name")
            << QByteArray(good).replace("word_00027", "word%5F00027") << 200;
        // The fields are found by name, not by their place in the query.
        QTest::addRow("fields swapped")
            << "/content/" + word.toUtf8() + "?expires=" + QByteArray::number(later) +
                   "&md5=" + LinkSigner::signature(SECRET, "/content/" + word, later)
            << 200;
        QTest::addRow("no signature") << QByteArray("/content/word/word_00027.mp3") << 403;
        // Keeps the signature but cuts off the expiry it was made with.
        QTest::addRow("no expiry") << QByteArray(good).left(good.indexOf("&expires")) << 403;
        QTest::addRow("expired") << nginxTarget(word, QDateTime::currentSecsSinceEpoch() - 5)
                                 << 403;
        QTest::addRow("md5 altered") << QByteArray(good).replace("?md5=", "?md5=AA") << 403;
        QTest::addRow("other folder") << QByteArray(good).replace("word/word_", "nag/nag_") << 403;
    }
    void sameLinksAsTheServer()
    {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        HttpProbe serving;
        serving.port = _serving->plainPort();
        const HttpAnswer viaNginx = _http.get(target);
        const HttpAnswer direct = serving.get(target);
        QCOMPARE(viaNginx.status, status);
        QCOMPARE(direct.status, status);
        // A refusal has no sound to compare, and the text of the two servers may differ.
        if (status == 200) {
            QCOMPARE(viaNginx.body, _tree.sound);
            QCOMPARE(direct.body, _tree.sound);
        }
    }

    // One rule for links on both servers: none is followed, signed or not,
    // wherever it leads.
    void linksRefusedOnBoth_data()
    {
        QTest::addColumn<QByteArray>("target");
        const qint64 later = QDateTime::currentSecsSinceEpoch() + 600;
        // Texts are served without a signature, so following this link would hand out a sound
        // under the rules for texts.
        QTest::addRow("folder link to the sounds")
            << QByteArray("/content/txt/wlink/word_00027.mp3");
        // The signature is valid for this path, yet the link is still not followed.
        QTest::addRow("folder link to the sounds, signed")
            << nginxTarget(u"txt/wlink/word_00027.mp3"_qs, later);
        QTest::addRow("sound link inside, signed") << nginxTarget(u"word/word_00050.mp3"_qs, later);
        QTest::addRow("sound link out, signed") << nginxTarget(u"word/word_00099.mp3"_qs, later);
        QTest::addRow("text link inside") << QByteArray("/content/txt/alias.txt");
        QTest::addRow("text link out") << QByteArray("/content/txt/escape.txt");
        QTest::addRow("build state") << QByteArray("/content/.build-state.json");
    }
    void linksRefusedOnBoth()
    {
        QFETCH(QByteArray, target);
        HttpProbe serving;
        serving.port = _serving->plainPort();
        for (const HttpProbe *probe : {&_http, &serving}) {
            const HttpAnswer a = probe->get(target);
            // The servers may choose differently between the two statuses; what counts is that
            // nothing is served.
            QVERIFY2(a.status == 403 || a.status == 404, QByteArray::number(a.status));
            // The status alone would not show a body that leaks, so it is searched for the marker,
            // the start of the sound and a word of the build state.
            QVERIFY(!a.body.contains(ContentFixture::SECRET_MARK));
            QVERIFY(!a.body.contains(_tree.sound.left(64)));
            QVERIFY(!a.body.contains("outputs"));
        }
    }

    void validLinkMadeHere()
    {
        // The format the test computes is the one nginx accepts.
        const qint64 later = QDateTime::currentSecsSinceEpoch() + 600;
        // This also backs the refusal tests: if nginxTarget() made bad links, those would get
        // their 403 for the wrong reason.
        QCOMPARE(_http.get(nginxTarget(u"sen/sen_00027.mp3"_qs, later)).status, 200);
    }

    void texts()
    {
        // The target has no md5 or expires: texts and settings need no signature.
        const HttpAnswer a = _http.get("/content/txt/nags_001/nag_00027.txt");
        QCOMPARE(a.status, 200);
        QCOMPARE(a.header("content-type"), QByteArray("text/plain; charset=utf-8"));
        QCOMPARE(a.body, _tree.nagText);
        QCOMPARE(_http.get("/content/settings/settings.json").header("content-type"),
                 QByteArray("application/json; charset=utf-8"));
    }

    void escapes_data()
    {
        QTest::addColumn<QByteArray>("target");
        // This resolves to "/outside.txt", inside nginx's root but outside the content prefix.
        QTest::addRow("dot dot") << QByteArray("/content/../outside.txt");
        QTest::addRow("encoded dot dot") << QByteArray("/content/%2e%2e/outside.txt");
        // One step further up than the rows before: this path would leave the root itself.
        QTest::addRow("above the root") << QByteArray("/content/../../outside.txt");
        QTest::addRow("link to a file out") << QByteArray("/content/txt/escape.txt");
        QTest::addRow("link to a folder out") << QByteArray("/content/txt/outdir/x.txt");
        QTest::addRow("signed link out")
            << nginxTarget(u"word/word_00099.mp3"_qs, QDateTime::currentSecsSinceEpoch() + 600);
        // A folder is refused too, so its contents are not listed.
        QTest::addRow("folder") << QByteArray("/content/txt/");
        QTest::addRow("outside the content prefix") << QByteArray("/outside.txt");
    }
    void escapes()
    {
        QFETCH(QByteArray, target);
        const HttpAnswer a = _http.get(target);
        // The rows fail for different reasons, so any client error will do.
        QVERIFY2(a.status >= 400 && a.status < 500, QByteArray::number(a.status));
        QVERIFY(!a.body.contains(ContentFixture::SECRET_MARK));
    }

    void signerOnlySigns()
    {
        HttpProbe direct;
        direct.port = _signer->plainPort();
        // texts() gets this same file from nginx; the signer, asked directly, does not serve it.
        QCOMPARE(direct.get("/content/txt/nags_001/nag_00027.txt").status, 404);
        // Refusals pass through nginx unchanged.
        QCOMPARE(_http.postForm("/10", "data", "garbage").status, 400);
        // The signing endpoint takes only POST, and the Allow header has to survive the way
        // through nginx.
        const HttpAnswer get = _http.get("/10");
        QCOMPARE(get.status, 405);
        QCOMPARE(get.header("allow"), QByteArray("POST"));
        QCOMPARE(get.header("server"), QByteArray("nginx")); // no version
        QCOMPARE(_http.send("POST", "/content/txt/nags_001/nag_00027.txt").status, 403);
    }

    // nginx names the request line in its error lines; a failing signed
    // request must not leave its signature there.
    void errorLogHasNoSignatures()
    {
        const qint64 later = QDateTime::currentSecsSinceEpoch() + 600;
        // The link is valid but the file does not exist, so the failure comes after the signature
        // was accepted.
        QCOMPARE(_http.get(nginxTarget(u"sen/sen_00500.mp3"_qs, later)).status, 404);
        for (const char *link : {"word/word_00050.mp3", "txt/wlink/word_00027.mp3"}) {
            // Valid links again, refused because the paths are symbolic links.
            const int status = _http.get(nginxTarget(QLatin1String(link), later)).status;
            QVERIFY2(status == 403 || status == 404, link);
        }
        // A line the error log does get, to know it is written at all.
        QCOMPARE(_http.send("POST", "/10", {}, QByteArray(5000, 'x')).status, 413);
        QFile log(_dir.filePath(u"error.log"_qs));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QByteArray text;
        // The log may be written a little after the answer. Each round adds only what is new, so
        // text ends up holding the log from its start.
        QTRY_VERIFY((text += log.readAll()).contains("too large body"));
        QVERIFY2(!text.contains("md5="), text.constData());
    }

    // The operator's check names what is wrong with the set-up, and says
    // neither a secret nor a signature.
    void check_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("message");
        const QString key = KEY;
        // Address of the signing endpoint on a port, either nginx's or a signer's own.
        const auto at = [](quint16 port) {
            return QStringLiteral("http://127.0.0.1:%1/10").arg(port);
        };
        QTest::addRow("works") << at(_http.port) << key << int(ServerCheck::Verdict::Works)
                               << u"works: word/word_00027.mp3 signed and fetched from "_qs;
        // Asked directly, the signer answers well; its link then fails with 403 at the block that
        // holds another secret.
        QTest::addRow("nginx has another link secret")
            << at(_checkSigners.at(0)->plainPort()) << key
            << int(ServerCheck::Verdict::SecretsDiffer)
            << u"403 from http://127.0.0.1:%1/content/word/word_00027.mp3: nginx and the signer "
               "disagree on the link secret"_qs.arg(_otherSecretPort);
        // The secret is right here, so the link is accepted, but "/content/word/..." under the
        // root www/content is looked up in www/content/content/word, which gives 404.
        QTest::addRow("nginx's root does not hold the course")
            << at(_checkSigners.at(1)->plainPort()) << key
            << int(ServerCheck::Verdict::CourseMissing)
            << u"404 from http://127.0.0.1:%1/content/word/word_00027.mp3: the root does not hold "
               "the course"_qs.arg(_lowRootPort);
        // As long as the real key, so only its value is wrong.
        QTest::addRow("another cipher key")
            << at(_http.port) << u"Wr0ngKey"_qs << int(ServerCheck::Verdict::OtherAnswer)
            << u"the signer's cipher key is not this one"_qs;
        // A free port has no listener, so the connection itself fails.
        QTest::addRow("nothing there")
            << at(freeLoopbackPort()) << key << int(ServerCheck::Verdict::Unreachable)
            << u"cannot reach http://127.0.0.1:"_qs;
        QTest::addRow("not the signing endpoint")
            << QStringLiteral("http://127.0.0.1:%1/11").arg(_http.port) << key
            << int(ServerCheck::Verdict::OtherAnswer) << u"404 from http://127.0.0.1:"_qs;
    }
    void check()
    {
        QFETCH(QString, url);
        QFETCH(QString, key);
        QFETCH(int, verdict);
        QFETCH(QString, message);
        // A copy, so a row's key does not reach the next row.
        ServerConfig config = *_config;
        config.cipherKey = key;
        ServerCheck check(config);
        const ServerCheck::Result r = check.run(QUrl(url));
        // The message is compared before the verdict, so a failing row prints what the check said.
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        QCOMPARE(int(r.verdict), verdict);
        QVERIFY(!r.message.contains(u"md5="_qs));
        QVERIFY(!r.message.contains(QString::fromLatin1(SECRET)));
    }

    // nginx keeps an idle client as long as the binary does, the binary's
    // default is the one its README gives, and nginx lets its connections to
    // the signers go before the signers would.
    void keepAliveAsTheBinary()
    {
        // Reads the first number that the pattern captures from a file, or gives -1 if the file
        // cannot be opened or nothing matches. The multiline option lets ^ match at the start of
        // any line, not just of the file.
        auto seconds = [](const QString &file, const QString &pattern) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                return -1;
            const QRegularExpressionMatch m =
                QRegularExpression(pattern, QRegularExpression::MultilineOption)
                    .match(QString::fromUtf8(f.readAll()));
            return m.hasMatch() ? m.captured(1).toInt() : -1;
        };
        const int idle = ServerConfig().idleTimeoutMs / 1000;
        // With the idle time at least 300, the -1 of a failed lookup can never equal it.
        QVERIFY(idle >= 300);
        QCOMPARE(HttpLimits().idleTimeoutMs, ServerConfig().idleTimeoutMs);
        const QString dir = NginxProcess::confDir();
        QCOMPARE(seconds(dir + u"/vembrik-locations.conf"_qs, u"^keepalive_timeout (\\d+)s;"_qs),
                 idle);
        QCOMPARE(seconds(dir + u"/../README.md"_qs, u"`--idle-timeout` \\((\\d+) s\\)"_qs), idle);
        const int upstream =
            seconds(dir + u"/vembrik-site.conf"_qs, u"^\\s+keepalive_timeout (\\d+)s;"_qs);
        // The upstream time has to be strictly shorter: with equal times nginx could send a
        // request on a connection just as the signer closes it. The lower bound catches a failed
        // lookup.
        QVERIFY(upstream > 0 && upstream < idle);
    }

    void accessLogHasNoSignatures()
    {
        QVERIFY(!exchange(u"nag/nag_00027.mp3"_qs).isEmpty());
        QFile log(_dir.filePath(u"access.log"_qs));
        // nginx writes the line after answering, so the file is given time to fill.
        QTRY_VERIFY(log.size() > 0);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        // The exchange above only posts to "/10"; this line comes from fetches in earlier tests,
        // so the test needs them to have run.
        QVERIFY(text.contains("GET /content/word/word_00027.mp3"));
        // The path is logged without its query, which is where the signature stands.
        QVERIFY(!text.contains("md5="));
    }
};

QTEST_GUILESS_MAIN(NginxTest)
#include "tst_nginx.moc"
