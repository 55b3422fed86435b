/*
 * Feeds raw request bytes to HttpRequestParser without a socket and checks the state, body, error
 * status and keep-alive it reports. Most cases are rows of one table, which requests() runs
 * through feed() at several piece sizes, so the outcome cannot depend on how the bytes were split.
 * The remaining tests call the parser directly for parsed fields, pipelining and Expect:
 * 100-continue.
 */
#include "http/HttpRequestParser.h"

#include <QTest>

// The request parser on its own: what it takes, what it refuses, and that it
// never holds more than its limits, however the bytes arrive.
class HttpParserTest : public QObject
{
    Q_OBJECT

private:
    // Feeds the text in pieces of `step` bytes, taking no more than the
    // parser wants at a time, as a connection does.
    static HttpRequestParser::State feed(HttpRequestParser &parser, const QByteArray &text,
                                         qsizetype step, QByteArray *buffer,
                                         qsizetype *maxHeld = nullptr)
    {
        // Moves on by the bytes asked for, not those appended, so it may pass the end of the text;
        // mid() then gives nothing.
        qsizetype at = 0;
        auto state = parser.state();
        while (at < text.size() || !buffer->isEmpty()) {
            // The parser's wish depends on what is already waiting in the buffer. A wish for
            // nothing ends the loop only when the buffer is empty; bytes left in it are still fed.
            const qsizetype want = qMin(step, parser.wanted(buffer->size()));
            if (want <= 0 && buffer->isEmpty())
                break;
            buffer->append(text.mid(at, want));
            at += want;
            // Measured before feeding, when the new bytes are still in the buffer: unparsed bytes
            // plus the body taken so far.
            if (maxHeld)
                *maxHeld = qMax(*maxHeld, buffer->size() + parser.request().body().size());
            const qsizetype before = buffer->size();
            state = parser.feed(buffer);
            // Stops at the end of one request and leaves whatever follows it in the buffer.
            if (state == HttpRequestParser::State::Done ||
                state == HttpRequestParser::State::Failed)
                break;
            // Nothing was taken and no text is left, so another turn would change nothing. The
            // caller then gets an unfinished state, which requests() counts as a failure in every
            // row.
            if (buffer->size() == before && at >= text.size())
                break;
        }
        return state;
    }

