/*
 * Keeps one image and answers the scene graph from it with a linearly filtered texture, a byte
 * count and a size.
 */
#include "theme/PictureTextureFactory.h"

#include <QQuickWindow>
#include <QSGTexture>
#include <cmath>

PictureTextureFactory::PictureTextureFactory(const QImage &image) : _image(image) {}

QSGTexture *PictureTextureFactory::createTexture(QQuickWindow *window) const
{
    QSGTexture *texture = window->createTextureFromImage(_image);
    if (texture)
        texture->setFiltering(QSGTexture::Linear);
    return texture;
}

int PictureTextureFactory::textureByteCount() const
{
    return int(_image.sizeInBytes());
}

QSize PictureTextureFactory::textureSize() const
{
    const qreal scale = _image.devicePixelRatio() > 0 ? _image.devicePixelRatio() : 1;
    // Rounded up so that a part of a unit still counts: 101 pixels at ratio 2 give 51 units.
    return QSize(int(std::ceil(_image.width() / scale)), int(std::ceil(_image.height() / scale)));
}
