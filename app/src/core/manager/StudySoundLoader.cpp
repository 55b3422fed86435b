/*
 * Gets a word's sound file and answers through callbacks. A stored sound is answered at once;
 * otherwise fetch enters a Pending under a new id, URLCripto signs the path, download stores the
 * file and finish answers. Whichever of signing, download or deadline ends the fetch first removes
 * that entry, and later results find none and are ignored.
 */
#include "manager/StudySoundLoader.h"

#include "manager/ManagerLog.h"
#include "net/FileManager.h"
#include "net/StoragePath.h"
#include "net/URLCripto.h"

#include <QTimer>

StudySoundLoader::StudySoundLoader(QObject *parent, QNetworkAccessManager *network)
    : QObject(parent), _files(new FileManager(this, network))
{}

QUrl StudySoundLoader::localUrl(const QString &relativePath)
{
    const QString path = StoragePath::absolute(relativePath);
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

bool StudySoundLoader::isStored(CacheRecorder::Kind kind, int idxWord)
{
    const QString path = CacheRecorder::relativePath(kind, idxWord);
    return !path.isEmpty() && FileManager::checkFileExit(path);
}

void StudySoundLoader::fetch(CacheRecorder::Kind kind, int idxWord, ReadyCallback onReady,
                             FailCallback onFail)
{
    if (_terminated)
        return;
    const QString path = CacheRecorder::relativePath(kind, idxWord);
    if (path.isEmpty()) {
        if (onFail)
            onFail(Failure::Download);
        return;
    }
    if (FileManager::checkFileExit(path) && FileManager::checkStored(path)) {
        CacheRecorder::record(kind, idxWord);
        if (onReady)
            onReady(localUrl(path));
        return;
    }

    const int id = _nextId++;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, id] {
        qCInfo(lcStudySound) << "sound fetch ran past its deadline";
        // The deadline covers signing and download together. It ends only the waiting: a download
        // already under way is not stopped and may still store its file.
        finish(id, {}, false, Failure::Download);
    });
    // Entered before getURL is called, since download and finish look the id up and ignore an
    // answer without an entry.
    _pending.insert(id, Pending{kind, idxWord, std::move(onReady), std::move(onFail), timer});
    timer->start(_deadlineMs);

    URLCripto::getURL(
        path, this, [this, id](const QString &signedUrl) { download(id, signedUrl); },
        [this, id](const QString &report) {
            qCInfo(lcStudySound) << "signing failed:" << (report.isEmpty() ? "not sent" : report);
            finish(id, {}, false, Failure::Signing);
        });
}

void StudySoundLoader::download(int id, const QString &signedUrl)
{
    // The deadline may have passed while the URL was being signed; no download is started then.
    if (_terminated || !_pending.contains(id))
        return;
    const Pending &p = _pending[id];
    const QString path = CacheRecorder::relativePath(p.kind, p.idxWord);
    _files->downLoadFile(
        path, signedUrl, this,
        [this, id, path](const QString &) { finish(id, localUrl(path), true); },
        [this, id](const QString &) { finish(id, {}, false, Failure::Download); });
}

void StudySoundLoader::finish(int id, const QUrl &url, bool ok, Failure failure)
{
    const auto it = _pending.find(id);
    if (_terminated || it == _pending.end())
        return;
    // Copied and erased before a callback runs, because the callback may call fetch or terminate,
    // which change the hash.
    const Pending p = it.value();
    _pending.erase(it);
    p.deadline->deleteLater();
    if (!ok) {
        if (p.onFail)
            p.onFail(failure);
        return;
    }
    CacheRecorder::record(p.kind, p.idxWord);
    if (p.onReady)
        p.onReady(url);
}

void StudySoundLoader::terminate()
{
    if (_terminated)
        return;
    // Set first, so that a callback set off by the cancelling below stops at the checks in
    // download and finish.
    _terminated = true;
    URLCripto::cancel();
    _files->stopDownload();
    for (const Pending &p : std::as_const(_pending))
        p.deadline->deleteLater();
    _pending.clear();
}