    // The parser asks a callback for the body limit of a request; here the answer is the same for
    // each.
    static HttpRequestParser parserFor(qint64 bodyLimit)
    {
        return HttpRequestParser([bodyLimit](const HttpRequest &) { return bodyLimit; });
    }

private slots:
    // A row gives the bytes, the expected error status or 0, the body and whether the connection
    // may stay open. For refused requests the body column is not compared, but keepAlive is, and
    // must be false.
    void requests_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("status"); // 0: parsed
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("keepAlive");
        const QByteArray host = "Host: x\r\n";
        QTest::addRow("plain GET") << "GET /a?b=c HTTP/1.1\r\n" + host + "\r\n"
                                   << 0 << QByteArray() << true;
        // Beast wants CRLF: nginx sends it, and so does every client of ours.
        QTest::addRow("bare LF head lines")
            << QByteArray("GET / HTTP/1.1\nHost: x\n\n") << 400 << QByteArray() << false;
        QTest::addRow("empty lines before") << "\r\n\r\nGET / HTTP/1.1\r\n" + host + "\r\n"
                                            << 0 << QByteArray() << true;
        QTest::addRow("close") << "GET / HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n"
                               << 0 << QByteArray() << false;
        // Connection is a list, and its tokens are compared without regard to case.
        QTest::addRow("close among tokens")
            << "GET / HTTP/1.1\r\n" + host + "Connection: Upgrade, CLOSE\r\n\r\n"
            << 0 << QByteArray() << false;
        // HTTP/1.0 closes by default and needs no Host; the next row shows it staying open on
        // request.
        QTest::addRow("HTTP/1.0") << QByteArray("GET / HTTP/1.0\r\n\r\n") << 0 << QByteArray()
                                  << false;
        QTest::addRow("HTTP/1.0 keep-alive")
            << QByteArray("GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n") << 0 << QByteArray()
            << true;
        QTest::addRow("form body")
            << "POST /10 HTTP/1.1\r\n" + host + "Content-Length: 6\r\n\r\ndata=x" << 0
            << QByteArray("data=x") << true;
        // Chunks of 4 and 2 bytes join to "data=x". The extension after the semicolon and the
        // trailer do not get into the body.
        QTest::addRow("chunked body")
            << "POST /10 HTTP/1.1\r\n" + host +
                   "Transfer-Encoding: chunked\r\n\r\n4;ext=1\r\ndata\r\n2\r\n=x\r\n0\r\n"
                   "Trailer: y\r\n\r\n"
            << 0 << QByteArray("data=x") << true;
        // 64 is the limit requests() passes to parserFor().
        QTest::addRow("body at the limit")
            << "POST /10 HTTP/1.1\r\n" + host + "Content-Length: 64\r\n\r\n" + QByteArray(64, 'a')
            << 0 << QByteArray(64, 'a') << true;
        // Refused on the declared length alone; no byte of the body is sent.
        QTest::addRow("body over the limit")
            << "POST /10 HTTP/1.1\r\n" + host + "Content-Length: 65\r\n\r\n"
            << 413 << QByteArray() << false;
        // 40 is hexadecimal for 64, so the first chunk fills the limit exactly. The size line of
        // the next one is enough to refuse, before its data comes.
        QTest::addRow("chunked over the limit")
            << "POST /10 HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n40\r\n" +
                   QByteArray(64, 'a') + "\r\n1\r\n"
            << 413 << QByteArray() << false;
        // A 64-bit number holds 16 hexadecimal digits. A longer size must be an error, not wrap
        // round to a small one.
        QTest::addRow("chunk size overflowing")
            << "POST /10 HTTP/1.1\r\n" + host +
                   "Transfer-Encoding: chunked\r\n\r\nffffffffffffffffff\r\n"
            << 400 << QByteArray() << false;
        QTest::addRow("chunk without its CRLF")
            << "POST /10 HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n1\r\naX" << 400
            << QByteArray() << false;
        // The rest of the head takes 32 bytes: 16 for the request line, 9 for Host, 3 for "X: "
        // and 4 for the two line ends. The head is therefore exactly MAX_HEAD_BYTES long.
        QTest::addRow("head at the limit")
            << "GET / HTTP/1.1\r\n" + host +
                   "X: " + QByteArray(HttpRequestParser::MAX_HEAD_BYTES - 32, 'a') + "\r\n\r\n"
            << 0 << QByteArray() << true;
        QTest::addRow("head over the limit")
            << "GET / HTTP/1.1\r\n" + host +
                   "X: " + QByteArray(HttpRequestParser::MAX_HEAD_BYTES, 'a') + "\r\n\r\n"
            << 431 << QByteArray() << false;
        // 102 fields with Host. They are short, so it is their number that is refused, with the
        // same status as a head that is too long.
        QTest::addRow("too many fields")
            << "GET / HTTP/1.1\r\n" + host + QByteArray("A: b\r\n").repeated(101) + "\r\n"
            << 431 << QByteArray() << false;
        QTest::addRow("lone CR") << "GET / HTTP/1.1\r\n" + host + "X: a\rb\r\n\r\n"
                                 << 400 << QByteArray() << false;
        QTest::addRow("two spaces") << "GET  / HTTP/1.1\r\n" + host + "\r\n"
                                    << 400 << QByteArray() << false;
        QTest::addRow("non-ASCII target") << "GET /\xc3\xa9 HTTP/1.1\r\n" + host + "\r\n"
                                          << 400 << QByteArray() << false;
        QTest::addRow("fragment in target") << "GET /a#b HTTP/1.1\r\n" + host + "\r\n"
                                            << 400 << QByteArray() << false;
        // Refused even though both values are the same.
        QTest::addRow("two Host") << "GET / HTTP/1.1\r\n" + host + host + "\r\n"
                                  << 400 << QByteArray() << false;
        QTest::addRow("space before colon") << "GET / HTTP/1.1\r\n" + host + "X : y\r\n\r\n"
                                            << 400 << QByteArray() << false;
        // Only 100-continue is understood, see expectContinue(); another expectation gets 417.
        QTest::addRow("other expectation")
            << "POST /10 HTTP/1.1\r\n" + host + "Expect: magic\r\n\r\n"
            << 417 << QByteArray() << false;
        QTest::addRow("folded header") << "GET / HTTP/1.1\r\n" + host + "X: a\r\n b\r\n\r\n"
                                       << 400 << QByteArray() << false;

