// Renders the gallery page offscreen with the built pictures and fonts, and
// keeps the screenshot (and the art's contact sheet) as build artifacts.
#include "SampleCourse.h"
#include "base/ContentPaths.h"
#include "base/StudyTextRules.h"
#include "theme/AssetManager.h"
#include "theme/AtlasTheme.h"
#include "theme/CustomTheme.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Registers the statically linked VembrikPlugin with this executable. The macro defines a global
// object, so it has to stay outside the namespace below.
Q_IMPORT_QML_PLUGIN(VembrikPlugin)

namespace {

// Counts the pixels whose red, green and blue differences from the background add up to more than
// 60. On a white background, (235, 235, 235) adds up to 60 and is not counted, while (234, 235,
// 235) adds up to 61 and is. Alpha plays no part.
int inkPixels(const QImage &image, const QRect &rect, const QColor &background)
{
    int count = 0;
    // Clipping keeps pixelColor() inside the image. A rectangle wholly outside becomes empty, the
    // loops do not run and the count is 0.
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) >
                60)
                ++count;
        }
    }
    return count;
}

// Repeater rows are found through the item tree, not the object tree.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    // The item itself is tested before its children, depth first, so with duplicate names the
    // first one in tree order wins. The item must not be null.
    if (item->objectName() == name)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// The two tests share no fixture: each builds its own store, theme and view, so either can run
// alone.
class GalleryTest : public QObject
{
    Q_OBJECT

private slots:
    void rendersGallery();
    void pronunciationChipsHoldTheirText();
};

