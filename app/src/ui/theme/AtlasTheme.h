#pragma once

#include "theme/BaseTheme.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class AssetManager;
class TextureAtlas;

// The theme with its picture sheet: queues the sheet with the asset store,
// loads the store's whole queue and initialises once everything is in.
class AtlasTheme : public BaseTheme
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    static inline const QString ATLAS_NAME = QStringLiteral("atlas");
    // Sheet pictures the look is made of.
    static const QStringList &sheetPictures();
    // Folder pictures the look is made of.
    static const QStringList &folderPictures();

    AtlasTheme(const QString &assetsBasePath, AssetManager *assets, QObject *parent = nullptr);
    ~AtlasTheme() override;

    static QString withTrailingSlash(const QString &path);

    QString assetsBasePath() const { return _assetsBasePath; }
    std::shared_ptr<const TextureAtlas> atlas() const { return _atlas; }
    // Look pictures that the sheet or the folders lacked at initialisation.
    QStringList missingPictures() const { return _missingPictures; }

    // Releases the sheet and removes it from the asset store.
    void dispose();

protected:
    virtual void onAssetProgress(double progress);
    void initializeTextures() override;

private:
    QString _assetsBasePath;
    QPointer<AssetManager> _assets;
    std::shared_ptr<const TextureAtlas> _atlas;
    QStringList _missingPictures;
};
