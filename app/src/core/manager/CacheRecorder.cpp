#include "manager/CacheRecorder.h"

#include "appdata/LocalSaveData.h"
#include "base/ContentPaths.h"
#include "net/FileManager.h"

int CacheRecorder::bound(Kind kind)
{
    switch (kind) {
    case Kind::NagText:
        return 40;
    case Kind::WordSound:
        return 10;
    case Kind::NagSound:
        return 10;
    case Kind::SenSound:
        return 40;
    }
    return 0;
}

QString CacheRecorder::relativePath(Kind kind, int idxWord)
{
    switch (kind) {
    case Kind::NagText:
        return ContentPaths::nagTextPath(idxWord);
    case Kind::WordSound:
        return ContentPaths::wordSoundPath(idxWord);
    case Kind::NagSound:
        return ContentPaths::nagSoundPath(idxWord);
    case Kind::SenSound:
        return ContentPaths::senSoundPath(idxWord);
    }
    return {};
}

const QList<int> *CacheRecorder::stored(Kind kind)
{
    const QList<int> *stored = nullptr;
    switch (kind) {
    case Kind::NagText:
        stored = LocalSaveData::downloadedNagTxtIdx();
        break;
    case Kind::WordSound:
        stored = LocalSaveData::downloadedWordIdx();
        break;
    case Kind::NagSound:
        stored = LocalSaveData::downloadedNagIdx();
        break;
    case Kind::SenSound:
        stored = LocalSaveData::downloadedSenIdx();
        break;
    }
    return stored;
}

QList<int> CacheRecorder::list(Kind kind)
{
    const QList<int> *entries = stored(kind);
    return entries ? *entries : QList<int>();
}

void CacheRecorder::store(Kind kind, const QList<int> &list)
{
    switch (kind) {
    case Kind::NagText:
        LocalSaveData::setDownloadedNagTxtIdx(list);
        break;
    case Kind::WordSound:
        LocalSaveData::setDownloadedWordIdx(list);
        break;
    case Kind::NagSound:
        LocalSaveData::setDownloadedNagIdx(list);
        break;
    case Kind::SenSound:
        LocalSaveData::setDownloadedSenIdx(list);
        break;
    }
}

int CacheRecorder::record(Kind kind, int idxWord)
{
    const bool listed = stored(kind) != nullptr;
    QList<int> entries = list(kind);
    if (entries.contains(idxWord))
        return -1;
    entries.append(idxWord);
    int evicted = -1;
    // One pass normally; more only for a list stored longer than the bound.
    while (entries.size() > bound(kind)) {
        const int oldest = entries.takeFirst();
        if (evicted < 0)
            evicted = oldest;
        const QString path = relativePath(kind, oldest);
        if (!path.isEmpty() && FileManager::checkFileExit(path))
            FileManager::deleteFile(path);
    }
    // The lists heal themselves (a file found in storage is recorded again),
    // so the UI thread need not wait for their write; a kill before it lands
    // costs an entry. A list not there yet marks a first run: written at once.
    if (listed)
        LocalSaveData::inBackground([kind, &entries] { store(kind, entries); });
    else
        store(kind, entries);
    return evicted;
}
