#pragma once

#include <QImage>
#include <QQuickTextureFactory>

// A picture whose texture keeps every pixel while the scene sees its size in
// design units (pixels / scale), so pictures drawn at 2 px a unit stay sharp
// and nine-slice borders are given in design units.
class PictureTextureFactory : public QQuickTextureFactory
{
public:
    explicit PictureTextureFactory(const QImage &image);

    QSGTexture *createTexture(QQuickWindow *window) const override;
    int textureByteCount() const override;
    QSize textureSize() const override;
    QImage image() const override { return _image; }

private:
    QImage _image;
};