void GalleryTest::rendersGallery()
{
    BaseTheme::registerFonts();
    AssetManager store(QStringLiteral(VEMBRIK_ASSETS_DIR));
    store.enqueue("image");
    store.enqueue("atlascat");
    store.enqueue("sound");
    AtlasTheme theme("atlas", &store);
    // wait() counts only signals that arrive while it runs, so the test relies on the theme
    // completing from the event loop and not inside its constructor.
    QSignalSpy completed(&theme, &BaseTheme::complete);
    QVERIFY(completed.wait(20000));
    QVERIFY2(theme.missingPictures().isEmpty(), qPrintable(theme.missingPictures().join(", ")));
    CustomTheme customTheme(nullptr);

    // Declared after the store and the themes, so it is destroyed before them, while the store
    // handed to its image providers still exists.
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    // The providers have to be in place before setSource(), because the page starts asking for its
    // pictures as it loads.
    BaseTheme::installImageProviders(view.engine(), &store);
    // The window takes the size of the page, so the screenshot covers all of it.
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    // The same colour serves below as the background for counting ink.
    view.setColor(theme.stageColor());
    view.setSource(QUrl(QStringLiteral("qrc:/VembrikGallery/GalleryPage.qml")));
    QVERIFY2(view.status() == QQuickView::Ready,
             qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // Every picture on the page loaded: a missing name would leave a hole.
    int pictures = 0;
    // Walks the visual tree breadth first by appending to the list being read. The index matters:
    // appending may reallocate the list, which would invalidate an iterator.
    QList<QQuickItem *> items = {view.rootObject()};
    for (int i = 0; i < items.size(); ++i)
        items += items[i]->childItems();
    for (QQuickItem *item : std::as_const(items)) {
        // Image and BorderImage; status 1 is Ready.
        if (!item->inherits("QQuickImageBase") || !item->isVisible())
            continue;
        const QUrl source = item->property("source").toUrl();
        if (source.isEmpty())
            continue;
        ++pictures;
        // Polls instead of checking once, since a picture may still be loading. On failure the
        // message is the picture's address.
        QTRY_VERIFY2(item->property("status").toInt() == 1, qPrintable(source.toString()));
    }
    // Without this the loop would also pass on a page where it found no pictures.
    QVERIFY(pictures > 20);
    QTest::qWait(300); // toggles and slider settle

    const QImage shot = view.grabWindow();
    QVERIFY(!shot.isNull());
    QDir().mkpath(QStringLiteral(VEMBRIK_ARTIFACTS_DIR));
    const QString out = QStringLiteral(VEMBRIK_ARTIFACTS_DIR "/gallery.png");
    QVERIFY(shot.save(out));
    const QString sheet = QStringLiteral(VEMBRIK_ASSETS_DIR "/contact-sheet.png");
    if (QFileInfo::exists(sheet)) {
        // QFile::copy() refuses to overwrite, so the sheet left by an earlier run has to go first.
        QFile::remove(QStringLiteral(VEMBRIK_ARTIFACTS_DIR "/contact-sheet.png"));
        QVERIFY(QFile::copy(sheet, QStringLiteral(VEMBRIK_ARTIFACTS_DIR "/contact-sheet.png")));
    }

    // Not blank: many pixels differ from the stage colour.
    QVERIFY(inkPixels(shot, shot.rect(), theme.stageColor()) > shot.width() * shot.height() / 20);

    // A styled Korean label draws glyphs inside its own box.
    QQuickItem *korean = findItem(view.rootObject(), QStringLiteral("koreanSample"));
    QVERIFY(korean);
    QCOMPARE(korean->property("font").value<QFont>().pixelSize(), 44);
    // Item geometry is in logical units and the screenshot in device pixels. At a ratio of 2, a
    // left edge of 10.5 becomes pixel 21.
    const qreal dpr = shot.devicePixelRatio();
    const QRectF box = korean->mapRectToScene(korean->boundingRect());
    const QRect pixels(QPoint(int(box.left() * dpr), int(box.top() * dpr)),
                       QSize(int(box.width() * dpr), int(box.height() * dpr)));
    // Rules out a collapsed label before its ink is counted.
    QVERIFY(pixels.width() > 40 && pixels.height() > 20);
    QVERIFY2(inkPixels(shot, pixels, theme.stageColor()) > 200, qPrintable(out));
}

// Every pronunciation of the course on its chip, as drawn: no glyph's ink
// reaches into the chip's rounded ends (the picture's nine-slice borders) or
// past its top or bottom.
void GalleryTest::pronunciationChipsHoldTheirText()
{
    // The course is built first, since the loop below reads its text files one by one.
    SampleCourse course;
    QVERIFY2(course.build(), qPrintable(course.output()));

    BaseTheme::registerFonts();
    AssetManager store(QStringLiteral(VEMBRIK_ASSETS_DIR));
    store.enqueue("image");
    AtlasTheme theme("atlas", &store);
    QSignalSpy completed(&theme, &BaseTheme::complete);
    QVERIFY(completed.wait(20000));
    CustomTheme customTheme(nullptr);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    BaseTheme::installImageProviders(view.engine(), &store);
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    view.setSource(QUrl(QStringLiteral("qrc:/VembrikGallery/PronChipPage.qml")));
    QVERIFY2(view.status() == QQuickView::Ready,
             qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QQuickItem *chip = findItem(view.rootObject(), QStringLiteral("chip"));
    QVERIFY(chip);
    // The x of this rectangle is the width of the chip's left border, and the check below applies
    // it to both ends.
    const QRectF grid = chip->property("grid").toRectF();
    // A missing property would read as an empty rectangle with x 0, and the check would then let
    // text run into the rounded ends.
    QVERIFY(grid.x() > 0);

    // Failures are gathered instead of stopping at the first, so one run lists every pronunciation
    // that does not fit.
    QStringList outside;
    int measured = 0;
    double tightest = 1e9; // the least room left at either end, design units
    QString tightestPron;
    // All 1000 text files must open. Only an item without a pronunciation is skipped.
    for (int idx = 0; idx < 1000; ++idx) {
        QFile file(course.filePath(ContentPaths::nagTextPath(idx)));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const StudyItem item = StudyTextRules::extractStudyItem(QString::fromUtf8(file.readAll()));
        if (item.pron.isEmpty())
            continue;
        chip->setProperty("text", item.pron);
        // Grabbing renders a new frame, so the picture shows the text set just above.
        const QImage shot = view.grabWindow();
        const qreal dpr = shot.devicePixelRatio();
        const QRectF box = chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height()));
        const QRect chipPixels(int(box.left() * dpr), int(box.top() * dpr), int(box.width() * dpr),
                               int(box.height() * dpr));
        // The text is charcoal; the chip and the page are light.
        QRect ink;
        // The whole screenshot is scanned, not just the chip, so that text spilling outside the
        // chip is caught too. Uniting one-pixel rectangles yields the bounding box of all dark
        // pixels.
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (qGray(shot.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        // No dark pixel at all means that the text was not drawn.
        QVERIFY2(!ink.isNull(), qPrintable(item.pron));
        ++measured;
        // A pixel's slack for the edge of a glyph's smoothing.
        const qreal scale = chipPixels.width() / chip->width();
        // With a border of 20 units and a scale of 2, side is 39. A chip covering columns 0 to 199
        // then allows ink in columns 39 to 160.
        const int side = int(grid.x() * scale) - 1;
        const QRect inner = chipPixels.adjusted(side, 1, -side, -1);
        // The smaller gap of the two ends, converted back to design units. It turns negative when
        // ink leaves the chip, and it feeds only the summary line, not the verdict.
        const double room =
            std::min(ink.left() - chipPixels.left(), chipPixels.right() - ink.right()) / scale;
        if (room < tightest) {
            tightest = room;
            tightestPron = item.pron;
        }
        if (!inner.contains(ink))
            outside << QStringLiteral("%1 %2 [%3]: ink %4..%5 x %6..%7, chip %8..%9 x %10..%11")
                           .arg(idx)
                           .arg(item.title, item.pron)
                           .arg(ink.left())
                           .arg(ink.right())
                           .arg(ink.top())
                           .arg(ink.bottom())
                           .arg(chipPixels.left())
                           .arg(chipPixels.right())
                           .arg(chipPixels.top())
                           .arg(chipPixels.bottom());
    }
    qInfo().noquote() << "pronunciations measured:" << measured
                      << "least room at an end:" << tightest << "units, at" << tightestPron;
    // Keeps the test from passing when no item had a pronunciation.
    QVERIFY(measured > 0);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
}

// Fonts and windows need a GUI application object, which the guiless main would not create.
QTEST_MAIN(GalleryTest)
#include "tst_gallery.moc"
