/*
 * Loads the embedded splash pictures from the resource set that matches the current scale and
 * caches them for the life of the process. The scale is shared state, so setScale() has to come
 * before the requests it should affect.
 */
#include "theme/EmbedAssets.h"
#include "theme/ThemeLog.h"

#include "theme/AssetManager.h"

#include <QHash>
#include <QLoggingCategory>
#include <memory>

namespace {
qreal currentScale = AssetManager::PACKAGED_SCALE;
} // namespace

qreal EmbedAssets::scale()
{
    return currentScale;
}

void EmbedAssets::setScale(qreal packagedScale)
{
    // Snaps to one of the two sets, so the exact comparison in resourcePath() holds: 1.5 becomes
    // 2, and 0.5 becomes 1.
    currentScale = packagedScale <= AssetManager::LOW_DENSITY_SCALE
                       ? AssetManager::LOW_DENSITY_SCALE
                       : AssetManager::PACKAGED_SCALE;
}

QString EmbedAssets::resourcePath(const QString &key)
{
    return resourcePath(key, currentScale);
}

QString EmbedAssets::resourcePath(const QString &key, qreal packagedScale)
{
    if (key != BACKGROUND && key != LOGO_CENTER && key != LOGO_PLENDIX)
        return {};
    if (packagedScale == AssetManager::LOW_DENSITY_SCALE)
        return QStringLiteral(":/%1/embed/%2.png").arg(AssetManager::LOW_DENSITY_DIR, key);
    return QStringLiteral(":/embed/%1.png").arg(key);
}

const QImage *EmbedAssets::getTexture(const QString &key)
{
    // By resource path: a picture handed out stays valid when the set changes.
    static QHash<QString, std::shared_ptr<QImage>> textures;
    const QString path = resourcePath(key);
    if (path.isEmpty())
        return nullptr;
    const auto it = textures.constFind(path);
    if (it != textures.constEnd())
        return it->get();
    QImage image(path);
    if (image.isNull()) {
        qCWarning(lcAssets) << "embedded picture missing" << key << path;
        // Failures are not cached, so each later request tries the file and warns again.
        return nullptr;
    }
    // Makes both sets the same size in design units: 200 pixels at scale 2 and 100 at scale 1 both
    // measure 100.
    image.setDevicePixelRatio(currentScale);
    auto texture = std::make_shared<QImage>(std::move(image));
    textures.insert(path, texture);
    return texture.get();
}