        // Forms that llhttp, h11 and nginx refuse: refused here too, so no
        // front end can read a request otherwise than this server does.
        const QByteArray post = "POST /10 HTTP/1.1\r\n" + host;
        const QByteArray chunked = post + "Transfer-Encoding: chunked\r\n\r\n";
        // A lenient hexadecimal reader takes this as 6, a strict one stops after the 0 and sees
        // the last chunk. The two would disagree on where the body ends.
        QTest::addRow("chunk size 0x6") << chunked + "0x6\r\ndata=x\r\n0\r\n\r\n"
                                        << 400 << QByteArray() << false;
        QTest::addRow("chunk size with spaces") << chunked + " 6 \r\ndata=x\r\n0\r\n\r\n"
                                                << 400 << QByteArray() << false;
        QTest::addRow("chunk size, then a space") << chunked + "6 \r\ndata=x\r\n0\r\n\r\n"
                                                  << 400 << QByteArray() << false;
        QTest::addRow("vertical tab before a length")
            << post + "Content-Length: \v6\r\n\r\ndata=x" << 400 << QByteArray() << false;
        QTest::addRow("form feed after a length")
            << post + "Content-Length: 6\f\r\n\r\ndata=x" << 400 << QByteArray() << false;
        QTest::addRow("vertical tab before Content-Length")
            << post + "\vContent-Length: 6\r\n\r\ndata=x" << 400 << QByteArray() << false;
        QTest::addRow("form feed before the colon")
            << post + "Content-Length\f: 6\r\n\r\ndata=x" << 400 << QByteArray() << false;
        QTest::addRow("vertical tab before chunked")
            << post + "Transfer-Encoding: \vchunked\r\n\r\n6\r\ndata=x\r\n0\r\n\r\n"
            << 400 << QByteArray() << false;
        QTest::addRow("form feed after chunked")
            << post + "Transfer-Encoding: chunked\f\r\n\r\n6\r\ndata=x\r\n0\r\n\r\n"
            << 400 << QByteArray() << false;
        // A second field gives 400, while the same codings listed in one field, in the next row,
        // give 501.
        QTest::addRow("chunked, then identity in another field")
            << post + "Transfer-Encoding: chunked\r\nTransfer-Encoding: identity\r\n\r\n"
                      "6\r\ndata=x\r\n0\r\n\r\n"
            << 400 << QByteArray() << false;
        QTest::addRow("chunked, then identity in one field")
            << post + "Transfer-Encoding: chunked, identity\r\n\r\n6\r\ndata=x\r\n0\r\n\r\n"
            << 501 << QByteArray() << false;
        QTest::addRow("chunked after another coding")
            << post + "Transfer-Encoding: gzip, chunked\r\n\r\n6\r\ndata=x\r\n0\r\n\r\n"
            << 501 << QByteArray() << false;
        QTest::addRow("chunked on HTTP/1.0")
            << QByteArray("POST /10 HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n") << 501
            << QByteArray() << false;
        // One reader could go by the length and another by the chunks, so the pair is refused.
        QTest::addRow("chunked and a length")
            << post + "Transfer-Encoding: chunked\r\nContent-Length: 6\r\n\r\n0\r\n\r\n"
            << 400 << QByteArray() << false;
        // Refused even though the lengths agree.
        QTest::addRow("a list of lengths")
            << post + "Content-Length: 6, 6\r\n\r\ndata=x" << 400 << QByteArray() << false;
        QTest::addRow("bare LF chunk lines") << chunked + "6\ndata=x\n0\n\n"
                                             << 400 << QByteArray() << false;
        QTest::addRow("bare LF after chunk data") << chunked + "6\r\ndata=x\n0\r\n\r\n"
                                                  << 400 << QByteArray() << false;
        QTest::addRow("bare LF in a trailer") << chunked + "6\r\ndata=x\r\n0\r\nX: y\n\r\n"
                                              << 400 << QByteArray() << false;
        // Quotes do not make a line feed acceptable within the chunk line.
        QTest::addRow("bare LF in a quoted extension")
            << chunked + "6;a=\"x\ny\"\r\ndata=x\r\n0\r\n\r\n"
            << 400 << QByteArray() << false;
        QTest::addRow("trailer line without a colon")
            << chunked + "6\r\ndata=x\r\n0\r\nnonsense\r\n\r\n"
            << 400 << QByteArray() << false;

