/*
 * Draws an SVG into an image of a given pixel size, saves images as PNG and decides whether a
 * saved PNG can be kept. The link between the steps is the key: signature() makes it, writePng()
 * stores it as text in the PNG, and isUpToDate() reads it back. SheetWriter uses writePng() as
 * well, with an empty key.
 */
#include "SvgRasterizer.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cmath>

namespace {
// Bump when the rendering itself changes, so that every picture is drawn again.
const int RENDER_VERSION = 1;
} // namespace

// For example "v1 dot.svg 24x24". A change in one of these parts gives a new key, and with it a
// new drawing.
QString SvgRasterizer::signature(const QString &source, QSize pixels)
{
    return QStringLiteral("v%1 %2 %3x%4")
        .arg(RENDER_VERSION)
        .arg(source)
        .arg(pixels.width())
        .arg(pixels.height());
}

bool SvgRasterizer::isUpToDate(const QString &pngPath, const QString &svgPath, const QString &key)
{
    const QFileInfo png(pngPath);
    const QFileInfo svg(svgPath);
    // Equal times count as current. The times miss a changed size, which is why the key is checked
    // too.
    if (!png.exists() || png.lastModified() < svg.lastModified())
        return false;
    QImageReader reader(pngPath);
    return reader.text(KEY) == key;
}

QImage SvgRasterizer::render(const QString &svgPath, QSize pixels, QString *error, QString *warning)
{
    QSvgRenderer renderer;
    if (!renderer.load(svgPath) || !renderer.isValid()) {
        *error = QStringLiteral("not a valid SVG (cannot be parsed)");
        return {};
    }
    const QSizeF box = renderer.viewBoxF().size();
    if (box.isEmpty()) {
        *error = QStringLiteral("the SVG has no size (no viewBox, width or height)");
        return {};
    }
    // Warns when the ratios differ by more than 1%. A 100x50 viewBox (ratio 2, limit 0.02) drawn
    // at 200x101 is 0.0198 off and passes; at 100x51 it is 0.039 off and warns.
    if (warning && std::abs(box.width() / box.height() - double(pixels.width()) / pixels.height()) >
                       0.01 * box.width() / box.height())
        *warning = QStringLiteral("viewBox %1x%2 has another aspect ratio than %3x%4 px; drawn "
                                  "centred")
                       .arg(box.width())
                       .arg(box.height())
                       .arg(pixels.width())
                       .arg(pixels.height());
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);

    // Painting is done with premultiplied alpha, the format QPainter blends in; the result is
    // converted to plain ARGB32 at the end, the format SheetWriter paints its sheet in.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        *error =
            QStringLiteral("out of memory for %1x%2 px").arg(pixels.width()).arg(pixels.height());
        return {};
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool SvgRasterizer::writePng(const QImage &image, const QString &pngPath, const QString &key,
                             QString *error, int quality)
{
    QDir().mkpath(QFileInfo(pngPath).absolutePath());
    QSaveFile file(pngPath);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(pngPath, file.errorString());
        return false;
    }
    QImageWriter writer(&file, "png");
    writer.setQuality(quality);
    if (!key.isEmpty())
        writer.setText(KEY, key);
    // commit() runs only after a successful write. If the write fails, the temporary file is
    // dropped and an earlier PNG stays.
    if (!writer.write(image) || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(pngPath, writer.errorString());
        return false;
    }
    return true;
}
