/*
 * Feeds whole and damaged bodies to the two content checks, isMp3() for sounds and isStudyText()
 * for texts, and compares verdict and reason. The good sounds are encoded by ffmpeg while the
 * tests run, and several of the bad ones are cut or altered from them; the texts are written out
 * in the table. In both tests a reason must be given exactly when the body is refused.
 */
#include "base/ContentCheck.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A real MP3 of a short tone, as the course's encoder makes them.
QByteArray encodedTone(const QStringList &encoding)
{
    // The folder goes away on return, so the file is read in full before that.
    QTemporaryDir dir;
    const QString out = dir.filePath("t.mp3");
    QProcess ffmpeg;
    // ffmpeg applies options to the file that follows them, so the encoder settings have to stand
    // between the input and the output name.
    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-f", "lavfi", "-i",
                                       "sine=frequency=440:duration=0.3", "-ac", "1"} +
                               encoding + QStringList{out});
    // An empty result stands for any failure, including ffmpeg not being installed; sounds_data()
    // checks for it.
    if (!ffmpeg.waitForFinished(20000) || ffmpeg.exitCode() != 0)
        return {};
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray lameTone()
{
    // Encoded on the first call and kept for the rest of the run.
    static const QByteArray tone =
        encodedTone({"-c:a", "libmp3lame", "-b:a", "48k", "-id3v2_version", "3"});
    return tone;
}

} // namespace

// What may be stored as a sound or a study text: real content passes, and
// the bodies a broken server or a cut file give are refused with a reason.
class TestContentCheck : public QObject
{
    Q_OBJECT

private slots:
    void sounds_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        const QByteArray tone = lameTone();
        // Stops here if encoding failed, so the tables are not built from an empty body.
        QVERIFY(!tone.isEmpty());
        // A rate of 22050 Hz makes it MPEG-2 audio. Without a tag and a Xing frame the body starts
        // straight with an ordinary frame, so the check cannot depend on either.
        const QByteArray untagged =
            encodedTone({"-c:a", "libmp3lame", "-b:a", "32k", "-ar", "22050", "-write_xing", "0",
                         "-id3v2_version", "0"});
        QVERIFY(!untagged.isEmpty());
        QTest::addRow("lame, ID3 tag") << tone << true;
        QTest::addRow("MPEG-2, no tag, no Xing frame") << untagged << true;
        QTest::addRow("empty") << QByteArray() << false;
        QTest::addRow("an HTML error page")
            << QByteArray("<html><body>502 Bad Gateway</body></html>") << false;
        QTest::addRow("JSON") << QByteArray("{\"error\":\"expired\"}") << false;
        QTest::addRow("a tag and nothing after") << tone.left(tone.indexOf("\xff\xfb")) << false;
        const qsizetype first = tone.indexOf(QByteArray("\xff\xf3", 2)) >= 0
                                    ? tone.indexOf(QByteArray("\xff\xf3", 2))
                                    : tone.indexOf(QByteArray("\xff\xfb", 2));
        // Twenty bytes take in the four-byte frame header and a little of what follows, but not a
        // whole frame.
        QTest::addRow("cut inside the first frame") << tone.left(first + 20) << false;
        // Writing to the copy detaches it, so the shared tone stays intact.
        QByteArray broken = tone;
        broken[first + 1] = 0x00; // the sync bits gone
        QTest::addRow("frame header broken") << broken << false;
        // The length is given because the text holds zero bytes; without it the body would end
        // after "RIFF$".
        QTest::addRow("a WAV file") << QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) << false;
    }
    void sounds()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QString why;
        QCOMPARE(ContentCheck::isMp3(body, &why), ok);
        // An accepted body must leave the reason empty, a refused one must fill it.
        QCOMPARE(why.isEmpty(), ok);
    }

    void texts_data()
    {
        using K = ContentCheck::TextKind;
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        // Doubles as the expected verdict: an empty reason means that the text is accepted.
        QTest::addColumn<QString>("why");
        // The layout of a text: head, empty line, translation, empty line, content. This kind also
        // needs a "#" with the related words after it; the sentence kind below does without.
        const QByteArray nag =
            "uncle [ˈʌŋkəl]\n\n삼촌\n\n아버지나 어머니의 남자 형제입니다.#aunt,nephew";
        const QByteArray sen = "uncle\n\n삼촌\n\nMy uncle lives in Busan.\n삼촌은 부산에 사신다.";
        QTest::addRow("nag") << nag << int(K::Nag) << "";
        QTest::addRow("sentences") << sen << int(K::Sentence) << "";
        QTest::addRow("empty") << QByteArray() << int(K::Nag) << "no empty second line";
        QTest::addRow("head only") << QByteArray("uncle") << int(K::Nag) << "no empty second line";
        QTest::addRow("cut after the head (7 bytes)")
            << QByteArray("goodbye") << int(K::Sentence) << "no empty second line";
        // The third line, where the translation belongs, is empty, though the content after it is
        // complete.
        QTest::addRow("no translation")
            << QByteArray("uncle\n\n\n\ncontent#x") << int(K::Nag) << "no translation";
        QTest::addRow("no content")
            << QByteArray("uncle\n\n삼촌\n\n") << int(K::Sentence) << "no content";
        QTest::addRow("nag without related words")
            << QByteArray("uncle\n\n삼촌\n\n설명입니다.") << int(K::Nag)
            << "no \"#\" before the related words";
        // Has a second line, but one that is not empty.
        QTest::addRow("an HTML page") << QByteArray("<html>\n<body>404</body></html>")
                                      << int(K::Nag) << "no empty second line";
        // The first byte, 0xBB, can only continue a character in UTF-8, never start one.
        QTest::addRow("EUC-KR, not UTF-8") << QByteArray("uncle\n\n\xbb\xef\xc3\xcc\n\ncontent#x")
                                           << int(K::Nag) << "not valid UTF-8";
        // C0 AF spells "/" (0x2F) in two bytes where one is enough, which UTF-8 forbids.
        QTest::addRow("overlong form")
            << QByteArray("uncle\n\n\xc0\xaf\n\ncontent#x") << int(K::Nag) << "not valid UTF-8";
        // ED A0 80 would be U+D800, half of a surrogate pair and no character of its own.
        QTest::addRow("lone surrogate")
            << QByteArray("uncle\n\n\xed\xa0\x80\n\ncontent#x") << int(K::Nag) << "not valid UTF-8";
        QTest::addRow("cut inside a character")
            << nag.left(nag.indexOf("#") - 1) + "#a" << int(K::Nag) << "";
        QByteArray cutChar("uncle\n\n삼촌\n\n삼촌");
        cutChar.chop(1); // the last byte of a three-byte character
        QTest::addRow("cut at the end inside a character")
            << cutChar << int(K::Sentence) << "not valid UTF-8";
    }
    void texts()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QString, why);
        QString reason;
        QCOMPARE(ContentCheck::isStudyText(body, ContentCheck::TextKind(kind), &reason),
                 why.isEmpty());
        // The exact wording is compared, so changing a message in ContentCheck means changing this
        // table too.
        QCOMPARE(reason, why);
    }
};

QTEST_GUILESS_MAIN(TestContentCheck)
#include "tst_contentcheck.moc"
