/*
 * Loads a picture sheet through the asset store and finishes the theme's set-up once the store's
 * whole queue is in. The constructor queues the sheet's two files and starts the load.
 * onAssetProgress() waits for the report of 1, takes the sheet from the store and only then runs
 * the base class's initialisation, which calls back into initializeTextures() to note missing
 * pictures. dispose(), also run by the destructor, takes the sheet out of the store again.
 */
#include "theme/AtlasTheme.h"
#include "theme/ThemeLog.h"

#include "theme/AssetManager.h"

#include <QLoggingCategory>

const QStringList &AtlasTheme::sheetPictures()
{
    static const QStringList names = {
        QStringLiteral("StListBg"),
        QStringLiteral("button-up-skin"),
        QStringLiteral("button-down-skin"),
        QStringLiteral("btnToggleSmode"),
        QStringLiteral("btnToggleSmodeGray"),
        QStringLiteral("bgToggleSmode"),
        QStringLiteral("bgToggleSmodeGray"),
        QStringLiteral("sliderPoint"),
        QStringLiteral("sliderPointDown"),
        QStringLiteral("sliderGauge"),
        QStringLiteral("dot_n"),
        QStringLiteral("dot_s"),
        QStringLiteral("bgHeader"),
        QStringLiteral("btnBack"),
        QStringLiteral("btnBack2_n"),
    };
    return names;
}

const QStringList &AtlasTheme::folderPictures()
{
    static const QStringList names = {QStringLiteral("bgBtnWord"), QStringLiteral("smallCheck")};
    return names;
}

AtlasTheme::AtlasTheme(const QString &assetsBasePath, AssetManager *assets, QObject *parent)
    : BaseTheme(parent), _assetsBasePath(withTrailingSlash(assetsBasePath)), _assets(assets)
{
    // The sheet states its own pixel density; queue it at 1 and leave the
    // store's factor as it was for whatever is queued later.
    const qreal ownScale = assets->scaleFactor();
    assets->setScaleFactor(1);
    assets->enqueue(_assetsBasePath + ATLAS_NAME + QStringLiteral(".xml"));
    assets->enqueue(_assetsBasePath + ATLAS_NAME + QStringLiteral(".png"));
    assets->setScaleFactor(ownScale);
    // Passing this as the context as well lets the store drop the callback if the theme is deleted
    // while files are still loading.
    assets->loadQueue([this](double progress) { onAssetProgress(progress); }, this);
}

AtlasTheme::~AtlasTheme()
{
    dispose();
}

QString AtlasTheme::withTrailingSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

void AtlasTheme::onAssetProgress(double progress)
{
    // Reports below 1 are ignored, and a further report of 1 after completion does not initialise
    // the theme again.
    if (progress < 1 || isComplete())
        return;
    // The sheet has to be fetched before initialize(), because initializeTextures() looks names up
    // in _atlas.
    if (_assets)
        _atlas = _assets->getTextureAtlas(ATLAS_NAME);
    // A missing sheet is not fatal: the theme still completes, with all fifteen sheet names in
    // missingPictures().
    if (!_atlas)
        qCWarning(lcTheme) << "picture sheet" << ATLAS_NAME << "did not load from"
                           << _assetsBasePath;
    initialize();
    markComplete();
}

void AtlasTheme::initializeTextures()
{
    BaseTheme::initializeTextures();
    // Cleared first so that a repeated initialize() does not list a name twice.
    _missingPictures.clear();
    for (const QString &name : sheetPictures()) {
        if (!_atlas || !_atlas->contains(name))
            _missingPictures.append(name);
    }
    // getFolderTexture() is asked rather than getTexture(), so a sheet frame of the same name does
    // not hide a missing file.
    for (const QString &name : folderPictures()) {
        if (!_assets || _assets->getFolderTexture(name).isNull())
            _missingPictures.append(name);
    }
    if (!_missingPictures.isEmpty())
        qCWarning(lcTheme) << "look pictures missing:" << _missingPictures.join(u", ");
}

void AtlasTheme::dispose()
{
    // Gives up this theme's share only; a caller still holding the pointer from atlas() keeps the
    // sheet alive.
    _atlas.reset();
    // The store may be deleted before the theme; the QPointer is then null and there is nothing to
    // remove.
    if (_assets) {
        _assets->removeTextureAtlas(ATLAS_NAME);
        _assets->removeTexture(ATLAS_NAME);
    }
}
