/*
 * Checks the content server over HTTP on loopback: plain files, ranges, signed links, the
 * enciphered link exchange and the request log. initTestCase() builds a file tree, writes a
 * configuration, starts one server inside the test process and then hooks Qt's message handler;
 * the later tests share all of these. Links come from two sources: signedTarget() signs them here
 * with the server's own secret, while exchange() asks the server for them. Tests that look at the
 * log clear captured first, send their requests and then wait for the expected number of lines.
 */
#include "ContentFixture.h"
#include "ContentServer.h"
#include "HttpProbe.h"
#include "LinkSigner.h"
#include "ServerConfig.h"
#include "ServerRoutes.h"
#include "base/UrlCodec.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <nettle/des.h>

#if __has_include("net/URLCripto.h")
#include "appdata/AppSettings.h"
#include "base/WordOrder.h"
#include "net/URLCripto.h"
// Set when the app's URLCripto header can be found; urlCripto() below skips itself otherwise, so
// the test builds in both cases.
#define HAVE_URLCRIPTO 1
#endif

namespace {

const QString KEY = QStringLiteral("Vb1kD3v8"); // the app's development key
// Written into the server's configuration as well, so a signature made here and one computed by
// the server agree for the same path and expiry.
const QByteArray SECRET = "test-link-secret-0123456789abcdef";

// Messages of the server's log category in order of arrival. Tests address them by index, so a
// test must clear the list before its first request.
QStringList captured;
QtMessageHandler previousHandler = nullptr;

void captureLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Messages of other categories, Qt's own among them, are not stored, otherwise the line counts
    // in the tests would be off. Everything is still passed on to the earlier handler, so the
    // normal test output stays complete.
    if (context.category && QByteArray(context.category) == "vembrik.server")
        captured.append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

// Enciphers whole blocks as they are, without padding, to craft bad input.
QByteArray rawCipher(QByteArray blocks)
{
    // DES works on blocks of 8 bytes, so the input length must be a multiple of 8, and the key
    // must supply 8 bytes, which KEY does. The blocks are enciphered in place; the parameter is a
    // copy, so the caller's bytes do not change.
    des_ctx ctx;
    des_set_key(&ctx, reinterpret_cast<const uint8_t *>(KEY.toLatin1().constData()));
    auto *p = reinterpret_cast<uint8_t *>(blocks.data());
    des_encrypt(&ctx, size_t(blocks.size()), p, p);
    return blocks.toBase64();
}

} // namespace

