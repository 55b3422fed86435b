// The fonts, embedded pictures and spinner sheet compiled into the app.
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The canvas, pen and alignment are the same for each call, so two results differ only by the
// glyphs drawn and can be compared as whole images.
QImage drawText(const QFont &font, const QString &text)
{
    QImage image(160, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 160, 120), Qt::AlignCenter, text);
    return image;
}

// Stops at the first pixel darker than mid grey. The canvas is white (255) and the pen black (0),
// so faint antialiased edges alone do not count as ink, while the body of a stroke does.
bool hasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

} // namespace

// A slot with a _data twin runs once per row. Registered fonts stay in the process, so each test
// that looks a font up by family registers the files it needs itself and does not lean on the
// order of the slots.
class TestAssetFonts : public QObject
{
    Q_OBJECT

private slots:
    void registersFamilies_data();
    void registersFamilies();
    void mainFamilyHasBothWeights();
    void drawsGlyphs_data();
    void drawsGlyphs();
    void filledGlyphsMatchTheFace();
    void embeddedPictures();
};

void TestAssetFonts::registersFamilies_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addRow("main regular") << ":/fonts/NotoSansCJK-Regular.otf"
                                  << "NotoSansCJK" << false;
    // The regular and the bold file share one family name, so only the weight tells them apart.
    // The title font has a family of its own.
    QTest::addRow("main bold") << ":/fonts/NotoSansCJK-Bold.otf"
                               << "NotoSansCJK" << true;
    QTest::addRow("title") << ":/fonts/NanumGothicBold.ttf"
                           << "NanumGothicBold" << true;
}

void TestAssetFonts::registersFamilies()
{
    QFETCH(QString, path);
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    // The id is -1 when the resource cannot be read as a font.
    const int id = QFontDatabase::addApplicationFont(path);
    QVERIFY(id >= 0);
    // An exact list, so a file that also registers under a second family name fails.
    QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{family});
    QVERIFY(QFontDatabase::styles(family).contains(bold ? "Bold" : "Regular"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Read from the bytes of the file, past the font database, so that name and weight come from
    // this very face and not from a font matched by name.
    const QRawFont raw(file.readAll(), 24);
    QVERIFY(raw.isValid());
    QCOMPARE(raw.familyName(), family);
    // DemiBold is 600 on Qt's weight scale: a regular face at 400 gives false, a bold one at 700
    // gives true.
    QCOMPARE(raw.weight() >= QFont::DemiBold, bold);
}

// QFont("NotoSansCJK") with bold set must pick the bold file, not embolden the regular one.
void TestAssetFonts::mainFamilyHasBothWeights()
{
    // Both faces have to be known before the loop asks for either, or matching would have just one
    // file to choose from.
    QVERIFY(QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/NotoSansCJK-Regular.otf")) >=
            0);
    QVERIFY(QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/NotoSansCJK-Bold.otf")) >= 0);
    for (const bool bold : {false, true}) {
        QFont font(QStringLiteral("NotoSansCJK"));
        font.setPixelSize(24);
        font.setBold(bold);
        // Resolves the request to the physical face behind it. The family is the same for both
        // files, so the style name is what shows which one was picked.
        const QRawFont raw = QRawFont::fromFont(font);
        QCOMPARE(raw.familyName(), QStringLiteral("NotoSansCJK"));
        QCOMPARE(raw.styleName(), bold ? QStringLiteral("Bold") : QStringLiteral("Regular"));
        // QFontInfo describes the font that was matched, not the one asked for, so a substituted
        // system font would show here.
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("NotoSansCJK"));
    }
}

// Gives 29 rows: 13 characters for each of the two main faces and three for the title font.
void TestAssetFonts::drawsGlyphs_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    const QString main = QStringLiteral(":/fonts/NotoSansCJK-Regular.otf");
    const QString bold = QStringLiteral(":/fonts/NotoSansCJK-Bold.otf");
    const QString title = QStringLiteral(":/fonts/NanumGothicBold.ttf");
    for (const QString &font : {main, bold}) {
        // The prefix keeps the row names of the two faces apart.
        const QString w = font == main ? QStringLiteral("regular ") : QStringLiteral("bold ");
        // U+AC00 and, in the next row, U+D7A3 are the two ends of the block of precomposed Hangul
        // syllables.
        QTest::addRow("%s", qPrintable(w + "hangul first")) << font << QStringLiteral("가");
        QTest::addRow("%s", qPrintable(w + "hangul last")) << font << QStringLiteral("힣");
        QTest::addRow("%s", qPrintable(w + "jamo")) << font << QStringLiteral("ㅎ");
        QTest::addRow("%s", qPrintable(w + "schwa")) << font << QStringLiteral("ə");
        QTest::addRow("%s", qPrintable(w + "esh")) << font << QStringLiteral("ʃ");
        QTest::addRow("%s", qPrintable(w + "stress mark")) << font << QStringLiteral("ˈ");
        QTest::addRow("%s", qPrintable(w + "length mark")) << font << QStringLiteral("ː");
        QTest::addRow("%s", qPrintable(w + "ash")) << font << QStringLiteral("æ");
        QTest::addRow("%s", qPrintable(w + "eth")) << font << QStringLiteral("ð");
        QTest::addRow("%s", qPrintable(w + "circled one")) << font << QStringLiteral("①");
        QTest::addRow("%s", qPrintable(w + "arrow")) << font << QStringLiteral("→");
        QTest::addRow("%s", qPrintable(w + "middle dot")) << font << QStringLiteral("·");
        QTest::addRow("%s", qPrintable(w + "tilde")) << font << QStringLiteral("~");
    }
    QTest::addRow("title hangul") << title << QStringLiteral("힣");
    QTest::addRow("title latin") << title << QStringLiteral("A");
    QTest::addRow("title digit") << title << QStringLiteral("7");
}

