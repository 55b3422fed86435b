#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// Places pictures on one sheet by shelves (rows of pictures sorted by height), trying
// several sheet widths and keeping the smallest sheet. Pictures keep a gap of `padding`
// pixels to each other and to the sheet's edges so that filtering never bleeds.
class AtlasPacker
{
public:
    struct Item
    {
        QString name;
        QSize size;
    };

    explicit AtlasPacker(int padding = 2, int maxSide = 4096);

    // Returns false (with error()) when a picture or the sheet would exceed maxSide.
    bool pack(const QList<Item> &items);

    QSize sheetSize() const { return _sheetSize; }
    // Same order as the items given to pack().
    const QList<QRect> &frames() const { return _frames; }
    QString error() const { return _error; }

private:
    int shelfPack(const QList<Item> &items, const QList<int> &order, int width,
                  QList<QRect> &frames) const;

    int _padding;
    int _maxSide;
    QSize _sheetSize;
    QList<QRect> _frames;
    QString _error;
};
