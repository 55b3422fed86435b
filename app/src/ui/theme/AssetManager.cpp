/*
 * Finds packaged pictures, sprite sheets and sounds and serves them by base name. Paths are queued
 * first; loading then takes one file per event loop turn, so the interface keeps running, and
 * records a picture's path without decoding it. Sheet lists are held back until the whole queue is
 * read, since their pictures may come later in it. A picture is decoded on its first lookup and
 * cached, unless the separate warm-up queue has already decoded it, in which case that copy is
 * taken over.
 */
#include "theme/AssetManager.h"
#include "DesignSpace.h"
#include "theme/ThemeLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QTimer>
#include <QXmlStreamReader>
#include <algorithm>

namespace {

// Expects a suffix already in lower case, as the callers pass it.
bool isPicture(const QString &suffix)
{
    return suffix == u"png" || suffix == u"jpg" || suffix == u"jpeg" || suffix == u"webp";
}

bool isSound(const QString &suffix)
{
    return suffix == u"mp3" || suffix == u"wav" || suffix == u"ogg" || suffix == u"m4a";
}

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// The given scale is kept as the density of queued files, while the packaged scale is snapped to
// one of the two picture sets and only decides the folder.
AssetManager::AssetManager(const QString &baseDir, qreal scaleFactor, QObject *parent)
    : QObject(parent)
    , _baseDir(baseDir)
    , _scaleFactor(scaleFactor)
    , _packagedScale(scaleFactor <= LOW_DENSITY_SCALE ? LOW_DENSITY_SCALE : PACKAGED_SCALE)
{}

// Picks the set from the physical pixels that one design unit covers. A window half as wide as the
// design space gives 1 pixel a unit at a device ratio of 2, and 1.5 at a ratio of 3. A value on
// the limit still takes the low-density set; a ratio of zero or less counts as 1.
qreal AssetManager::packagedScaleFor(double windowWidth, double devicePixelRatio)
{
    const double pixelsPerUnit =
        windowWidth / DesignSpace::UNITS_WIDE * (devicePixelRatio > 0 ? devicePixelRatio : 1);
    return pixelsPerUnit <= LOW_DENSITY_SCALE ? LOW_DENSITY_SCALE : PACKAGED_SCALE;
}

// The result stays relative; enqueue() and warmUp() resolve it against the base folder.
QString AssetManager::pictureFolder(const QString &folder) const
{
    return _packagedScale == LOW_DENSITY_SCALE ? LOW_DENSITY_DIR + QLatin1Char('/') + folder
                                               : folder;
}

AssetManager::~AssetManager() = default;

QString AssetManager::installDir()
{
    return QCoreApplication::applicationDirPath();
}

// Takes a file or a folder, relative to the base folder unless absolute. Folders are not searched
// recursively. Files go in by name, which matters because assets are keyed by base name and the
// later one wins: of a.jpg and a.png, a.png is kept.
void AssetManager::enqueue(const QString &path)
{
    const QString full = QDir::isAbsolutePath(path) ? path : QDir(_baseDir).filePath(path);
    const QFileInfo info(full);
    if (info.isDir()) {
        if (enqueueIndexedFolder(full))
            return;
        const auto files = QDir(full).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo &file : files)
            _queue.append({file.filePath(), _scaleFactor});
        if (files.isEmpty())
            qCWarning(lcAssets) << "empty asset folder" << full;
        return;
    }
    // A missing file is kept in the queue so that loading reports it.
    _queue.append({full, _scaleFactor});
}

// Returns true whenever an index exists, so enqueue() does not list the folder as well. A picture
// that lies in the folder but is absent from the index is therefore not registered.
bool AssetManager::enqueueIndexedFolder(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists(QStringLiteral("index.xml")))
        return false;
    // The index stands for the pictures; other files (sounds, sheet lists)
    // are queued as usual.
    _queue.append({dir.filePath(QStringLiteral("index.xml")), _scaleFactor});
    const auto files = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        if (!isPicture(file.suffix().toLower()) && file.fileName() != u"index.xml")
            _queue.append({file.filePath(), _scaleFactor});
    }
    return true;
}

