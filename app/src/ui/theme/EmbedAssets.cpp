#include "theme/EmbedAssets.h"
#include "theme/ThemeLog.h"

#include <QHash>
#include <QLoggingCategory>
#include <memory>

QString EmbedAssets::resourcePath(const QString &key)
{
    if (key != BACKGROUND && key != LOGO_CENTER && key != LOGO_PLENDIX)
        return {};
    return QStringLiteral(":/embed/%1.png").arg(key);
}

const QImage *EmbedAssets::getTexture(const QString &key)
{
    static QHash<QString, std::shared_ptr<QImage>> textures;
    const auto it = textures.constFind(key);
    if (it != textures.constEnd())
        return it->get();
    const QString path = resourcePath(key);
    if (path.isEmpty())
        return nullptr;
    QImage image(path);
    if (image.isNull()) {
        qCWarning(lcAssets) << "embedded picture missing" << key << path;
        return nullptr;
    }
    image.setDevicePixelRatio(SCALE);
    auto texture = std::make_shared<QImage>(std::move(image));
    textures.insert(key, texture);
    return texture.get();
}
