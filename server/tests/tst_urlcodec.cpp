/*
 * Checks the two layers of the URL codec: a reversible shift of characters steered by two digits
 * put in front, and DES encryption of whole padded blocks written as Base64. Both are tested
 * against fixed answers, by round trips and with bad input, where unscramble() still returns text
 * but decrypt() returns no value. Tables in the _data slots feed the slots of the same name.
 * rawCipher() encrypts without the codec, so tests can build blocks that encrypt() would not
 * produce.
 */
#include "base/UrlCodec.h"

#include <QTest>

#include <nettle/des.h>

// Keys and shifts of the development build; known answers were made with
// `openssl enc -des-ecb` so that the DES side is checked against another
// implementation.
static const QString KEY = QStringLiteral("Vb1kD3v8");
// Moves the characters at positions 0, 2, 4 and so on, counted without the two digits; the first
// digit sets the direction. The second digit does the same for the other positions and ODD.
static constexpr int EVEN = 3;
static constexpr int ODD = 5;

// Enciphers whole blocks as they are, without adding padding, to craft bad input.
static QByteArray rawCipher(QByteArray blocks)
{
    // The size must be a multiple of 8, the DES block. The key is read as 8 bytes, and data()
    // detaches the parameter from the caller's copy before it is encrypted in place.
    des_ctx ctx;
    des_set_key(&ctx, reinterpret_cast<const uint8_t *>(KEY.toLatin1().constData()));
    auto *p = reinterpret_cast<uint8_t *>(blocks.data());
    des_encrypt(&ctx, size_t(blocks.size()), p, p);
    return blocks.toBase64();
}

