#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// Packs rendered pictures into one sheet: <base>.png plus the frame list <base>.xml
// (TextureAtlas style, pixels of the sheet; `scale` says how many per design unit).
class SheetWriter
{
public:
    struct Picture
    {
        QString name;
        QString pngPath;
        QSize size;
        QRect slice; // nine-slice centre in pixels of the picture
        bool hasSlice = false;
    };

    SheetWriter(const QString &dir, const QString &baseName, double scale, int padding = 2);

    QString pngPath() const;
    QString xmlPath() const;

    // The sheet on disk lists exactly these pictures and is newer than all of them.
    bool isUpToDate(const QList<Picture> &pictures) const;
    bool write(QList<Picture> pictures, QString *error);

    QSize sheetSize() const { return _sheetSize; }

private:
    QString _dir;
    QString _baseName;
    double _scale;
    int _padding;
    QSize _sheetSize;
};