void AssetManager::loadIndex(const QueuedFile &file)
{
    QFile xml(file.path);
    if (!xml.open(QIODevice::ReadOnly)) {
        qCWarning(lcAssets) << "unreadable folder index" << file.path;
        return;
    }
    const QDir dir = QFileInfo(file.path).dir();
    QXmlStreamReader reader(&xml);
    int pictures = 0;
    while (reader.readNextStartElement()) {
        // Going on without a skip steps into the root element, so the next read returns its first
        // child. Other elements are skipped with all they contain.
        if (reader.name() == u"Pictures")
            continue;
        if (reader.name() == u"Picture") {
            const QString name = reader.attributes().value(QLatin1String("name")).toString();
            const QString fileName = reader.attributes().value(QLatin1String("file")).toString();
            // Only plain names inside the folder: the index must not point elsewhere.
            if (!name.isEmpty() && !fileName.isEmpty() && !fileName.contains(u'/') &&
                !fileName.contains(u'\\') && fileName != u".." &&
                isPicture(QFileInfo(fileName).suffix().toLower())) {
                // Drops an earlier decoded picture of this name, or lookups would go on returning
                // it instead of the new file.
                _textures.remove(name);
                _pictureFiles.insert(name, {dir.filePath(fileName), file.scale});
                ++pictures;
            }
        }
        reader.skipCurrentElement();
    }
    // Entries read before the error stay registered.
    if (reader.hasError())
        qCWarning(lcAssets) << "folder index" << file.path << reader.errorString();
    qCDebug(lcAssets) << "folder index" << file.path << pictures << "pictures";
}

void AssetManager::warmUp(const QStringList &files, QObject *context, std::function<void()> done)
{
    // Taken before the append: a queue with entries already has a turn scheduled, and a second
    // timer would run two chains at once. A call made meanwhile joins that queue, and its context
    // and callback replace the earlier ones.
    const bool idle = _warmQueue.isEmpty();
    for (const QString &file : files)
        _warmQueue.append(QDir::isAbsolutePath(file) ? file : QDir(_baseDir).filePath(file));
    _warmContext = context;
    _warmDone = std::move(done);
    if (idle)
        QTimer::singleShot(0, this, &AssetManager::warmNext);
}

void AssetManager::warmNext()
{
    if (_warmQueue.isEmpty())
        return;
    const QString path = _warmQueue.takeFirst();
    if (!_warmed.contains(path)) {
        QImageReader reader(path);
        const QImage image = reader.read();
        // Only a debug note, since decodedPicture() tries the file again and warns if the picture
        // is really wanted.
        if (image.isNull())
            qCDebug(lcAssets) << "not warmed" << path << reader.errorString();
        else
            _warmed.insert(path, image);
    }
    if (!_warmQueue.isEmpty()) {
        QTimer::singleShot(0, this, &AssetManager::warmNext);
        return;
    }
    // Moved out before the call, so that the callback can start another warm-up with a callback of
    // its own.
    auto done = std::move(_warmDone);
    _warmDone = nullptr;
    if (done && _warmContext)
        done();
}

// Takes the queue as it stands; files queued during the load wait for the next call. The first
// file is read on a later turn, so no progress is reported before this returns.
void AssetManager::loadQueue(std::function<void(double)> onProgress, QObject *context)
{
    if (_loading) {
        qCWarning(lcAssets) << "loadQueue while loading; request ignored";
        return;
    }
    _loading = true;
    _onProgress = std::move(onProgress);
    _context = context;
    _loadingFiles = std::move(_queue);
    _queue.clear();
    _loaded = 0;
    QTimer::singleShot(0, this, &AssetManager::loadNext);
}

void AssetManager::loadNext()
{
    if (_loaded < _loadingFiles.size())
        loadFile(_loadingFiles.at(_loaded++));
    const bool done = _loaded >= _loadingFiles.size();
    if (done) {
        // Sheets are finished and the loading flag cleared before the last report, so a callback
        // that sees 1 can use the atlases or start a new load.
        finishSheets();
        _loading = false;
        _loadingFiles.clear();
        emit texturesChanged();
    }
    const double progress =
        done ? 1.0 : double(_loaded) / double(std::max<qsizetype>(1, _loadingFiles.size()));
    // Copy: the callback may queue and load again.
    auto callback = _onProgress;
    // A context that is gone silences the reports, but the load itself runs to its end.
    const bool contextAlive = !_context.isNull();
    // Cleared before the call: a callback that starts a new load stores a new function here, which
    // clearing afterwards would wipe out.
    if (done)
        _onProgress = nullptr;
    if (callback && contextAlive)
        callback(progress);
    if (!done)
        QTimer::singleShot(0, this, &AssetManager::loadNext);
}