class UrlCodecTest : public QObject
{
    Q_OBJECT

private slots:
    void scrambleKnown_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("d1");
        QTest::addColumn<int>("d2");
        QTest::addColumn<QString>("expected");
        // Even positions by 3, odd by 5; up for an odd digit, down for an even one.
        QTest::addRow("odd-even") << "ab" << 1 << 2 << "12d]";
        // 4 is even, so a goes down 3 to ^; 7 is odd, so b goes up 5 to g. The digits themselves
        // lead the result.
        QTest::addRow("even-odd") << "ab" << 4 << 7 << "47^g";
        QTest::addRow("both odd") << "abc" << 9 << 3 << "93dgf";
        QTest::addRow("both even") << "abc" << 0 << 8 << "08^]`";
        QTest::addRow("one char: first amount only") << "w" << 2 << 1 << "21t";
        QTest::addRow("empty: digits alone") << "" << 5 << 6 << "56";
        // 13 becomes 3. -2 has to become 8 and not the -2 that the % operator gives.
        QTest::addRow("digit reduced mod 10") << "a" << 13 << -2 << "38d";
    }
    void scrambleKnown()
    {
        QFETCH(QString, path);
        QFETCH(int, d1);
        QFETCH(int, d2);
        QFETCH(QString, expected);
        QCOMPARE(UrlCodec::scramble(path, d1, d2, EVEN, ODD), expected);
    }

    // Every digit pair on paths of both parities, and the edges of the 16-bit range.
    void roundTripAllDigits_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addRow("odd length") << "word/word_00027.mp3";
        QTest::addRow("even length") << "sen/sen_00999.mp3";
        QTest::addRow("one char") << "x";
        QTest::addRow("empty") << "";
        QTest::addRow("signed url")
            << "http://127.0.0.1:8470/content/nag/nag_00001.mp3?expires=1700000000&sig=a-b_c";
        // The length is given because the text holds a zero character. Moved down by 3, 0x0001
        // becomes 0xFFFE; moved up by 5, 0xFFFE becomes 0x0003.
        QTest::addRow("wraps at both ends") << QString(
            QList<QChar>{QChar(0x0001), QChar(0xFFFE), QChar(0x0000), QChar(0xFFFF)}.constData(),
            4);
    }
    void roundTripAllDigits()
    {
        QFETCH(QString, path);
        for (int d1 = 0; d1 < 10; ++d1) {
            for (int d2 = 0; d2 < 10; ++d2) {
                const QString s = UrlCodec::scramble(path, d1, d2, EVEN, ODD);
                QCOMPARE(s.size(), path.size() + 2);
                QCOMPARE(s.left(2), QString::number(d1 * 10 + d2).rightJustified(2, u'0'));
                QCOMPARE(UrlCodec::unscramble(s, EVEN, ODD), path);
            }
        }
    }

    void unscrambleEdges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addRow("empty") << ""
                               << "";
        QTest::addRow("one char") << "7"
                                  << "";
        QTest::addRow("digits only") << "12"
                                     << "";
        // Non-digits count as even: the scrambler moved down, so moving back is up.
        QTest::addRow("non-digits in front") << "xyd]"
                                             << "gb";
        // 1 is odd, so d goes back down 3 to a; ? counts as even, so ] goes back up 5 to b.
        QTest::addRow("one non-digit") << "1?d]"
                                       << "ab";
    }
    void unscrambleEdges()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(UrlCodec::unscramble(text, EVEN, ODD), expected);
    }

    void freshDigits()
    {
        // Twenty draws of the same path cannot all give one value (chance 1e-40).
        const QString path = QStringLiteral("nag/nag_00027.mp3");
        QSet<QString> seen;
        for (int i = 0; i < 20; ++i) {
            // This overload draws the digits itself, so no fixed answer can be given; reversing
            // works because they travel in the text.
            const QString s = UrlCodec::scramble(path, EVEN, ODD);
            QCOMPARE(UrlCodec::unscramble(s, EVEN, ODD), path);
            seen.insert(s);
        }
        QVERIFY(seen.size() > 1);
    }

    void encryptKnown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("base64");
        // Padding is added even when the text fills its blocks, so the results hold 8, 16 and 24
        // bytes for texts of 0, 8 and 21.
        QTest::addRow("empty: one padding block") << "" << QByteArray("ZD+bKy/z2l0=");
        QTest::addRow("one block: full padding block")
            << "12345678" << QByteArray("xEkYQH/uO/dkP5srL/PaXQ==");
        QTest::addRow("partial block")
            << "56word/word_00027.mp3" << QByteArray("yfNQSCn2PUl2Bi4AB2+TtzBOf9C4y8hL");
    }
    void encryptKnown()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, base64);
        QCOMPARE(UrlCodec::encrypt(text, KEY), base64);
        QCOMPARE(UrlCodec::decrypt(base64, KEY), std::optional<QString>(text));
    }

    void roundTripText_data()
    {
        QTest::addColumn<QString>("text");
        for (int n : {1, 7, 8, 9, 15, 16, 17, 100})
            QTest::addRow("length %d", n) << QString(n, u'a');
        // In UTF-8 these 7 characters take 19 bytes, so the padding must count bytes and not
        // characters.
        QTest::addRow("korean") << QStringLiteral("네트워크 상태");
    }
    void roundTripText()
    {
        QFETCH(QString, text);
        const QByteArray b64 = UrlCodec::encrypt(text, KEY);
        QCOMPARE(QByteArray::fromBase64(b64).size() % 8, 0);
        QCOMPARE(UrlCodec::decrypt(b64, KEY), std::optional<QString>(text));
    }

    void keysAlternate()
    {
        // A signer keeps the last key's schedule: a change of key must not reuse it.
        const QString other = QStringLiteral("Zq7xW2p0");
        const QString text = QStringLiteral("word/word_00027.mp3");
        const QByteArray withKey = UrlCodec::encrypt(text, KEY);
        const QByteArray withOther = UrlCodec::encrypt(text, other);
        QVERIFY(withKey != withOther);
        // Comes after the use of the other key, so a schedule left over from it would change the
        // result.
        QCOMPARE(withKey, UrlCodec::encrypt(text, KEY));
        QCOMPARE(UrlCodec::decrypt(withOther, other), std::optional<QString>(text));
        QCOMPARE(UrlCodec::decrypt(withKey, KEY), std::optional<QString>(text));
        // Compared with the text and not with std::nullopt, since a wrong key can by chance leave
        // valid padding.
        QVERIFY(UrlCodec::decrypt(withKey, other) != std::optional<QString>(text));
        QCOMPARE(UrlCodec::decryptBlocks(QByteArray::fromBase64(withOther), other),
                 std::optional<QString>(text));
    }

    void decryptFailures_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("key");
        QTest::addRow("not base64") << QByteArray("%%%not*base64") << KEY;
        QTest::addRow("url-safe alphabet") << QByteArray("yfNQSCn2PUl2Bi4AB2-TtzBOf9C4y8hL") << KEY;
        QTest::addRow("empty") << QByteArray() << KEY;
        QTest::addRow("seven bytes") << QByteArray("AAECAwQFBg==") << KEY;
        QTest::addRow("twelve bytes") << QByteArray("AAECAwQFBgcICQoL") << KEY;
        QTest::addRow("wrong key")
            << QByteArray("yfNQSCn2PUl2Bi4AB2+TtzBOf9C4y8hL") << QStringLiteral("Wrong123");
        // This is the valid ciphertext of the empty text, so only the key can cause the failure.
        QTest::addRow("short key") << QByteArray("ZD+bKy/z2l0=") << QStringLiteral("short");
        // Eight characters long, so a length check alone would let it pass.
        QTest::addRow("non-ascii key") << QByteArray("ZD+bKy/z2l0=") << QStringLiteral("Vb1kD3v가");
        QTest::addRow("last byte past 8") << rawCipher("abcdefgh") << KEY;
        QTest::addRow("last byte zero") << rawCipher(QByteArray("abcdefg\0", 8)) << KEY;
        QTest::addRow("broken padding run") << rawCipher("abcdef\x01\x03") << KEY;
        QTest::addRow("padding block of nines") << rawCipher("abcdefgh" + QByteArray(8, 9)) << KEY;
        // The padding is right here; what remains after it, abc and the bytes FF FE, can't be
        // decoded.
        QTest::addRow("not utf-8") << rawCipher("abc\xFF\xFE\x03\x03\x03") << KEY;
    }
    void decryptFailures()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, key);
        QCOMPARE(UrlCodec::decrypt(input, key), std::nullopt);
    }

    void validPaddingRun()
    {
        // A text that itself ends in bytes looking like padding still round-trips,
        // since a padding block always follows it.
        const QString text = QStringLiteral("abcdef\x02\x02");
        // The text fills 8 bytes, so 8 bytes of padding follow and exactly those are removed,
        // leaving both 02 bytes.
        QCOMPARE(UrlCodec::decrypt(UrlCodec::encrypt(text, KEY), KEY),
                 std::optional<QString>(text));
    }

    void rawCipherAgrees()
    {
        // The crafting helper and the codec agree on a well-formed input.
        QCOMPARE(rawCipher("abcde\x03\x03\x03"), UrlCodec::encrypt(u"abcde"_qs, KEY));
    }

    void invalidKeyEncrypts()
    {
        // A 7-character key gives an empty result, which can't be confused with a real one: even
        // an empty text encrypts to one block.
        QVERIFY(UrlCodec::encrypt(u"x"_qs, u"1234567"_qs).isEmpty());
        QVERIFY(UrlCodec::isValidKey(KEY));
    }
};

QTEST_APPLESS_MAIN(UrlCodecTest)
#include "tst_urlcodec.moc"
