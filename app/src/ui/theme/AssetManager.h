#pragma once

#include "theme/TextureAtlas.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

// The app's store of named pictures, picture sheets and sounds, loaded from
// folders under the install directory. Folders and files are queued first and
// loaded together; each queued entry keeps the scale factor that was current
// when it was queued (pictures are drawn at that many pixels a design unit).
class AssetManager : public QObject
{
    Q_OBJECT

public:
    // Pixels a design unit of the packaged pictures: the install folder's
    // picture folders hold them at 2, the same folders under LOW_DENSITY_DIR
    // at 1 for screens that show no more.
    static constexpr qreal PACKAGED_SCALE = 2;
    static constexpr qreal LOW_DENSITY_SCALE = 1;
    static inline const QString LOW_DENSITY_DIR = QStringLiteral("1x");

    // The packaged set a screen needs: up to one screen pixel a design unit
    // (window pixels / 640, times the device pixel ratio) the 1 px set, else
    // the 2 px set.
    static qreal packagedScaleFor(double windowWidth, double devicePixelRatio);

    // scaleFactor also picks the packaged set that pictureFolder() names.
    explicit AssetManager(const QString &baseDir, qreal scaleFactor = PACKAGED_SCALE,
                          QObject *parent = nullptr);
    ~AssetManager() override;

    // The folder of the running executable, where the packaged folders lie.
    static QString installDir();

    QString baseDir() const { return _baseDir; }
    qreal scaleFactor() const { return _scaleFactor; }
    void setScaleFactor(qreal factor) { _scaleFactor = factor; }
    // The packaged set this store reads, in pixels a design unit.
    qreal packagedScale() const { return _packagedScale; }
    // A packaged picture folder ("image", "atlascat", "atlas") of that set,
    // relative to the base folder.
    QString pictureFolder(const QString &folder) const;

    // Queues a folder (its files, not its subfolders) or one file, relative to
    // the base folder or absolute. Nothing loads until loadQueue().
    void enqueue(const QString &path);
    int numQueuedAssets() const { return _queue.size(); }
    bool isLoading() const { return _loading; }

    // Loads the queue, one file an event-loop turn, reporting progress from
    // 0 to 1; the last report is exactly 1. Files that cannot be read are
    // logged and skipped. The callback is dropped once context is gone.
    void loadQueue(std::function<void(double)> onProgress, QObject *context);

    // Decodes the given picture files (relative to the base folder) ahead of
    // the queue, one an event-loop turn so that animations keep running; when
    // the queue later indexes them their first request costs nothing. done
    // runs once all are decoded, unless context is gone.
    void warmUp(const QStringList &files, QObject *context, std::function<void()> done = {});
    bool isWarmingUp() const { return !_warmQueue.isEmpty(); }

    // A picture by name: a loaded picture file, else a frame of a loaded sheet.
    // Its device pixel ratio is its scale. Null when unknown.
    QImage getTexture(const QString &name) const;
    bool hasTexture(const QString &name) const;
    // A loaded picture file only, never a sheet frame.
    QImage getFolderTexture(const QString &name) const { return decodedPicture(name); }
    QStringList textureNames() const;
    void removeTexture(const QString &name);

    std::shared_ptr<const TextureAtlas> getTextureAtlas(const QString &name) const;
    QStringList textureAtlasNames() const;
    void removeTextureAtlas(const QString &name);

    // The file of a sound by name (file base name), empty when unknown.
    QUrl getSound(const QString &name) const;
    QStringList soundNames() const;

signals:
    void texturesChanged();

private:
    struct QueuedFile
    {
        QString path;
        qreal scale = 1;
    };

    void loadNext();
    void loadFile(const QueuedFile &file);
    // A folder with an index lists its pictures there: no need to open each.
    bool enqueueIndexedFolder(const QString &folder);
    void loadIndex(const QueuedFile &file);
    void warmNext();
    void finishSheets();

    QString _baseDir;
    qreal _scaleFactor;
    qreal _packagedScale;
    QList<QueuedFile> _queue;
    QList<QueuedFile> _loadingFiles;
    int _loaded = 0;
    bool _loading = false;
    std::function<void(double)> _onProgress;
    QPointer<QObject> _context;

    // A picture file is indexed when its queue loads and decoded on its first
    // request, so the start does not decode what the first screen never shows.
    struct PictureFile
    {
        QString path;
        qreal scale = 1;
    };
    QImage decodedPicture(const QString &name) const;
    QHash<QString, PictureFile> _pictureFiles;
    // Pictures decoded ahead of the queue, by absolute path, without scale.
    mutable QHash<QString, QImage> _warmed;
    QStringList _warmQueue;
    QPointer<QObject> _warmContext;
    std::function<void()> _warmDone;
    mutable QHash<QString, QImage> _textures;
    QHash<QString, std::shared_ptr<const TextureAtlas>> _atlases;
    QHash<QString, QUrl> _sounds;
    // Sheet lists waiting for all pictures of the queue: name, xml, scale.
    struct PendingSheet
    {
        QString name;
        QByteArray xml;
        qreal scale = 1;
    };
    QList<PendingSheet> _pendingSheets;
};