// Sorts one file by its suffix into pictures, lists or sounds. The key is the name without its
// last suffix, so a.b.png becomes a.b.
void AssetManager::loadFile(const QueuedFile &file)
{
    const QFileInfo info(file.path);
    const QString suffix = info.suffix().toLower();
    const QString name = info.completeBaseName();
    if (!info.isFile()) {
        qCWarning(lcAssets) << "missing asset" << file.path;
        return;
    }
    if (isPicture(suffix)) {
        QImageReader reader(file.path);
        // Checks that a reader accepts the file without decoding all of it; damage further in
        // shows up at the first lookup.
        if (!reader.canRead()) {
            qCWarning(lcAssets) << "unreadable picture" << file.path << reader.errorString();
            return;
        }
        _textures.remove(name);
        _pictureFiles.insert(name, {file.path, file.scale});
    } else if (suffix == u"xml" && name == u"index") {
        // A picture folder's own list of names and sizes, not a sheet.
        loadIndex(file);
    } else if (suffix == u"xml") {
        QFile xml(file.path);
        if (!xml.open(QIODevice::ReadOnly)) {
            qCWarning(lcAssets) << "unreadable sheet list" << file.path;
            return;
        }
        _pendingSheets.append({name, xml.readAll(), file.scale});
    } else if (isSound(suffix)) {
        _sounds.insert(name, QUrl::fromLocalFile(info.absoluteFilePath()));
    } else {
        qCDebug(lcAssets) << "ignored asset" << file.path;
    }
}

void AssetManager::finishSheets()
{
    for (const PendingSheet &pending : std::as_const(_pendingSheets)) {
        auto atlas = std::make_shared<TextureAtlas>();
        QString error;
        if (!atlas->parse(pending.xml, pending.scale, &error)) {
            // Other lists (a folder's index) are not sheets.
            qCDebug(lcAssets) << "not a sheet list" << pending.name << error;
            continue;
        }
        const QString imageName = QFileInfo(atlas->imagePath()).completeBaseName();
        // A list that names no picture falls back on the picture that shares its own name.
        const QImage image = decodedPicture(imageName.isEmpty() ? pending.name : imageName);
        if (image.isNull()) {
            qCWarning(lcAssets) << "sheet without its picture" << pending.name << imageName;
            continue;
        }
        atlas->setImage(image);
        // Replaces an atlas of the same name; whoever holds the old shared pointer keeps a working
        // atlas.
        _atlases.insert(pending.name, atlas);
    }
    _pendingSheets.clear();
}

// Looks in the cache, then among the warmed pictures, then on disk. It is const but fills the
// cache and empties the warm store as it goes. A failed read is not remembered, so each later
// lookup tries again.
QImage AssetManager::decodedPicture(const QString &name) const
{
    const auto cached = _textures.constFind(name);
    if (cached != _textures.constEnd())
        return *cached;
    const auto file = _pictureFiles.constFind(name);
    if (file == _pictureFiles.constEnd())
        return {};
    // Taken out rather than copied, since the cache below holds the picture from now on.
    QImage image = _warmed.take(file->path);
    if (image.isNull()) {
        QImageReader reader(file->path);
        image = reader.read();
        if (image.isNull()) {
            qCWarning(lcAssets) << "unreadable picture" << file->path << reader.errorString();
            return {};
        }
    }
    // Makes the picture's logical size its design size: 200 pixels at scale 2 lay out as 100
    // units.
    image.setDevicePixelRatio(file->scale);
    _textures.insert(name, image);
    return image;
}

// A picture of its own wins over a sheet region of the same name.
QImage AssetManager::getTexture(const QString &name) const
{
    const QImage picture = decodedPicture(name);
    if (!picture.isNull())
        return picture;
    for (const auto &atlas : _atlases) {
        if (atlas->contains(name))
            return atlas->texture(name);
    }
    return {};
}

// Answers without decoding, so true means registered, not yet proven readable.
bool AssetManager::hasTexture(const QString &name) const
{
    if (_textures.contains(name) || _pictureFiles.contains(name))
        return true;
    return std::any_of(_atlases.cbegin(), _atlases.cend(),
                       [&](const auto &atlas) { return atlas->contains(name); });
}

// Names of single pictures only; regions inside sheets are not listed.
QStringList AssetManager::textureNames() const
{
    return sorted(_pictureFiles.keys());
}

void AssetManager::removeTexture(const QString &name)
{
    const bool decoded = _textures.remove(name);
    // The removal stands first in the condition, so it runs even when the decoded copy has already
    // settled the answer.
    if (_pictureFiles.remove(name) || decoded)
        emit texturesChanged();
}

// Null for an unknown name. The shared pointer keeps the atlas alive after removeTextureAtlas().
std::shared_ptr<const TextureAtlas> AssetManager::getTextureAtlas(const QString &name) const
{
    return _atlases.value(name);
}

QStringList AssetManager::textureAtlasNames() const
{
    return sorted(_atlases.keys());
}

void AssetManager::removeTextureAtlas(const QString &name)
{
    if (_atlases.remove(name))
        emit texturesChanged();
}

// An unknown name gives an empty URL.
QUrl AssetManager::getSound(const QString &name) const
{
    return _sounds.value(name);
}

QStringList AssetManager::soundNames() const
{
    return sorted(_sounds.keys());
}
