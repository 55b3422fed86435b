/*
 * Lays pictures out in rows on a single sheet. pack() checks the sizes, sorts the pictures tallest
 * first and has shelfPack lay them out at a series of widths, keeping the result with the smallest
 * area. Sorting touches only a list of indexes, so the frames stay in the caller's order. The
 * results are valid until the next pack(), which resets them first.
 */
#include "AtlasPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

AtlasPacker::AtlasPacker(int padding, int maxSide) : _padding(padding), _maxSide(maxSide) {}

// Fills frames and returns the height needed, bottom padding included; it doesn't check that
// height against the limit.
int AtlasPacker::shelfPack(const QList<Item> &items, const QList<int> &order, int width,
                           QList<QRect> &frames) const
{
    frames = QList<QRect>(items.size());
    int x = _padding;
    int y = _padding;
    int shelfHeight = 0;
    for (int i : order) {
        const QSize s = items.at(i).size;
        // A picture opens a new shelf if it and its right gap would pass the width. With padding 2
        // and width 100, widths 40 and 40 leave x at 86, and a third of 30 would need 118, so it
        // moves down. The first test keeps a shelf from being left empty.
        if (x > _padding && x + s.width() + _padding > width) {
            y += shelfHeight + _padding;
            x = _padding;
            shelfHeight = 0;
        }
        frames[i] = QRect(QPoint(x, y), s);
        x += s.width() + _padding;
        shelfHeight = std::max(shelfHeight, s.height());
    }
    return y + shelfHeight + _padding;
}

bool AtlasPacker::pack(const QList<Item> &items)
{
    _frames.clear();
    _sheetSize = QSize();
    _error.clear();
    if (items.isEmpty()) {
        // No pictures still gives a valid 1x1 sheet instead of an error.
        _sheetSize = QSize(1, 1);
        return true;
    }

    qint64 area = 0;
    int widest = 0;
    for (const Item &item : items) {
        if (item.size.isEmpty() || item.size.width() + 2 * _padding > _maxSide ||
            item.size.height() + 2 * _padding > _maxSide) {
            _error = QStringLiteral("picture %1 (%2x%3 px) does not fit a sheet of %4 px")
                         .arg(item.name)
                         .arg(item.size.width())
                         .arg(item.size.height())
                         .arg(_maxSide);
            return false;
        }
        // Counts each picture with one gap to the right and one below, in 64 bits so that the sum
        // can't overflow an int.
        area += qint64(item.size.width() + _padding) * (item.size.height() + _padding);
        widest = std::max(widest, item.size.width());
    }

    QList<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    // Similar heights end up on the same shelf, which wastes less space. The stable sort keeps
    // equal sizes in their given order, so the same input gives the same layout.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QSize sa = items.at(a).size, sb = items.at(b).size;
        if (sa.height() != sb.height())
            return sa.height() > sb.height();
        return sa.width() > sb.width();
    });

    const int minWidth = widest + 2 * _padding;
    const double side = std::sqrt(double(area));
    qint64 bestArea = -1;
    for (double f = 0.7; f <= 2.05; f += 0.05) {
        // Never narrower than the widest picture with its two gaps. The size check above ensures
        // minWidth is at most _maxSide, which std::clamp requires.
        const int width = std::clamp(int(side * f) + 2 * _padding, minWidth, _maxSide);
        QList<QRect> frames;
        const int height = shelfPack(items, order, width, frames);
        // Trim the width to what the shelves use.
        int used = 0;
        // QRect::right() is the last pixel inside the rectangle, hence the +1.
        for (const QRect &r : frames)
            used = std::max(used, r.right() + 1);
        const int sheetWidth = used + _padding;
        const qint64 sheetArea = qint64(sheetWidth) * height;
        if (height > _maxSide)
            continue;
        // Strictly smaller, so on a tie the earlier candidate stays.
        if (bestArea < 0 || sheetArea < bestArea) {
            bestArea = sheetArea;
            _frames = frames;
            _sheetSize = QSize(sheetWidth, height);
        }
    }
    if (bestArea < 0) {
        _error = QStringLiteral("%1 pictures do not fit one sheet of %2 x %2 px")
                     .arg(items.size())
                     .arg(_maxSide);
        return false;
    }
    return true;
}
