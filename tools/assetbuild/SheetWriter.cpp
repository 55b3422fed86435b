/*
 * Joins separately rendered PNG files into one sheet image and an XML list of where each picture
 * lies in it. write() sorts the pictures by name, loads and checks them, lets AtlasPacker place
 * them, paints the sheet and saves the PNG before the XML. isUpToDate() reads that XML back and
 * compares it with the wanted pictures, so the two methods must agree on attribute names and on
 * the slice format.
 */
#include "SheetWriter.h"

#include "AtlasPacker.h"
#include "SvgRasterizer.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QPainter>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// The slice as x,y,width,height in pixels, for example 10,10,100,100, or an empty string without a
// slice. The XML and the comparison in isUpToDate() share this format; changing it makes sliced
// sheets on disk look out of date.
QString sliceText(const SheetWriter::Picture &p)
{
    if (!p.hasSlice)
        return {};
    return QStringLiteral("%1,%2,%3,%4")
        .arg(p.slice.x())
        .arg(p.slice.y())
        .arg(p.slice.width())
        .arg(p.slice.height());
}

// Folds what isUpToDate() compares of a frame into one string, such as "button-up-skin 120x120
// 10,10,100,100". The position is left out because it is not known before packing.
QString frameKey(const QString &name, int w, int h, const QString &slice)
{
    return QStringLiteral("%1 %2x%3 %4").arg(name).arg(w).arg(h).arg(slice);
}

} // namespace

SheetWriter::SheetWriter(const QString &dir, const QString &baseName, double scale, int padding)
    : _dir(dir), _baseName(baseName), _scale(scale), _padding(padding)
{}

QString SheetWriter::pngPath() const
{
    return _dir + QLatin1Char('/') + _baseName + QStringLiteral(".png");
}

QString SheetWriter::xmlPath() const
{
    return _dir + QLatin1Char('/') + _baseName + QStringLiteral(".xml");
}

bool SheetWriter::isUpToDate(const QList<Picture> &pictures) const
{
    const QFileInfo png(pngPath());
    QFile xml(xmlPath());
    if (!png.exists() || !xml.open(QIODevice::ReadOnly))
        return false;
    for (const Picture &p : pictures) {
        // A picture drawn again after the sheet was saved means the sheet still holds its old
        // pixels.
        if (QFileInfo(p.pngPath).lastModified() > png.lastModified())
            return false;
    }
    QStringList expected;
    for (const Picture &p : pictures)
        expected << frameKey(p.name, p.size.width(), p.size.height(), sliceText(p));
    QStringList found;
    QXmlStreamReader reader(&xml);
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("TextureAtlas")) {
            if (reader.attributes().value(QLatin1String("scale")).toDouble() != _scale)
                return false;
            // No skipping here: the next call has to step into the root to reach the first
            // SubTexture.
            continue;
        }
        if (reader.name() == QLatin1String("SubTexture")) {
            const auto a = reader.attributes();
            found << frameKey(a.value(QLatin1String("name")).toString(),
                              a.value(QLatin1String("width")).toInt(),
                              a.value(QLatin1String("height")).toInt(),
                              a.value(QLatin1String("slice")).toString());
        }
        // Moves past the element's end. Otherwise the next readNextStartElement() would meet that
        // end, return false and stop the loop after one frame.
        reader.skipCurrentElement();
    }
    // Malformed XML also ends the loop, so the frames found so far prove nothing.
    if (reader.hasError())
        return false;
    // The XML is in the order write() sorted it, while the caller's list may have another, so only
    // the content is compared.
    expected.sort();
    found.sort();
    return expected == found;
}

bool SheetWriter::write(QList<Picture> pictures, QString *error)
{
    // Frames in name order, with numbers compared as numbers (loading_2 before loading_10).
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(pictures.begin(), pictures.end(), [&](const Picture &a, const Picture &b) {
        return collator.compare(a.name, b.name) < 0;
    });

    QList<AtlasPacker::Item> items;
    QList<QImage> images;
    for (const Picture &p : pictures) {
        QImage image(p.pngPath);
        // A file of another size than announced would not fit the frame that is packed from
        // p.size.
        if (image.isNull() || image.size() != p.size) {
            *error = QStringLiteral("cannot read the rendered picture %1").arg(p.pngPath);
            return false;
        }
        images << image;
        // Pictures, images and items grow in step. The loops below pair them with the packer's
        // frames by index alone.
        items << AtlasPacker::Item{p.name, p.size};
    }
    AtlasPacker packer(_padding);
    if (!packer.pack(items)) {
        *error = QStringLiteral("%1: %2").arg(_baseName, packer.error());
        return false;
    }
    _sheetSize = packer.sheetSize();

    QImage sheet(_sheetSize, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    // Copies pixels, alpha included, instead of blending them with the sheet, so a frame equals
    // its picture exactly.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < images.size(); ++i)
        painter.drawImage(packer.frames().at(i).topLeft(), images.at(i));
    painter.end();

    QDir().mkpath(_dir);
    if (!SvgRasterizer::writePng(sheet, pngPath(), QString(), error))
        return false;

    // QSaveFile replaces the old list only on commit(); the early returns leave it as it was.
    QSaveFile xml(xmlPath());
    if (!xml.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(xmlPath(), xml.errorString());
        return false;
    }
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("TextureAtlas"));
    w.writeAttribute(QStringLiteral("imagePath"), _baseName + QStringLiteral(".png"));
    w.writeAttribute(QStringLiteral("width"), QString::number(_sheetSize.width()));
    w.writeAttribute(QStringLiteral("height"), QString::number(_sheetSize.height()));
    w.writeAttribute(QStringLiteral("scale"), QString::number(_scale));
    for (int i = 0; i < pictures.size(); ++i) {
        const QRect r = packer.frames().at(i);
        w.writeEmptyElement(QStringLiteral("SubTexture"));
        w.writeAttribute(QStringLiteral("name"), pictures.at(i).name);
        w.writeAttribute(QStringLiteral("x"), QString::number(r.x()));
        w.writeAttribute(QStringLiteral("y"), QString::number(r.y()));
        w.writeAttribute(QStringLiteral("width"), QString::number(r.width()));
        w.writeAttribute(QStringLiteral("height"), QString::number(r.height()));
        // Frames without a slice get no attribute, which reads back as the empty text sliceText()
        // gives for them.
        if (pictures.at(i).hasSlice)
            w.writeAttribute(QStringLiteral("slice"), sliceText(pictures.at(i)));
    }
    w.writeEndElement();
    w.writeEndDocument();
    if (!xml.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(xmlPath(), xml.errorString());
        return false;
    }
    return true;
}
