/*
 * Draws a grid of labelled thumbnails into one image and saves it as a PNG. Pictures are loaded
 * and shrunk on several threads first; a single painter then draws the cells in list order. A
 * picture that can't be read doesn't stop the page: its cell stays a bare checkerboard marked as
 * missing.
 */
#include "ContactSheet.h"

#include "SvgRasterizer.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <QtConcurrent>

#include <algorithm>

namespace {
const int THUMB = 180;
const int CELL_W = 220;
// The 64 pixels beyond the thumbnail hold the 8-pixel top margin and both text lines, the lower of
// which ends at 232 of 244.
const int CELL_H = THUMB + 64;
const int COLUMNS = 8;
} // namespace

bool ContactSheet::write(const QList<Picture> &pictures, const QString &fontFamily,
                         const QString &path, QString *error)
{
    // Short lists get a narrower page, and an empty one still gets a single blank cell so the
    // image has a valid size. Twenty pictures give 8 columns and (20 + 7) / 8 = 3 rows.
    const int columns = std::max(1, std::min(COLUMNS, int(pictures.size())));
    const int rows = std::max(1, int((pictures.size() + columns - 1) / columns));
    QImage sheet(columns * CELL_W, rows * CELL_H, QImage::Format_RGB32);
    sheet.fill(QColor(250, 250, 250));

    QPainter p(&sheet);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                     QPainter::TextAntialiasing);
    QFont nameFont(fontFamily);
    nameFont.setPixelSize(15);
    QFont noteFont(fontFamily);
    noteFont.setPixelSize(12);

    // Reading and scaling the pictures is most of the work: in parallel.
    struct Thumb
    {
        QImage image;
        // The size before shrinking, which is what the caption reports.
        QSize size;
    };
    // blockingMapped returns results in input order, so thumbs[i] belongs to pictures[i].
    const QList<Thumb> thumbs =
        QtConcurrent::blockingMapped(pictures, [](const Picture &pic) -> Thumb {
            const QImage image(pic.pngPath);
            if (image.isNull())
                return {};
            // Small pictures are shown at their own size, never enlarged.
            if (image.width() <= THUMB && image.height() <= THUMB)
                return {image, image.size()};
            return {image.scaled(THUMB, THUMB, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                    image.size()};
        });

    for (int i = 0; i < pictures.size(); ++i) {
        const Picture &pic = pictures.at(i);
        const QPoint cell((i % columns) * CELL_W, (i / columns) * CELL_H);
        const QRect box(cell + QPoint((CELL_W - THUMB) / 2, 8), QSize(THUMB, THUMB));

        // Checkerboard so that white and transparent art both show.
        for (int y = 0; y < THUMB; y += 10)
            for (int x = 0; x < THUMB; x += 10)
                p.fillRect(box.x() + x, box.y() + y, 10, 10,
                           ((x + y) / 10) % 2 ? QColor(204, 204, 204) : QColor(255, 255, 255));

        const Thumb &thumb = thumbs.at(i);
        if (!thumb.image.isNull()) {
            const QSize s = thumb.image.size();
            // For an even-sized box center() falls one pixel short of the middle: a 180-pixel box
            // gives an offset of 89. The added point corrects this, so a 180-pixel thumbnail
            // starts exactly at the box's edge.
            p.drawImage(box.center() - QPoint(s.width() / 2, s.height() / 2) + QPoint(1, 1),
                        thumb.image);
        }
        p.setPen(QColor(160, 160, 160));
        // drawRect's outline reaches one pixel past the rectangle's width and height, so the
        // rectangle is made one smaller to match the box.
        p.drawRect(box.adjusted(0, 0, -1, -1));

        p.setPen(Qt::black);
        p.setFont(nameFont);
        const QRect nameRect(cell.x() + 4, box.bottom() + 4, CELL_W - 8, 22);
        p.drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop,
                   QFontMetrics(nameFont).elidedText(pic.name, Qt::ElideMiddle, nameRect.width()));
        p.setPen(QColor(96, 96, 96));
        p.setFont(noteFont);
        const QString note = thumb.image.isNull() ? QStringLiteral("%1 (missing)").arg(pic.group)
                                                  : QStringLiteral("%1 · %2×%3 px")
                                                        .arg(pic.group)
                                                        .arg(thumb.size.width())
                                                        .arg(thumb.size.height());
        p.drawText(QRect(cell.x() + 4, nameRect.bottom() + 2, CELL_W - 8, 18),
                   Qt::AlignHCenter | Qt::AlignTop, note);
    }
    // Painting has to be finished before the image is saved.
    p.end();
    return SvgRasterizer::writePng(sheet, path, QString(), error);
}