        // The chunk line limit holds however the line arrives.
        const qsizetype line = HttpRequestParser::MAX_CHUNK_LINE;
        // "6;" and line - 2 letters make exactly MAX_CHUNK_LINE bytes, so the limit leaves out the
        // CRLF. With one letter more, the next row fails.
        QTest::addRow("chunk line at the limit")
            << chunked + "6;" + QByteArray(line - 2, 'e') + "\r\ndata=x\r\n0\r\n\r\n"
            << 0 << QByteArray("data=x") << true;
        QTest::addRow("chunk line over the limit")
            << chunked + "6;" + QByteArray(line - 1, 'e') + "\r\ndata=x\r\n0\r\n\r\n"
            << 400 << QByteArray() << false;
        // This line comes after the CRLF that ends the first chunk's data, and that CRLF must not
        // count towards it. The body is "d" plus "ata=x".
        QTest::addRow("second chunk line at the limit")
            << chunked + "1\r\nd\r\n5;" + QByteArray(line - 2, 'e') + "\r\nata=x\r\n0\r\n\r\n"
            << 0 << QByteArray("data=x") << true;
        QTest::addRow("second chunk line over the limit")
            << chunked + "1\r\nd\r\n5;" + QByteArray(line - 1, 'e') + "\r\nata=x\r\n0\r\n\r\n"
            << 400 << QByteArray() << false;
        QTest::addRow("last chunk line over the limit")
            << chunked + "6\r\ndata=x\r\n0;" + QByteArray(line - 1, 'e') + "\r\n\r\n"
            << 400 << QByteArray() << false;
        // The value is still 6, but the line is MAX_CHUNK_LINE + 1 digits long: length counts, not
        // value.
        QTest::addRow("chunk size of leading zeros over the limit")
            << chunked + QByteArray(line, '0') + "6\r\ndata=x\r\n0\r\n\r\n"
            << 400 << QByteArray() << false;
        // "X: <value>\r\n" and the final "\r\n".
        const qsizetype trailer = HttpRequestParser::MAX_TRAILER_BYTES - 7;
        // 3 bytes for "X: ", the value, 2 for its line end and 2 for the final one add up to
        // MAX_TRAILER_BYTES.
        QTest::addRow("trailers at the limit")
            << chunked + "6\r\ndata=x\r\n0\r\nX: " + QByteArray(trailer, 't') + "\r\n\r\n"
            << 0 << QByteArray("data=x") << true;
        // One byte more gives 431, as for a head that is too long, and not the 400 of a long chunk
        // line.
        QTest::addRow("trailers over the limit")
            << chunked + "6\r\ndata=x\r\n0\r\nX: " + QByteArray(trailer + 1, 't') + "\r\n\r\n"
            << 431 << QByteArray() << false;
    }
    void requests()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, keepAlive);
        // Whole, a byte at a time, in three writes and cut round the limits:
        // the same answer, for the same reason.
        QString firstReason;
        // The first step is larger than any row's text, so only wanted() limits it. A third of the
        // size plus one gives at most three pieces: 10 bytes go as 4, 4 and 2. The steps around
        // MAX_CHUNK_LINE let a cut fall just before, at and just after the limit.
        for (const qsizetype step :
             {qsizetype(1 << 30), qsizetype(1), qsizetype(2), qsizetype(7), text.size() / 3 + 1,
              HttpRequestParser::MAX_CHUNK_LINE - 1, HttpRequestParser::MAX_CHUNK_LINE,
              HttpRequestParser::MAX_CHUNK_LINE + 1}) {
            // A new parser and buffer for each step, so nothing carries over from the last one.
            HttpRequestParser parser = parserFor(64);
            QByteArray buffer;
            qsizetype held = 0;
            const auto state = feed(parser, text, step, &buffer, &held);
            if (status == 0) {
                QCOMPARE(state, HttpRequestParser::State::Done);
                QCOMPARE(parser.request().body(), body);
            } else {
                QCOMPARE(state, HttpRequestParser::State::Failed);
                QCOMPARE(parser.errorStatus(), status);
                QVERIFY(!parser.errorReason().isEmpty());
                if (firstReason.isEmpty())
                    firstReason = parser.errorReason();
                // The first step's reason is the measure for the others: a status that matches by
                // way of a different check still fails.
                QCOMPARE(parser.errorReason(), firstReason);
            }
            QCOMPARE(parser.keepAlive(), keepAlive);
            // The most that may be held at once: a full head, one byte beyond it, and the 64 bytes
            // of body allowed.
            QVERIFY2(held <= HttpRequestParser::MAX_HEAD_BYTES + 1 + 64, QByteArray::number(held));
        }
    }

    // The path keeps its percent-encoding and the query is split off at the question mark. Field
    // names are found whatever their case, and spaces around a value are trimmed.
    void fields()
    {
        HttpRequestParser parser = parserFor(0);
        QByteArray buffer = "GET /content/a%20b?md5=x&expires=1 HTTP/1.1\r\nHOST: h\r\n"
                            "X-Forwarded-For:  1.2.3.4 \r\n\r\n";
        QCOMPARE(parser.feed(&buffer), HttpRequestParser::State::Done);
        const HttpRequest &r = parser.request();
        QCOMPARE(r.method(), HttpRequest::Method::Get);
        QCOMPARE(r.path(), QByteArray("/content/a%20b"));
        QCOMPARE(r.rawQuery(), QByteArray("md5=x&expires=1"));
        QCOMPARE(r.query().queryItemValue(u"expires"_qs), u"1"_qs);
        QCOMPARE(r.value("host"), QByteArray("h"));
        QCOMPARE(r.value("x-forwarded-for"), QByteArray("1.2.3.4"));
        QVERIFY(buffer.isEmpty());
    }

    // Pipelined requests: the parser takes one and leaves the next in the buffer.
    void pipelined()
    {
        HttpRequestParser parser = parserFor(16);
        QByteArray buffer = "POST /10 HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc"
                            "GET /next HTTP/1.1\r\nHost: x\r\n\r\n";
        // Content-Length says 3, so the request is done after "abc" and the second one is left in
        // the buffer untouched.
        QCOMPARE(parser.feed(&buffer), HttpRequestParser::State::Done);
        QCOMPARE(parser.request().body(), QByteArray("abc"));
        QVERIFY(buffer.startsWith("GET /next"));
        // Readies the same parser for the next request. The empty body checked below shows that
        // "abc" did not stay behind.
        parser.reset();
        QCOMPARE(parser.feed(&buffer), HttpRequestParser::State::Done);
        QCOMPARE(parser.request().path(), QByteArray("/next"));
        QVERIFY(parser.request().body().isEmpty());
    }

    void expectContinue()
    {
        HttpRequestParser parser = parserFor(16);
        QByteArray buffer =
            "POST /10 HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nExpect: 100-continue\r\n\r\n";
        // The head is complete but the body has not come: the point at which a server has to
        // answer 100 Continue, since the client may be waiting for it.
        QCOMPARE(parser.feed(&buffer), HttpRequestParser::State::Body);
        QVERIFY(parser.expectsContinue());
        // The client's body, sent after that answer; the same parser goes on from where it
        // stopped.
        buffer = "abc";
        QCOMPARE(parser.feed(&buffer), HttpRequestParser::State::Done);
    }
};

QTEST_GUILESS_MAIN(HttpParserTest)
#include "tst_httpparser.moc"
