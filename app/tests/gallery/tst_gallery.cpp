// Renders the gallery page offscreen with the built pictures and fonts, and
// keeps the screenshot (and the art's contact sheet) as build artifacts.
#include "theme/AssetManager.h"
#include "theme/AtlasTheme.h"
#include "theme/CustomTheme.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(VembrikPlugin)

namespace {

int inkPixels(const QImage &image, const QRect &rect, const QColor &background)
{
    int count = 0;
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

class GalleryTest : public QObject
{
    Q_OBJECT

private slots:
    void rendersGallery();
};

void GalleryTest::rendersGallery()
{
    BaseTheme::registerFonts();
    AssetManager store(QStringLiteral(VEMBRIK_ASSETS_DIR));
    store.enqueue("image");
    store.enqueue("atlascat");
    store.enqueue("sound");
    AtlasTheme theme("atlas", &store);
    QSignalSpy completed(&theme, &BaseTheme::complete);
    QVERIFY(completed.wait(20000));
    QVERIFY2(theme.missingPictures().isEmpty(), qPrintable(theme.missingPictures().join(", ")));
    CustomTheme customTheme(nullptr);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    BaseTheme::installImageProviders(view.engine(), &store);
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    view.setColor(theme.stageColor());
    view.setSource(QUrl(QStringLiteral("qrc:/VembrikGallery/GalleryPage.qml")));
    QVERIFY2(view.status() == QQuickView::Ready,
             qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // Every picture on the page loaded: a missing name would leave a hole.
    int pictures = 0;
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
        QTRY_VERIFY2(item->property("status").toInt() == 1, qPrintable(source.toString()));
    }
    QVERIFY(pictures > 20);
    QTest::qWait(300); // toggles and slider settle

    const QImage shot = view.grabWindow();
    QVERIFY(!shot.isNull());
    QDir().mkpath(QStringLiteral(VEMBRIK_ARTIFACTS_DIR));
    const QString out = QStringLiteral(VEMBRIK_ARTIFACTS_DIR "/gallery.png");
    QVERIFY(shot.save(out));
    const QString sheet = QStringLiteral(VEMBRIK_ASSETS_DIR "/contact-sheet.png");
    if (QFileInfo::exists(sheet)) {
        QFile::remove(QStringLiteral(VEMBRIK_ARTIFACTS_DIR "/contact-sheet.png"));
        QVERIFY(QFile::copy(sheet, QStringLiteral(VEMBRIK_ARTIFACTS_DIR "/contact-sheet.png")));
    }

    // Not blank: many pixels differ from the stage colour.
    QVERIFY(inkPixels(shot, shot.rect(), theme.stageColor()) > shot.width() * shot.height() / 20);

    // A styled Korean label draws glyphs inside its own box.
    QQuickItem *korean = findItem(view.rootObject(), QStringLiteral("koreanSample"));
    QVERIFY(korean);
    QCOMPARE(korean->property("font").value<QFont>().pixelSize(), 44);
    const qreal dpr = shot.devicePixelRatio();
    const QRectF box = korean->mapRectToScene(korean->boundingRect());
    const QRect pixels(QPoint(int(box.left() * dpr), int(box.top() * dpr)),
                       QSize(int(box.width() * dpr), int(box.height() * dpr)));
    QVERIFY(pixels.width() > 40 && pixels.height() > 20);
    QVERIFY2(inkPixels(shot, pixels, theme.stageColor()) > 200, qPrintable(out));
}

QTEST_MAIN(GalleryTest)
#include "tst_gallery.moc"