// A glyph that the font really has: not .notdef, and drawn unlike the .notdef box.
void TestAssetFonts::drawsGlyphs()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QRawFont raw(file.readAll(), 64);
    QVERIFY(raw.isValid());
    // Each text in the table is a single UTF-16 unit, so at(0) is the whole character.
    QVERIFY(raw.supportsCharacter(text.at(0)));
    const auto glyphs = raw.glyphIndexesForString(text);
    QCOMPARE(glyphs.size(), 1);
    // Index 0 is .notdef, which a font gives for a character it does not map.
    QVERIFY(glyphs.first() != 0);
    const QImage glyph = raw.alphaMapForGlyph(glyphs.first());
    const QImage notdef = raw.alphaMapForGlyph(0);
    // A null picture would also differ from the .notdef box, so it has to be ruled out before the
    // comparison.
    QVERIFY(!glyph.isNull());
    QVERIFY(glyph != notdef);

    // Through the family name, as the app draws text, with no fallback to system fonts.
    const int id = QFontDatabase::addApplicationFont(path);
    QVERIFY(id >= 0);
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(64);
    // The main files share a family, so without the weight the row for the bold file would draw
    // with the regular face.
    font.setBold(raw.weight() >= QFont::DemiBold);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QImage drawn = drawText(font, text);
    // Ink alone is not enough, as a .notdef box has ink too; the next check tells the two apart.
    QVERIFY(hasInk(drawn));
    QVERIFY(drawn != drawText(font, QString(QChar(0xE000)))); // private use: .notdef
}

// Glyphs copied in from the IPA donor font are scaled to the face: as tall as their Latin
// neighbours and sitting on the same baseline.
void TestAssetFonts::filledGlyphsMatchTheFace()
{
    QFile file(QStringLiteral(":/fonts/NotoSansCJK-Regular.otf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // At 100 pixels the measures below are large enough for the ratios to mean something.
    const QRawFont raw(file.readAll(), 100);
    const auto e = raw.glyphIndexesForString(QStringLiteral("e")).first();
    const auto schwa = raw.glyphIndexesForString(QStringLiteral("ə")).first();
    const QRectF re = raw.boundingRect(e);
    const QRectF rs = raw.boundingRect(schwa);
    // With an "e" 50 high, the schwa has to be more than 40 and less than 62.5 high.
    QVERIFY2(rs.height() > 0.8 * re.height() && rs.height() < 1.25 * re.height(),
             qPrintable(QStringLiteral("e %1 high, schwa %2").arg(re.height()).arg(rs.height())));
    // The bottom edges stand for the baseline. For an "e" 50 high the gap has to stay under 0.05 *
    // 50 + 2 = 4.5 pixels.
    QVERIFY(qAbs(rs.bottom() - re.bottom()) < 0.05 * re.height() + 2);
    const auto ae = raw.advancesForGlyphIndexes({e}).first().x();
    const auto as = raw.advancesForGlyphIndexes({schwa}).first().x();
    // The advance sets the spacing in a transcription: beside an "e" of 50, the schwa may take
    // between 35 and 70.
    QVERIFY(as > 0.7 * ae && as < 1.4 * ae);
}

void TestAssetFonts::embeddedPictures()
{
    for (const char *key : {"BACKGROUND", "LOGO_CENTER", "LOGO_PLENDIX"}) {
        // Loading happens in the constructor; a missing or undecodable picture gives a null image.
        const QImage image(QStringLiteral(":/embed/%1.png").arg(QLatin1String(key)));
        QVERIFY2(!image.isNull(), key);
    }
    const QImage sheet(QStringLiteral(":/spinner/loading.png"));
    QVERIFY(!sheet.isNull());
    QFile xml(QStringLiteral(":/spinner/loading.xml"));
    QVERIFY(xml.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&xml);
    int frames = 0;
    // The first call enters the root element, the later ones step through its children. It returns
    // false at a closing tag as well as on an error.
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("SubTexture")) {
            const auto a = reader.attributes();
            QVERIFY(a.value(QLatin1String("name")).startsWith(QLatin1String("loading_")));
            const QRect r(a.value(QLatin1String("x")).toInt(), a.value(QLatin1String("y")).toInt(),
                          a.value(QLatin1String("width")).toInt(),
                          a.value(QLatin1String("height")).toInt());
            // A QRect ends at x + width - 1, so a frame that reaches the very edge still fits: on
            // a sheet 400 wide, x 300 and width 100 end at 399.
            QVERIFY(QRect(QPoint(0, 0), sheet.size()).contains(r));
            ++frames;
            // Moves past the closing tag of this frame. Without it the next call would meet that
            // tag, return false and end the loop after one frame.
            reader.skipCurrentElement();
        }
    }
    // Broken XML ends the loop just as the end of the root does, so only this check tells them
    // apart.
    QVERIFY(!reader.hasError());
    QVERIFY(frames >= 2);
}

// Font matching and painting text need a GUI application, which this macro sets up before the
// slots run.
QTEST_MAIN(TestAssetFonts)
#include "tst_assetfonts.moc"
