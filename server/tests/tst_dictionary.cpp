/*
 * Runs a real ContentServer in development mode on a loopback port and reads the dictionary pages
 * it serves over HTTP. Qt Test calls initTestCase() once, before the other slots: it writes the
 * small tree of word files, then starts the server that the page tests share through HttpProbe.
 * Slots ending in _data supply the rows for the test of the same name. The last test leaves the
 * server aside and puts its own DictionaryIndex on the same tree, changing files between lookups.
 */
#include "ContentServer.h"
#include "DictionaryIndex.h"
#include "HttpProbe.h"
#include "ServerConfig.h"
#include "ServerRoutes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The development dictionary page over a small tree made here.
class DictionaryTest : public QObject
{
    Q_OBJECT

private:
    // Declared first, so destroyed last: the server is gone before its tree is removed from disk.
    QTemporaryDir _dir;
    // The content directory inside _dir, not _dir itself, so a file can lie beside the root and
    // still be cleaned up.
    QString _root;
    std::unique_ptr<ContentServer> _server;
    HttpProbe _http;

    // Makes missing parent directories, then writes the text as UTF-8, replacing what the file
    // held. The size compared is in bytes, not characters, since Korean letters take three bytes
    // each. A failed mkpath() shows up as a failed open.
    bool put(const QString &relative, const QString &text)
    {
        const QString path = _root + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        const QByteArray data = text.toUtf8();
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    }

    // Puts q into the target as it stands, so callers must percent-encode it themselves: a raw &
    // would end the value.
    static QByteArray search(const QByteArray &q, const QByteArray &dic = "eng")
    {
        return "/dict/search.do?q=" + q + "&dic=" + dic;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        _root = _dir.filePath(u"content"_qs);
        // The shape of a word file: headword with an optional pronunciation, translation, then the
        // explanation, with blank lines between. Related words follow the #, separated by commas.
        QVERIFY(put(
            u"txt/nags_001/nag_00027.txt"_qs,
            u"apple [ˈæpl]\n\n사과\n\n사과는 ^과일^이에요.|빨갛고 둥글어요.#fruit,apple pie,A&W"_qs));
        // English and Korean lines alternate. The number matches nag_00027.txt, and entry()
        // expects these sentences on the page for apple.
        QVERIFY(
            put(u"txt/sens/sen_00027.txt"_qs,
                u"apple [ˈæpl]\n\n사과\n\nI ate an apple.\n나는 사과를 먹었다.\n"
                "An apple a day keeps the doctor away.\n하루 사과 한 개면 의사가 필요 없다."_qs));
        QVERIFY(put(u"txt/nags_001/nag_00100.txt"_qs,
                    u"look up\n\n찾아보다\n\n사전에서 <b>찾아요</b> & \"확인\"해요.#search"_qs));
        QVERIFY(put(u"txt/nags_001/nag_00101.txt"_qs, u"I [aɪ]\n\n나\n\n나를 뜻해요.#me,my"_qs));
        // Lies among the word files but lacks their nag_ name, so its headword must stay unknown.
        QVERIFY(put(u"txt/nags_001/notes.txt"_qs, u"zebra\n\n얼룩말\n\n목록 밖의 파일.#"_qs));
        // A symbolic link may be made before its target exists. Its name fits the word files, so
        // only where it leads can rule it out.
        QVERIFY(QFile::link(_dir.filePath(u"outside.txt"_qs),
                            _root + u"/txt/nags_001/nag_00500.txt"_qs));
        QFile outside(_dir.filePath(u"outside.txt"_qs));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write("secretword\n\nx\n\nTOP-SECRET#");
        outside.close();

        QString error;
        // Port 0 lets the system choose a free one, so test runs do not collide. The real number
        // is known only after start(), which is why _http.port is set last.
        const auto config = ServerConfig::fromArguments(
            {u"server"_qs, u"--root"_qs, _root, u"--listen"_qs, u"127.0.0.1:0"_qs, u"--dev"_qs},
            &error);
        // On failure QVERIFY2 returns from the function, so the empty config is not dereferenced
        // below.
        QVERIFY2(config, qPrintable(error));
        _server = std::make_unique<ContentServer>(*config);
        ServerRoutes::install(*_server);
        QVERIFY2(_server->start(&error), qPrintable(error));
        _http.port = _server->plainPort();
    }

