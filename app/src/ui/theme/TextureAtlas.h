#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <QStringList>

// A picture sheet: one image and the named frames cut from it
// (TextureAtlas XML: <TextureAtlas imagePath scale><SubTexture name x y width height/>).
// Frames come out with the sheet's scale as device pixel ratio, so a frame's
// deviceIndependentSize() is its size in design units.
class TextureAtlas
{
public:
    // No sheet is larger; a frame reaching past it is refused.
    static constexpr qint64 MAX_EXTENT = 1 << 16;

    TextureAtlas() = default;

    // Reads the frame list. The scale attribute of the list wins over
    // defaultScale, which serves lists that do not state one.
    bool parse(const QByteArray &xml, qreal defaultScale, QString *error = nullptr);
    void setImage(const QImage &image) { _image = image; }

    const QImage &image() const { return _image; }
    QString imagePath() const { return _imagePath; }
    qreal scale() const { return _scale; }

    bool contains(const QString &name) const { return _frames.contains(name); }
    QRect frame(const QString &name) const { return _frames.value(name); }
    QStringList names() const;
    // The frame as a picture of its own; a null image for an unknown name or a
    // frame that lies outside the sheet.
    QImage texture(const QString &name) const;

private:
    QImage _image;
    QString _imagePath;
    qreal _scale = 1;
    QHash<QString, QRect> _frames;
};
