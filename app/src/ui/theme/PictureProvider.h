#pragma once

#include <QPointer>
#include <QQuickImageProvider>

class AssetManager;

// Serves pictures by name to QML: frames of the loaded picture sheets, the
// pictures of the asset folders, or the embedded splash pictures. Sizes are
// design units. An unknown name is logged and fails to load.
class PictureProvider : public QQuickImageProvider
{
public:
    enum class Source { Atlas, Folders, Embedded };

    PictureProvider(Source source, AssetManager *assets);

    QQuickTextureFactory *requestTexture(const QString &id, QSize *size,
                                         const QSize &requestedSize) override;
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The picture behind a name, with its scale as device pixel ratio.
    QImage picture(const QString &name) const;

    // Whether no pixel of the picture shows through what lies beneath it.
    static bool isSolid(const QImage &image);

private:
    Source _source;
    QPointer<AssetManager> _assets;
};