    // Each row must lead to the same page: "%20APPLE%20" decodes to " APPLE " and "+Apple+" to "
    // Apple ", so case and outer spaces may not matter.
    void entry_data()
    {
        QTest::addColumn<QByteArray>("q");
        QTest::addRow("as written") << QByteArray("apple");
        QTest::addRow("other case, spaces around") << QByteArray("%20APPLE%20");
        QTest::addRow("plus as space") << QByteArray("+Apple+");
    }
    void entry()
    {
        QFETCH(QByteArray, q);
        const HttpAnswer a = _http.get(search(q));
        QCOMPARE(a.status, 200);
        QCOMPARE(a.header("content-type"), QByteArray("text/html; charset=utf-8"));
        QVERIFY(a.header("content-security-policy").contains("default-src 'none'"));
        const QString page = QString::fromUtf8(a.body);
        QVERIFY(page.contains(u"<meta name=\"viewport\" content=\"width=device-width"_qs));
        QVERIFY(page.contains(u"#FFF7EE"_qs) && page.contains(u"#3B3A40"_qs) &&
                page.contains(u"#E1676B"_qs));
        // The heading is the headword as the file has it, not the query: APPLE also gives apple.
        QVERIFY(page.contains(u"<h1>apple</h1>"_qs));
        QVERIFY(page.contains(u"[ˈæpl]"_qs));
        QVERIFY(page.contains(u"<p class=\"trans\">사과</p>"_qs));
        // The marks are gone.
        QVERIFY2(page.contains(u"사과는 과일이에요.빨갛고 둥글어요."_qs), qPrintable(page));
        // Checked over the whole page, so styles and fixed text may not use these characters
        // either.
        QVERIFY(!page.contains(u'^') && !page.contains(u'|'));
        QVERIFY(page.contains(u"<p class=\"en\" lang=\"en\">I ate an apple.</p>"
                              "<p class=\"ko\">나는 사과를 먹었다.</p>"_qs));
        QVERIFY(page.contains(u"An apple a day keeps the doctor away."_qs));
        QVERIFY(page.contains(u"하루 사과 한 개면 의사가 필요 없다."_qs));
        // Related words link back to the dictionary.
        QVERIFY(
            page.contains(u"<a href=\"search.do?q=fruit&amp;dic=eng\" lang=\"en\">fruit</a>"_qs));
        QVERIFY(page.contains(u"<a href=\"search.do?q=apple%20pie&amp;dic=eng\""_qs));
        // A&W is encoded twice over: as %26 in the link, where a plain & would end q, and as &amp;
        // in the visible text.
        QVERIFY(
            page.contains(u"<a href=\"search.do?q=A%26W&amp;dic=eng\" lang=\"en\">A&amp;W</a>"_qs));
    }

    // Uses the %20 form that related links are written with, on a headword of two words.
    void relatedLinkLeadsToItsEntry()
    {
        const HttpAnswer a = _http.get("/dict/search.do?q=look%20up&dic=eng");
        QCOMPARE(a.status, 200);
        const QString page = QString::fromUtf8(a.body);
        QVERIFY(page.contains(u"<h1>look up</h1>"_qs));
        // A text's own markup is shown, not obeyed.
        QVERIFY2(
            page.contains(u"사전에서 &lt;b&gt;찾아요&lt;/b&gt; &amp; &quot;확인&quot;해요."_qs),
            qPrintable(page));
        QVERIFY(!page.contains(u"<b>"_qs));
        // No sentence text: no examples section, no pronunciation.
        QVERIFY(!page.contains(u"예문"_qs));
        QVERIFY(!page.contains(u"class=\"pron\""_qs));
    }

    // q is what goes over the wire, shown is the HTML expected for it. For example %27or%271
    // decodes to 'or'1 and is shown as &#39;or&#39;1.
    void notFound_data()
    {
        QTest::addColumn<QByteArray>("q");
        QTest::addColumn<QString>("shown");
        QTest::addRow("unknown word") << QByteArray("xylophone") << u"xylophone"_qs;
        QTest::addRow("file outside the name pattern") << QByteArray("zebra") << u"zebra"_qs;
        QTest::addRow("headword of a link out of the root")
            << QByteArray("secretword") << u"secretword"_qs;
        // Only a whole headword matches, not its beginning.
        QTest::addRow("part of a headword") << QByteArray("appl") << u"appl"_qs;
        QTest::addRow("script tag") << QByteArray("%3Cscript%3Ealert(1)%3C/script%3E")
                                    << u"&lt;script&gt;alert(1)&lt;/script&gt;"_qs;
        QTest::addRow("breaking out of an attribute")
            << QByteArray("%22%3E%3Cimg%20src=x%20onerror=alert(1)%3E")
            << u"&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"_qs;
        QTest::addRow("single quotes") << QByteArray("%27or%271") << u"&#39;or&#39;1"_qs;
        QTest::addRow("ampersand") << QByteArray("a%26b") << u"a&amp;b"_qs;
        // Decodes to &lt;x. Its ampersand must be escaped again, or the browser would show <x
        // instead of what was typed.
        QTest::addRow("entity given") << QByteArray("%26lt;x") << u"&amp;lt;x"_qs;
        QTest::addRow("unicode") << QByteArray("%EC%82%AC%EA%B3%BC%E2%98%83") << u"사과☃"_qs;
        QTest::addRow("control character") << QByteArray("ab%01c") << u"ab\uFFFDc"_qs;
        // Neither byte can occur in UTF-8, so each becomes one replacement character.
        QTest::addRow("not utf-8") << QByteArray("%FF%FE") << u"\uFFFD\uFFFD"_qs;
    }
    void notFound()
    {
        QFETCH(QByteArray, q);
        QFETCH(QString, shown);
        const HttpAnswer a = _http.get(search(q));
        QCOMPARE(a.status, 404);
        QCOMPARE(a.header("content-type"), QByteArray("text/html; charset=utf-8"));
        const QString page = QString::fromUtf8(a.body);
        QVERIFY2(page.contains(u"‘"_qs + shown + u"’ 단어를 찾지 못했어요."_qs), qPrintable(page));
        // The search box keeps the query, escaped as well.
        QVERIFY(page.contains(u"value=\""_qs + shown + u'"'));
        QVERIFY(!page.contains(u"<script"_qs) && !page.contains(u"<img"_qs));
        QVERIFY(!page.contains(u"TOP-SECRET"_qs));
    }