// Qt Test calls initTestCase() first, then the private slots in the order they stand here. A slot
// x() with an x_data() beside it runs once for each row of that table. The tests share one file
// tree, so those that write into it remove their files at the end.
class ContentServerTest : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed from last to first, so the server goes before the temporary folder
    // that holds its files is deleted.
    QTemporaryDir _dir;
    ContentFixture _tree;
    std::unique_ptr<ContentServer> _server;
    HttpProbe _http;

    QByteArray signedTarget(const QString &path, qint64 expires) const
    {
        // The signature covers the path with its "/content/" prefix and the expiry time. The path
        // goes into the target unescaped, so it suits names that need no percent-encoding. Expiry
        // is in seconds since the epoch, and a past value gives a correctly signed but expired
        // link.
        return "/content/" + path.toUtf8() +
               "?md5=" + LinkSigner::signature(SECRET, "/content/" + path, expires) +
               "&expires=" + QByteArray::number(expires);
    }

    // The exchange as the app makes it: scramble, encipher, post, decipher, unscramble.
    QString exchange(const QString &path, int *status = nullptr) const
    {
        // The numbers 3 and 5 must be the same in scramble() and unscramble(), here and on the
        // server. scramble() also draws fresh digits, so the same path usually gives a different
        // value on the next call.
        const QByteArray value = UrlCodec::encrypt(UrlCodec::scramble(path, 3, 5), KEY);
        const HttpAnswer a = _http.postForm("/10", "data", value);
        if (status)
            *status = a.status;
        // A refusal carries a plain text reason instead of an enciphered link. When the body does
        // not decipher the result is an empty string, so callers that expect a refusal look at
        // status.
        const auto plain = UrlCodec::decrypt(a.body, KEY);
        return plain ? UrlCodec::unscramble(*plain, 3, 5) : QString();
    }

    static QByteArray targetOf(const QString &url)
    {
        return QUrl(url).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        QVERIFY(_tree.make(_dir.path()));
        QFile ini(_dir.filePath(QStringLiteral("server.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("cipherKey = " + KEY.toLatin1() + "\nlinkSecret = " + SECRET + "\n");
        // Closed before the configuration is parsed, since the text may still sit in the file's
        // buffer until then.
        ini.close();
        QString error;
        // Port 0 lets the system choose a free port, so test runs side by side do not collide. The
        // result is checked before it is dereferenced below, and error tells why parsing failed.
        const auto config =
            ServerConfig::fromArguments({u"server"_qs, u"--root"_qs, _tree.root, u"--listen"_qs,
                                         u"127.0.0.1:0"_qs, u"--config"_qs, ini.fileName()},
                                        &error);
        QVERIFY2(config, qPrintable(error));
        QCOMPARE(config->linkSecret, SECRET);
        _server = std::make_unique<ContentServer>(*config);
        // The routes are installed before the server starts, so no request can arrive while they
        // are still absent.
        ServerRoutes::install(*_server);
        QVERIFY2(_server->start(&error), qPrintable(error));
        // The chosen port is known only once the server listens, so this has to follow start().
        _http.port = _server->plainPort();
        QVERIFY(_http.port != 0);
        // Hooked last, so messages from the start-up do not reach captured.
        previousHandler = qInstallMessageHandler(captureLog);
    }

    // If initTestCase() stopped early, previousHandler is still null, and installing null brings
    // back Qt's default handler.
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void files_data()
    {
        // The type column matters for status 200 alone; files() does not read it for the 404 rows,
        // which therefore leave it empty.
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::addRow("settings") << QByteArray("/content/settings/settings.json") << 200
                                  << QByteArray("application/json");
        QTest::addRow("promotion")
            << QByteArray("/content/ad/ad_contents.xml") << 200 << QByteArray("application/xml");
        QTest::addRow("nag text") << QByteArray("/content/txt/nags_001/nag_00027.txt") << 200
                                  << QByteArray("text/plain; charset=utf-8");
        // As nginx with disable_symlinks: no link is followed, even one that stays inside.
        QTest::addRow("link inside the root")
            << QByteArray("/content/txt/alias.txt") << 404 << QByteArray();
        QTest::addRow("link inside the root to the sounds")
            << QByteArray("/content/txt/wlink/word_00027.mp3") << 404 << QByteArray();
        QTest::addRow("build state")
            << QByteArray("/content/.build-state.json") << 404 << QByteArray();
        // %2e is a dot, so this names the same hidden file as the row above. The rule for hidden
        // names has to hold for the decoded path.
        QTest::addRow("encoded hidden file")
            << QByteArray("/content/%2ebuild-state.json") << 404 << QByteArray();
        QTest::addRow("missing file")
            << QByteArray("/content/txt/nags_001/nag_99999.txt") << 404 << QByteArray();
        // Folders give 404 with or without the slash: neither a listing nor a redirect is
        // expected.
        QTest::addRow("folder with slash") << QByteArray("/content/txt/") << 404 << QByteArray();
        QTest::addRow("folder without slash") << QByteArray("/content/txt") << 404 << QByteArray();
        QTest::addRow("content root") << QByteArray("/content/") << 404 << QByteArray();
        QTest::addRow("no route") << QByteArray("/other") << 404 << QByteArray();
        QTest::addRow("site root") << QByteArray("/") << 404 << QByteArray();
    }
    void files()
    {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        QFETCH(QByteArray, type);
        const HttpAnswer a = _http.get(target);
        QCOMPARE(a.status, status);
        if (status == 200) {
            QCOMPARE(a.header("content-type"), type);
            QVERIFY(!a.body.isEmpty());
            // "/content" is 8 characters long, so /content/txt/nags_001/nag_00027.txt turns into
            // /txt/nags_001/nag_00027.txt below the root. The answer must equal the file byte for
            // byte.
            QFile f(_tree.root + QString::fromUtf8(target.mid(8)));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(a.body, f.readAll());
        } else {
            QVERIFY(!a.body.isEmpty()); // a short reason
        }
    }

    void escapes_data()
    {
        // These targets reach the server just as written, because the probe does not tidy them. In
        // "dot dot deeper" the first ".." only leaves txt and the second one leaves the content
        // root.
        QTest::addColumn<QByteArray>("target");
        QTest::addRow("dot dot") << QByteArray("/content/../outside.txt");
        QTest::addRow("dot dot deeper") << QByteArray("/content/txt/../../outside.txt");
        QTest::addRow("encoded dot dot") << QByteArray("/content/%2e%2e/outside.txt");
        QTest::addRow("encoded upper") << QByteArray("/content/txt/%2E%2E/%2E%2E/outside.txt");
        QTest::addRow("half encoded") << QByteArray("/content/.%2e/outside.txt");
        QTest::addRow("encoded slash") << QByteArray("/content/..%2foutside.txt");
        QTest::addRow("encoded backslash") << QByteArray("/content/..%5coutside.txt");
        // Once the "/content/" prefix is taken off, "/etc/passwd" remains, an absolute path that
        // must not replace the root when the two are joined.
        QTest::addRow("absolute") << QByteArray("/content//etc/passwd");
        QTest::addRow("encoded absolute") << QByteArray("/content/%2fetc%2fpasswd");
        // The space splits the request line into four parts instead of three.
        QTest::addRow("raw space") << QByteArray("/content/txt/a b.txt");
        // %00 decodes to a zero byte, where a C string would end: the name would be alias.txt to
        // the file system but end in .mp3 for a check of the suffix.
        QTest::addRow("nul byte") << QByteArray("/content/txt/alias.txt%00.mp3");
        QTest::addRow("link to a file out") << QByteArray("/content/txt/escape.txt");
        QTest::addRow("link to a folder out") << QByteArray("/content/txt/outdir/x.txt");
        // The request line may carry a whole URL instead of a path; the ".." in it has to be
        // handled just the same.
        QTest::addRow("absolute-form target") << QByteArray("http://127.0.0.1/../outside.txt");
        QTest::addRow("no leading slash") << QByteArray("content/../outside.txt");
    }
    void escapes()
    {
        QFETCH(QByteArray, target);
        const HttpAnswer a = _http.get(target);
        // Either answer will do, rejected as malformed or simply not found. What counts is that
        // the marked text of the file outside the root does not appear in the body, not even in an
        // error.
        QVERIFY2(a.status == 400 || a.status == 404, QByteArray::number(a.status));
        QVERIFY(!a.body.contains(ContentFixture::SECRET_MARK));
    }

    // Served files are held in memory; a change on disk shows at once.
    void fileChangesOnDisk()
    {
        const QString rel = QStringLiteral("txt/sens/sen_00777.txt");
        const QString path = _tree.root + u'/' + rel;
        const QByteArray target = "/content/" + rel.toUtf8();
        // Opening with WriteOnly truncates an existing file and keeps it in place, or creates one
        // that is absent. The file closes when the lambda returns, so the data is on disk before
        // the next request.
        const auto write = [&](const QByteArray &data) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
        };
        QVERIFY(write("first"));
        QCOMPARE(_http.get(target).body, QByteArray("first"));
        // Asked twice, so that the second answer can come from memory before the file changes.
        QCOMPARE(_http.get(target).body, QByteArray("first"));

        // Same size, rewritten in place.
        QVERIFY(write("again"));
        // "first" and "again" are both 5 bytes long, so the size does not give the change away.
        // The modification time is moved 10 seconds ahead because two quick writes could otherwise
        // carry the same time stamp. ReadWrite opens the file without emptying it.
        QFile touch(path);
        QVERIFY(touch.open(QIODevice::ReadWrite));
        QVERIFY(touch.setFileTime(QDateTime::currentDateTime().addSecs(10),
                                  QFileDevice::FileModificationTime));
        touch.close();
        QCOMPARE(_http.get(target).body, QByteArray("again"));

        // Replaced by a new file (the builder's way), then by a link out of the root.
        QVERIFY(QFile::remove(path));
        QVERIFY(write("third file"));
        QCOMPARE(_http.get(target).body, QByteArray("third file"));
        QVERIFY(QFile::remove(path));
        // The first argument is what the link points to, the second is the link's own name, which
        // must be free; hence the removal before it.
        QVERIFY(QFile::link(_dir.filePath(u"outside.txt"_qs), path));
        const HttpAnswer out = _http.get(target);
        QCOMPARE(out.status, 404);
        QVERIFY(!out.body.contains(ContentFixture::SECRET_MARK));

        // This removes the link itself, not the file it points to, and leaves the tree as it was.
        QVERIFY(QFile::remove(path));
        QCOMPARE(_http.get(target).status, 404);
    }

    // A file too big to keep in memory is streamed from disk, whole or in part.
    void bigFile()
    {
        QByteArray data;
        // Running numbers, "0 1 2 3 ", instead of one repeated byte: a piece that is lost, doubled
        // or out of place changes the text and shows up in the comparison. The result is a little
        // over 5 MiB.
        for (int i = 0; data.size() < 5 * 1024 * 1024 + 123; ++i)
            data += QByteArray::number(i) + ' ';
        QFile f(_tree.root + u"/txt/big.txt"_qs);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(data), data.size());
        f.close();
        const HttpAnswer whole = _http.get("/content/txt/big.txt");
        QCOMPARE(whole.status, 200);
        QCOMPARE(whole.body.size(), data.size());
        QVERIFY(whole.body == data);
        // Both ends count, so this is 4194399 - 4194300 + 1 = 100 bytes. The range lies across the
        // 4 MiB mark at 4194304, with 4 bytes before it and 96 from there on.
        const HttpAnswer part =
            _http.get("/content/txt/big.txt", {{"Range", "bytes=4194300-4194399"}});
        QCOMPARE(part.status, 206);
        QCOMPARE(part.body, data.mid(4194300, 100));
        // HEAD has to report the full length although no body follows.
        const HttpAnswer head = _http.send("HEAD", "/content/txt/big.txt");
        QCOMPARE(head.header("content-length").toLongLong(), data.size());
        QVERIFY(QFile::remove(f.fileName()));
    }

    void headAndMethods()
    {
        const HttpAnswer head = _http.send("HEAD", "/content/txt/nags_001/nag_00027.txt");
        QCOMPARE(head.status, 200);
        QCOMPARE(head.header("content-length").toLongLong(), _tree.nagText.size());
        QVERIFY(head.body.isEmpty());

        // A path that exists but does not take the method gives 405, and Allow lists what it does
        // take: GET and HEAD for content, POST for the exchange at /10.
        const HttpAnswer post = _http.send("POST", "/content/txt/nags_001/nag_00027.txt");
        QCOMPARE(post.status, 405);
        QCOMPARE(post.header("allow"), QByteArray("GET, HEAD"));
        const HttpAnswer get = _http.get("/10");
        QCOMPARE(get.status, 405);
        QCOMPARE(get.header("allow"), QByteArray("POST"));
    }

    void ranges_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<QList<QByteArray>>("extra");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        // The sound has 4000 bytes, with offsets 0 to 3999. The columns first and last are the
        // offsets expected in the answer, both included; extra is empty or holds the name and
        // value of one more header.
        const QList<QByteArray> none;
        QTest::addRow("head of file") << QByteArray("bytes=0-99") << none << 206 << 0ll << 99ll;
        QTest::addRow("open end") << QByteArray("bytes=3000-") << none << 206 << 3000ll << 3999ll;
        // The last 500 bytes: 4000 - 500 = 3500 up to 3999. A suffix longer than the file, as in
        // the next row, gives the whole file, still with status 206.
        QTest::addRow("suffix") << QByteArray("bytes=-500") << none << 206 << 3500ll << 3999ll;
        QTest::addRow("suffix longer than file")
            << QByteArray("bytes=-9000") << none << 206 << 0ll << 3999ll;
        QTest::addRow("end past size clipped")
            << QByteArray("bytes=3990-5000") << none << 206 << 3990ll << 3999ll;
        QTest::addRow("last byte")
            << QByteArray("bytes=3999-3999") << none << 206 << 3999ll << 3999ll;
        // Offset 4000 is one past the last byte, so nothing can be sent and the answer is 416. A
        // suffix of 0 bytes ends the same way.
        QTest::addRow("start at size") << QByteArray("bytes=4000-") << none << 416 << 0ll << 0ll;
        QTest::addRow("empty suffix") << QByteArray("bytes=-0") << none << 416 << 0ll << 0ll;
        // From here on the Range header is not usable, or is one the server does not serve in
        // parts. It is then ignored, and the whole file comes with status 200 instead of an error.
        QTest::addRow("reversed: ignored")
            << QByteArray("bytes=5-2") << none << 200 << 0ll << 3999ll;
        QTest::addRow("several: whole file")
            << QByteArray("bytes=0-1,5-6") << none << 200 << 0ll << 3999ll;
        QTest::addRow("other unit") << QByteArray("items=0-5") << none << 200 << 0ll << 3999ll;
        QTest::addRow("garbage") << QByteArray("bytes=x-y") << none << 200 << 0ll << 3999ll;
        // If-Range names a version of the file that is not the present one, so a part could be
        // joined to old data; the whole file is sent instead.
        QTest::addRow("stale If-Range")
            << QByteArray("bytes=0-9") << QList<QByteArray>{"If-Range", "\"old\""} << 200 << 0ll
            << 3999ll;
    }
    void ranges()
    {
        QFETCH(QByteArray, range);
        QFETCH(QList<QByteArray>, extra);
        QFETCH(int, status);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        const QString path = QStringLiteral("word/word_00027.mp3");
        QList<QPair<QByteArray, QByteArray>> headers{{"Range", range}};
        if (!extra.isEmpty())
            headers.append({extra.at(0), extra.at(1)});
        // Sounds need a signed link. It is made per row, good for 600 seconds, so the ranges are
        // tested and not the signature.
        const qint64 expires = QDateTime::currentSecsSinceEpoch() + 600;
        const HttpAnswer a = _http.get(signedTarget(path, expires), headers);
        QCOMPARE(a.status, status);
        if (status == 416) {
            QCOMPARE(a.header("content-range"), QByteArray("bytes */4000"));
            return;
        }
        QCOMPARE(a.header("content-type"), QByteArray("audio/mpeg"));
        QCOMPARE(a.header("accept-ranges"), QByteArray("bytes"));
        // Since last is included, the length is last - first + 1: for 3990 to 3999 that makes 10
        // bytes.
        QCOMPARE(a.body, _tree.sound.mid(first, last - first + 1));
        if (status == 206)
            QCOMPARE(a.header("content-range"),
                     QStringLiteral("bytes %1-%2/4000").arg(first).arg(last).toLatin1());
    }

    void signedPathEscapes_data()
    {
        // path is the name that gets signed, inLink the form it must take in the URL. Slashes stay
        // as they are, while "?" and "#" must be escaped or they would end the path.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("inLink");
        QTest::addRow("course name, as it is") << "word/word_00027.mp3"
                                               << "word/word_00027.mp3";
        QTest::addRow("unreserved marks") << "sen/a-b.c_d~e.mp3"
                                          << "sen/a-b.c_d~e.mp3";
        QTest::addRow("space") << "word/a b.mp3"
                               << "word/a%20b.mp3";
        QTest::addRow("reserved marks") << "word/a?b#c&d.mp3"
                                        << "word/a%3Fb%23c%26d.mp3";
        // Each of the two characters takes three bytes in UTF-8, and each byte becomes one %XX
        // group, six in all.
        QTest::addRow("non-ascii")
            << QStringLiteral("word/단어.mp3") << "word/%EB%8B%A8%EC%96%B4.mp3";
    }

    void signedPathEscapes()
    {
        QFETCH(QString, path);
        QFETCH(QString, inLink);
        const LinkSigner signer(SECRET, QStringLiteral("http://cdn.test/content/"), 60);
        // Signed at second 1000 with a life of 60 seconds, so the link expires at 1060. The fixed
        // time makes the whole link predictable.
        const QString link = signer.sign(path, 1000);
        // The digest is over the decoded path, as nginx's $uri is.
        QCOMPARE(link,
                 "http://cdn.test/content/" + inLink + "?md5=" +
                     QString::fromLatin1(LinkSigner::signature(SECRET, "/content/" + path, 1060)) +
                     "&expires=1060");
    }

    void signedLinks_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        const QString word = QStringLiteral("word/word_00027.mp3");
        // Taken once while the table is built, so the 600 seconds have to last for all the rows
        // below.
        const qint64 later = QDateTime::currentSecsSinceEpoch() + 600;
        const qint64 past = QDateTime::currentSecsSinceEpoch() - 5;
        // The rows below alter copies of this valid target one piece at a time, so each failure
        // has one cause. replace() changes the array it is called on, hence the copy in each row.
        const QByteArray good = signedTarget(word, later);
        QTest::addRow("valid") << good << 200;
        QTest::addRow("valid nag") << signedTarget(u"nag/nag_00027.mp3"_qs, later) << 200;
        QTest::addRow("no signature") << QByteArray("/content/word/word_00027.mp3") << 403;
        QTest::addRow("expiry only")
            << QByteArray("/content/sen/sen_00027.mp3?expires=9999999999") << 403;
        QTest::addRow("expired") << signedTarget(word, past) << 403;
        // The expiry is part of what is signed, so moving it by a single second already breaks the
        // signature.
        QTest::addRow("expiry moved")
            << QByteArray(good).replace("expires=" + QByteArray::number(later),
                                        "expires=" + QByteArray::number(later + 1))
            << 403;
        QTest::addRow("other file, same signature")
            << QByteArray(good).replace("word/word_00027", "word/word_00028") << 403;
        // sen_00027.mp3 is there and can be had with a link of its own, so the 403 is down to the
        // signature and not to an absent file.
        QTest::addRow("signature of another folder")
            << QByteArray(good).replace("/content/word/word_", "/content/sen/sen_") << 403;
        QTest::addRow("signature altered") << QByteArray(good).replace("?md5=", "?md5=A") << 403;
        QTest::addRow("signature not base64url")
            << QByteArray(good).replace("?md5=", "?md5=*") << 403;
        // Base64 padding at the end of the signature does not change its value, so the link stays
        // valid.
        QTest::addRow("signature with padding")
            << QByteArray(good).replace("&expires", "==&expires") << 200;
        QTest::addRow("signature with the wrong secret")
            << "/content/" + word.toUtf8() +
                   "?md5=" + LinkSigner::signature("guess", "/content/" + word, later) +
                   "&expires=" + QByteArray::number(later)
            << 403;
        // The signature is made with the right secret and expiry, but over "/files/" instead of
        // "/content/", so it must not open this path.
        QTest::addRow("signed for another prefix")
            << "/content/" + word.toUtf8() +
                   "?md5=" + LinkSigner::signature(SECRET, "/files/" + word, later) +
                   "&expires=" + QByteArray::number(later)
            << 403;
        // %5F is an underscore. The signature is checked against the decoded path, so both
        // spellings are one file and one signature.
        QTest::addRow("percent-encoded name, same file")
            << QByteArray(good).replace("word_00027", "word%5F00027") << 200;
        QTest::addRow("expiry not a number")
            << QByteArray(good).replace("expires=", "expires=+") << 403;
        // In this and the following rows the signature is right, so the check passes and the file
        // lookup decides: 404, not 403. A valid signature does not make a link on disk acceptable.
        QTest::addRow("missing sound, signed")
            << signedTarget(u"sen/sen_00500.mp3"_qs, later) << 404;
        QTest::addRow("signed link out of the root")
            << signedTarget(u"word/word_00099.mp3"_qs, later) << 404;
        QTest::addRow("signed link inside the root")
            << signedTarget(u"word/word_00050.mp3"_qs, later) << 404;
        QTest::addRow("signed, through a folder link to the sounds")
            << signedTarget(u"txt/wlink/word_00027.mp3"_qs, later) << 404;
    }
    void signedLinks()
    {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        const HttpAnswer a = _http.get(target);
        QCOMPARE(a.status, status);
        if (status == 200)
            QCOMPARE(a.body, _tree.sound);
        QVERIFY(!a.body.contains(ContentFixture::SECRET_MARK));
    }

    void exchange_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addRow("word sound") << u"word/word_00027.mp3"_qs;
        QTest::addRow("nag sound") << u"nag/nag_00027.mp3"_qs;
        QTest::addRow("sentence sound") << u"sen/sen_00027.mp3"_qs;
    }
    void exchange()
    {
        QFETCH(QString, path);
        int status = 0;
        // This calls the helper with the path argument, not this slot, which has the same name but
        // takes none.
        const QString url = exchange(path, &status);
        QCOMPARE(status, 200);
        // The host and port in the link come from the server's configuration, not from the port it
        // really listens on.
        QVERIFY2(url.startsWith(u"http://127.0.0.1:8470/content/"_qs + path + u"?md5="_qs),
                 qPrintable(url));
        const QUrlQuery query(QUrl(url).query());
        const qint64 expires = query.queryItemValue(u"expires"_qs).toLongLong();
        // The link should last 3600 seconds from now; a difference of less than 60 seconds either
        // way covers a slow run.
        QVERIFY(qAbs(expires - QDateTime::currentSecsSinceEpoch() - 3600) < 60);
        // The link is then used, which shows that the exchange and the check for signed files
        // agree on secret, path and expiry.
        const HttpAnswer a = _http.get(targetOf(url));
        QCOMPARE(a.status, 200);
        QCOMPARE(a.body, _tree.sound);
    }

    // The exchange remembers the sounds it found; one that goes, or becomes a
    // link, is no longer signed.
    void soundChangesOnDisk()
    {
        const QString path = _tree.root + u"/sen/sen_00777.mp3"_qs;
        const auto write = [&]() {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(_tree.sound) == _tree.sound.size();
        };
        QVERIFY(write());
        int status = 0;
        QVERIFY(!exchange(u"sen/sen_00777.mp3"_qs, &status).isEmpty());
        QCOMPARE(status, 200);
        // Asked again, so that the sound is surely remembered before it is removed.
        QVERIFY(!exchange(u"sen/sen_00777.mp3"_qs, &status).isEmpty());
        QVERIFY(QFile::remove(path));
        // The macro evaluates its argument again until it holds or time runs out. The comma
        // expression makes a new exchange each time; testing status alone would look at the old
        // value over and over. The wait allows for a remembered sound being signed for a short
        // while after it is gone.
        QTRY_VERIFY((exchange(u"sen/sen_00777.mp3"_qs, &status), status == 404));

        QVERIFY(write());
        QTRY_VERIFY((exchange(u"sen/sen_00777.mp3"_qs, &status), status == 200));
        QVERIFY(QFile::remove(path));
        // The target is relative to the link's folder, so it points to a real sound inside the
        // root. It must be refused even so.
        QVERIFY(QFile::link(u"sen_00027.mp3"_qs, path));
        QTRY_VERIFY((exchange(u"sen/sen_00777.mp3"_qs, &status), status == 404));
        QVERIFY(QFile::remove(path));
    }

    void sameRequestTwice()
    {
        const QString path = QStringLiteral("sen/sen_00027.mp3");
        QByteArray values[2];
        for (QByteArray &v : values) {
            // Fresh digits each time; both decode on the server to the same file.
            v = UrlCodec::encrypt(UrlCodec::scramble(path, 3, 5), KEY);
            const HttpAnswer a = _http.postForm("/10", "data", v);
            QCOMPARE(a.status, 200);
            const QString url = UrlCodec::unscramble(*UrlCodec::decrypt(a.body, KEY), 3, 5);
            QCOMPARE(_http.get(targetOf(url)).status, 200);
        }
        // Equal only when both draws hit the same pair (1 in 100): draw again then.
        for (int i = 0; values[0] == values[1] && i < 5; ++i)
            values[1] = UrlCodec::encrypt(UrlCodec::scramble(path, 3, 5), KEY);
        QVERIFY(values[0] != values[1]);
    }

    void exchangeRefusals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        const QByteArray form = "application/x-www-form-urlencoded";
        // Fixed digits, so a wrong key fails the same way every run.
        const auto value = [](const QString &path, const QString &key = KEY) {
            return "data=" + QUrl::toPercentEncoding(QString::fromLatin1(
                                 UrlCodec::encrypt(UrlCodec::scramble(path, 1, 2, 3, 5), key)));
        };
        const QString noForm = u"missing form field data"_qs;
        const QString noBase64 = u"data is not Base64"_qs;
        const QString blocks = u"data is not whole cipher blocks"_qs;
        const QString padding = u"bad padding (wrong key?) or not UTF-8"_qs;
        const QString notSound = u"not a sound file path"_qs;
        QTest::addRow("empty body") << QByteArray() << form << 400 << noForm;
        QTest::addRow("no data field") << QByteArray("other=1") << form << 400 << noForm;
        QTest::addRow("empty data") << QByteArray("data=") << form << 400 << noForm;
        QTest::addRow("garbage") << QByteArray("data=%%%zz&&==") << form << 400 << blocks;
        // The length 5 is given because the text starts with a zero byte; without it the array
        // would be empty and the row would repeat "empty body".
        QTest::addRow("binary garbage")
            << QByteArray("\x00\xff\x10=\x80", 5) << form << 400 << noForm;
        QTest::addRow("json body")
            << QByteArray(R"({"data":"x"})") << QByteArray("application/json") << 415
            << u"body is not a form"_qs;
        QTest::addRow("multipart body")
            << QByteArray("--b\r\n\r\n--b--") << QByteArray("multipart/form-data; boundary=b")
            << 415 << u"body is not a form"_qs;
        QTest::addRow("not base64") << QByteArray("data=***") << form << 400 << noBase64;
        // "-" and "_" belong to the URL variant of Base64. The links use that variant for md5, but
        // the exchange takes the standard alphabet.
        QTest::addRow("url-safe alphabet") << QByteArray("data=ab-_") << form << 400 << noBase64;
        // %3D is "=". Ten Base64 characters and two of padding make 7 bytes, one short of a DES
        // block, so the length check fails before anything is deciphered.
        QTest::addRow("not whole blocks")
            << QByteArray("data=AAECAwQFBg%3D%3D") << form << 400 << blocks;
        // Exactly one block of 8 bytes, enciphered with the right key but without padding. It gets
        // past the length check and fails at the padding.
        QTest::addRow("bad padding")
            << "data=" + QUrl::toPercentEncoding(rawCipher("abcdefgh")) << form << 400 << padding;
        QTest::addRow("wrong key")
            << value(u"word/word_00027.mp3"_qs, u"Other123"_qs) << form << 400 << padding;
        // From here on the value deciphers correctly and the path itself is refused: 403 when it
        // does not have the form of a sound path, 404 when it does but no regular file stands
        // there.
        QTest::addRow("text file")
            << value(u"txt/nags_001/nag_00027.txt"_qs) << form << 403 << notSound;
        QTest::addRow("settings") << value(u"settings/settings.json"_qs) << form << 403 << notSound;
        QTest::addRow("dot dot") << value(u"word/../../outside.mp3"_qs) << form << 403 << notSound;
        QTest::addRow("absolute") << value(u"/etc/passwd"_qs) << form << 403 << notSound;
        QTest::addRow("deeper path")
            << value(u"word/x/word_00027.mp3"_qs) << form << 403 << notSound;
        QTest::addRow("empty path") << value(QString()) << form << 403 << notSound;
        QTest::addRow("missing sound")
            << value(u"word/word_00500.mp3"_qs) << form << 404 << u"no such sound file"_qs;
        QTest::addRow("sound linked out of the root")
            << value(u"word/word_00099.mp3"_qs) << form << 404 << u"no such sound file"_qs;
        QTest::addRow("sound linked inside the root")
            << value(u"word/word_00050.mp3"_qs) << form << 404 << u"no such sound file"_qs;
        // With "data=" the body is 8005 bytes long. The size is checked before the content, so the
        // reason is not about Base64 or blocks.
        QTest::addRow("too large")
            << "data=" + QByteArray(8000, 'A') << form << 413 << u"body too large"_qs;
    }
    void exchangeRefusals()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(int, status);
        QFETCH(QString, reason);
        captured.clear();
        const HttpAnswer a = _http.send("POST", "/10", {{"Content-Type", type}}, body);
        QCOMPARE(a.status, status);
        QCOMPARE(a.body, reason.toUtf8() + '\n');
        // One log line that names the refusal.
        QTRY_COMPARE(captured.size(), 1);
        QVERIFY2(
            captured.first().startsWith(QStringLiteral("127.0.0.1 - POST /10 %1 ").arg(status)) &&
                captured.first().endsWith(QStringLiteral("ms (%1)").arg(reason)),
            qPrintable(captured.first()));
        // The server goes on serving.
        QCOMPARE(_http.get("/content/settings/settings.json").status, 200);
    }

    void unencodedPlus()
    {
        // A client that leaves Base64's "+" unescaped still gets its answer.
        QByteArray value;
        // Base64 text does not always contain a "+". Each round draws fresh digits and so gives a
        // different text, until one has it.
        do {
            value = UrlCodec::encrypt(UrlCodec::scramble(u"word/word_00027.mp3"_qs, 3, 5), KEY);
        } while (!value.contains('+'));
        // In a form a bare "+" stands for a space, so the server has to take it back as "+" before
        // it decodes the Base64. The test passes no Content-Type, which must be accepted as well.
        const HttpAnswer a = _http.send("POST", "/10", {}, "data=" + value);
        QCOMPARE(a.status, 200);
    }

    void urlCripto()
    {
#ifdef HAVE_URLCRIPTO
        // The app's own code runs here, pointed at the test server through its remoteUrl setting;
        // resetSettings() at the end undoes that.
        AppSettings::setSetting("remoteUrl",
                                QStringLiteral("http://127.0.0.1:%1/10").arg(_http.port));
        QString url;
        QString failure = u"(none)"_qs;
        bool failed = false;
        URLCripto::getURL(
            u"sen/sen_00027.mp3"_qs, this, [&](const QString &u) { url = u; },
            [&](const QString &f) {
                failed = true;
                failure = f;
            });
        // The answer comes through the callbacks while the event loop runs. They write to local
        // variables by reference, so the function has to wait here until one has been called.
        QTRY_VERIFY_WITH_TIMEOUT(!url.isEmpty() || failed, 5000);
        QVERIFY2(!failed, qPrintable(failure));
        QCOMPARE(_http.get(targetOf(url)).body, _tree.sound);

        // A path that is not a sound file is refused; the app hears a failure.
        url.clear();
        // failed is still false from the check above and url has just been cleared, so what is
        // seen below comes from this second call.
        URLCripto::getURL(
            u"txt/nags_001/nag_00027.txt"_qs, this, [&](const QString &u) { url = u; },
            [&](const QString &) { failed = true; });
        QTRY_VERIFY_WITH_TIMEOUT(failed, 5000);
        QVERIFY(url.isEmpty());
        AppSettings::resetSettings();
#else
        QSKIP("URLCripto is not part of the app yet; the exchange is covered through UrlCodec");
#endif
    }

    void logLines()
    {
        // Six requests follow, and the indexes below count them in this order: two exchanges (0
        // and 1), the sound (2), then three requests for a file that does not exist (3 to 5).
        captured.clear();
        QVERIFY(!exchange(u"word/word_00027.mp3"_qs).isEmpty());
        const QString url = exchange(u"nag/nag_00027.mp3"_qs);
        QCOMPARE(_http.get(targetOf(url)).status, 200);
        QCOMPARE(_http.get("/content/nope.txt").status, 404);
        // The forwarded address is taken from a loopback peer (nginx), and only
        // when it is an address.
        QCOMPARE(_http.get("/content/nope.txt", {{"X-Forwarded-For", "198.51.100.1, 203.0.113.7"}})
                     .status,
                 404);
        // The header value imitates the end of a log line. It is not an address, so "-" must be
        // logged in its place and the line keeps its form, as index 5 shows below.
        QCOMPARE(_http.get("/content/nope.txt", {{"X-Forwarded-For", "evil 200 0 0.00ms"}}).status,
                 404);
        QTRY_COMPARE(captured.size(), 6);
        // client, forwarded client, method, path, status, bytes, time
        const QRegularExpression line(QStringLiteral(
            R"(^127\.0\.0\.1 (-|[0-9.]+) (GET|POST|HEAD) (/\S*) (\d{3}) (\d+) \d+\.\d\dms( \(.+\))?$)"));
        for (const QString &l : std::as_const(captured))
            QVERIFY2(line.match(l).hasMatch(), qPrintable(l));
        // The sound's line ends its path at .mp3: the query with signature and expiry is left out.
        // 200 is the status and 4000 the number of bytes.
        QVERIFY(
            captured.at(2).startsWith(u"127.0.0.1 - GET /content/nag/nag_00027.mp3 200 4000 "_qs));
        QVERIFY(captured.at(3).startsWith(u"127.0.0.1 - GET /content/nope.txt 404 "_qs));
        // Of the two addresses in the header the last one is logged, the one added by the peer
        // nearest to the server.
        QVERIFY(captured.at(4).startsWith(u"127.0.0.1 203.0.113.7 GET /content/nope.txt 404 "_qs));
        QVERIFY(captured.at(5).startsWith(u"127.0.0.1 - GET /content/nope.txt 404 "_qs));
        QVERIFY(captured.at(3).endsWith(u"ms (not found)"_qs));
        QVERIFY(captured.at(2).endsWith(u"ms"_qs)); // no reason on success
        const QString all = captured.join(u'\n');
        // The log must not give away what would let a reader make links or use one already handed
        // out: the cipher key, the link secret and any signature.
        QVERIFY(!all.contains(KEY));
        QVERIFY(!all.contains(QString::fromLatin1(SECRET)));
        QVERIFY(!all.contains(u"md5="_qs));
    }
};

// Runs the tests with a QCoreApplication, which supplies the event loop but needs no display. The
// moc output is included after it because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(ContentServerTest)
#include "tst_contentserver.moc"
