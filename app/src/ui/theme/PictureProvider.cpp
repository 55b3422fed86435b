/*
 * Looks a picture up by name in one of three sources, fixed at construction, and hands it out as a
 * texture factory or as a plain image. Both request methods start from picture(), which returns a
 * null image when nothing matches. The texture path keeps the picture's device pixel ratio unless
 * a size is asked for, and reports sizes in design units; the image path reports them in pixels.
 */
#include "theme/PictureProvider.h"
#include "theme/ThemeLog.h"

#include "theme/AssetManager.h"
#include "theme/EmbedAssets.h"
#include "theme/PictureTextureFactory.h"

#include <QLoggingCategory>

namespace {

// A picture with an alpha channel but no transparent pixel: drawn opaque, it
// covers what lies beneath instead of being blended over it.
QImage opaqueIfSolid(const QImage &image)
{
    if (!image.hasAlphaChannel() || !PictureProvider::isSolid(image))
        return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

bool PictureProvider::isSolid(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return true;
    // Premultiplied or not, the alpha byte is the same.
    const QImage argb = image.format() == QImage::Format_ARGB32 ||
                                image.format() == QImage::Format_ARGB32_Premultiplied
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // One pixel with an alpha of 254 is enough to keep the whole picture blended.
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

PictureProvider::PictureProvider(Source source, AssetManager *assets)
    : QQuickImageProvider(QQuickImageProvider::Texture), _source(source), _assets(assets)
{}

QImage PictureProvider::picture(const QString &name) const
{
    switch (_source) {
    case Source::Embedded: {
        const QImage *image = EmbedAssets::getTexture(name);
        return image ? *image : QImage();
    }
    case Source::Atlas:
        // _assets is a QPointer, so it turns null once the manager is destroyed and the lookup
        // then finds nothing.
        if (_assets) {
            const auto names = _assets->textureAtlasNames();
            for (const QString &atlasName : names) {
                const auto atlas = _assets->getTextureAtlas(atlasName);
                // The first sheet holding the name ends the search, so a name present in two
                // sheets resolves by the order of textureAtlasNames().
                if (atlas && atlas->contains(name))
                    return atlas->texture(name);
            }
        }
        return {};
    case Source::Folders:
        return _assets ? _assets->getFolderTexture(name) : QImage();
    }
    return {};
}

QQuickTextureFactory *PictureProvider::requestTexture(const QString &id, QSize *size,
                                                      const QSize &requestedSize)
{
    QImage image = picture(id);
    if (image.isNull()) {
        qCWarning(lcTheme) << "no picture named" << id;
        return nullptr;
    }
    // A request with one side missing, such as 200x0, counts as empty and leaves the picture at
    // its own size.
    if (requestedSize.isValid() && !requestedSize.isEmpty()) {
        // An explicit source size asks for that many pixels.
        image = image.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // textureSize() divides by this ratio: a 100x60 request left at ratio 2 would be reported
        // as 50x30.
        image.setDevicePixelRatio(1);
        image = opaqueIfSolid(image);
    }
    auto *factory = new PictureTextureFactory(image);
    if (size)
        *size = factory->textureSize();
    return factory;
}

QImage PictureProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QImage image = picture(id);
    // Taken before scaling, so the caller learns the picture's own size in pixels even when it
    // asked for another.
    if (size)
        *size = image.size();
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        image = image.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