    void badRequests_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("message");
        const QString onlyEng = u"영어 사전(dic=eng)만 찾을 수 있어요."_qs;
        const QString noWord = u"찾을 단어를 입력해 주세요."_qs;
        QTest::addRow("no q") << QByteArray("/dict/search.do?dic=eng") << noWord;
        QTest::addRow("empty q") << QByteArray("/dict/search.do?q=&dic=eng") << noWord;
        QTest::addRow("blank q") << QByteArray("/dict/search.do?q=+%20+&dic=eng") << noWord;
        QTest::addRow("other dictionary") << search("apple", "kor") << onlyEng;
        QTest::addRow("no dic") << QByteArray("/dict/search.do?q=apple") << onlyEng;
        // Lacks both parameters and expects the message about dic, so dic is checked before q.
        QTest::addRow("no query at all") << QByteArray("/dict/search.do") << onlyEng;
        // Unlike the word, the dictionary's name is compared with case.
        QTest::addRow("dic in another case") << search("apple", "ENG") << onlyEng;
        QTest::addRow("too long") << search(QByteArray(101, 'a')) << u"검색어가 너무 길어요."_qs;
    }
    void badRequests()
    {
        QFETCH(QByteArray, target);
        QFETCH(QString, message);
        const HttpAnswer a = _http.get(target);
        QCOMPARE(a.status, 400);
        QCOMPARE(a.header("content-type"), QByteArray("text/html; charset=utf-8"));
        QVERIFY2(QString::fromUtf8(a.body).contains(message), a.body.constData());
    }

    void otherPaths()
    {
        QCOMPARE(_http.get("/dict/").status, 404);
        QCOMPARE(_http.get("/dict/search.jsp?q=apple&dic=eng").status, 404);
        QCOMPARE(_http.send("POST", "/dict/search.do?q=apple&dic=eng").status, 405);
        // A HEAD answer has no body but gives the length of the page; over 500 tells it from an
        // empty answer.
        const HttpAnswer head = _http.send("HEAD", search("apple"));
        QCOMPARE(head.status, 200);
        QVERIFY(head.header("content-length").toInt() > 500);
    }

    // The index follows the tree: new words, changed headwords, removed files.
    void indexFollowsTheTree()
    {
        // Separate from the server's index. Each change to the tree below must show at the very
        // next lookup.
        DictionaryIndex index(_root, 0);
        QVERIFY(index.lookup(u"apple"_qs));
        QVERIFY(index.lookup(u"i"_qs)); // one-letter headword
        QCOMPARE(index.lookup(u"I"_qs)->translation, u"나"_qs);
        // apple, look up and I. The sentence file, notes.txt and the link do not count.
        QCOMPARE(index.size(), 3);
        QVERIFY(!index.lookup(u"banana"_qs));

        QVERIFY(put(u"txt/nags_001/nag_00200.txt"_qs, u"banana\n\n바나나\n\n노란 과일.#fruit"_qs));
        QVERIFY(index.lookup(u"banana"_qs));
        QCOMPARE(index.lookup(u"banana"_qs)->related, QStringList{u"fruit"_qs});
        QCOMPARE(index.size(), 4);

        // Same size, new headword: the stamp still moves with the file's time.
        QFile f(_root + u"/txt/nags_001/nag_00200.txt"_qs);
        // ReadWrite does not truncate. Both headwords have six letters, so the new text covers the
        // old one exactly.
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(u"bonono\n\n바나나\n\n노란 과일.#fruit"_qs.toUtf8());
        // Written out first, or the write at close would set the time again.
        QVERIFY(f.flush());
        // Five seconds ahead, so the time differs even if both writes fall within one tick of the
        // file system's clock.
        f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
        f.close();
        QVERIFY(!index.lookup(u"banana"_qs));
        QVERIFY(index.lookup(u"bonono"_qs));

        QVERIFY(QFile::remove(_root + u"/txt/nags_001/nag_00200.txt"_qs));
        QVERIFY(!index.lookup(u"bonono"_qs));
        QCOMPARE(index.size(), 3);
    }
};

// Needs no display. The .moc file is included because a Q_OBJECT class defined in a .cpp file
// needs moc's code in the same unit.
QTEST_GUILESS_MAIN(DictionaryTest)
#include "tst_dictionary.moc"
