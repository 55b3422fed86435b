/*
 * Downloads content files, checks and stores them, and deletes them. A download goes from
 * downLoadFile to onFinished, which checks the reply and its content, and on to DurableWriter;
 * success is reported after the write. _downloads holds the transfers under way and _stores the
 * writes, and stopDownload empties both, which silences their callbacks. Deletions run on one
 * worker shared by all instances and wait for pending writes first.
 */
#include "net/FileManager.h"
#include "net/NetLog.h"

#include "base/ContentCheck.h"
#include "base/ContentPaths.h"
#include "base/DurableFile.h"
#include "base/DurableWriter.h"
#include "net/HttpCheck.h"
#include "net/ReplyLimiter.h"
#include "net/RequestLimits.h"
#include "net/StoragePath.h"
#include "platform/api/Platform.h"
#include "utils/ProcessIndicator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

namespace {

// One worker, so deletions run in the order in which they were asked for.
QThreadPool &deletionPool()
{
    // Allocated once and not deleted, so no destructor runs for the pool at exit and waits there
    // for its thread.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        // A negative timeout keeps the idle worker thread instead of letting it expire between
        // deletions.
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

// Runs fn on the UI thread, unless context was given and is gone by then.
void postToUiThread(const QPointer<QObject> &context, bool guarded, std::function<void()> fn)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [context, guarded, fn = std::move(fn)]() {
            // A null context means either that none was given or that it was deleted since. The
            // flag tells the two apart, so a call without a context still runs.
            if (guarded && !context)
                return;
            fn();
        },
        Qt::QueuedConnection);
}

} // namespace

FileManager::FileManager(QObject *parent, QNetworkAccessManager *network)
    : QObject(parent), _network(network ? network : new QNetworkAccessManager(this))
{}

FileManager::~FileManager()
{
    // Replies of a shared network outlive this instance; none may call back.
    stopDownload();
}

QStringList FileManager::folders()
{
    return {QStringLiteral("txt"), QStringLiteral("txt/sens"), QStringLiteral("nag"),
            QStringLiteral("sen"), QStringLiteral("word")};
}

// A folder that fails does not keep the others from being made; the result is false if at least
// one failed.
bool FileManager::createFolders()
{
    bool ok = true;
    for (const QString &folder : folders()) {
        const QString path = StoragePath::absolute(folder);
        if (path.isEmpty() || !QDir().mkpath(path))
            ok = false;
    }
    return ok;
}

int FileManager::removeLeftovers()
{
    int removed = 0;
    for (const QString &folder : folders()) {
        const QString path = StoragePath::absolute(folder);
        if (!path.isEmpty())
            removed += DurableFile::removeLeftovers(path);
    }
    if (removed > 0)
        qCInfo(lcFileManager) << "removed" << removed << "unfinished download(s)";
    return removed;
}

// Says only that something exists at the path, even a folder. The content is not looked at, which
// is why the loaders also ask checkStored before they use a file.
bool FileManager::checkFileExit(const QString &relativePath)
{
    const QString path = StoragePath::absolute(relativePath);
    return !path.isEmpty() && QFileInfo::exists(path);
}

// Returns before the file is gone. Use waitForDeletions where the deletion must have happened
// before the next step.
void FileManager::deleteFile(const QString &relativePath)
{
    const QString path = StoragePath::absolute(relativePath);
    if (path.isEmpty()) {
        qCWarning(lcFileManager) << "refused path" << relativePath;
        return;
    }
    deletionPool().start([path]() {
        // A download stored before the deletion was asked must not land after it.
        DurableWriter::waitForAll();
        QFileInfo info(path);
        // Missing files and folders are left alone. isFile follows a link and is false for a
        // broken one, so links are tested separately; removing a link leaves its target in place.
        if (!info.isFile() && !info.isSymLink())
            return;
        if (!QFile::remove(path))
            qCInfo(lcFileManager) << "could not delete" << path;
    });
}

// onComplete runs before this returns if there is no such folder, otherwise later on the UI
// thread. After a refused path or a failed deletion it does not run at all; the busy indicator is
// hidden instead, so that the screen does not stay blocked.
void FileManager::deleteFolder(const QString &relativePath, QObject *context,
                               std::function<void()> onComplete)
{
    const QString path = StoragePath::absolute(relativePath);
    if (path.isEmpty()) {
        qCWarning(lcFileManager) << "refused folder" << relativePath;
        ProcessIndicator::shared()->setVisible(false);
        return;
    }
    if (!QFileInfo(path).isDir()) {
        if (onComplete)
            onComplete();
        return;
    }
    const QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    deletionPool().start([path, guard, guarded, onComplete = std::move(onComplete)]() {
        DurableWriter::waitForAll();
        const bool ok = QDir(path).removeRecursively();
        postToUiThread(guard, guarded, [path, ok, onComplete]() {
            if (!ok) {
                qCWarning(lcFileManager) << "could not delete folder" << path;
                ProcessIndicator::shared()->setVisible(false);
                return;
            }
            if (onComplete)
                onComplete();
        });
    });
}

bool FileManager::waitForDeletions(int msecs)
{
    // False when deletions are still running after msecs. Even after true, the onComplete of a
    // folder deletion may still wait in the UI thread's event queue.
    return deletionPool().waitForDone(msecs);
}

bool FileManager::waitForStores(int msecs)
{
    return DurableWriter::waitForAll(msecs);
}

// Path and URL are checked before a request is sent. A refusal goes through failLater, so onFail
// does not run before this method returns and callers can finish setting up their state first.
void FileManager::downLoadFile(const QString &localPath, const QString &remoteUrl, QObject *context,
                               DownloadCallback onComplete, FailCallback onFail)
{
    if (StoragePath::absolute(localPath).isEmpty()) {
        qCWarning(lcFileManager) << "refused download path" << localPath;
        failLater(context, std::move(onFail), QStringLiteral("refused download path"));
        return;
    }
    // Strict parsing makes a malformed address an invalid URL instead of quietly correcting it.
    const QUrl url(remoteUrl, QUrl::StrictMode);
    if (!RequestLimits::allowedUrl(url)) {
        // The query stays out of the log, because sounds are fetched through signed URLs, which
        // may carry their signature there.
        qCWarning(lcFileManager) << "refused download URL"
                                 << url.toDisplayString(QUrl::RemoveQuery);
        failLater(context, std::move(onFail), QStringLiteral("refused download URL"));
        return;
    }

    QNetworkRequest request(url);
    request.setTransferTimeout(_transferTimeout);
    RequestLimits::keepAlive(request);
    QNetworkReply *reply = _network->get(request);
    // The limit is chosen by the local path, since that tells which kind of content is expected,
    // whatever the URL looks like.
    ReplyLimiter::apply(reply, RequestLimits::kindForPath(localPath));
    _downloads.insert(reply, Download{localPath, context, context != nullptr, std::move(onComplete),
                                      std::move(onFail)});
    // Tied to the reply itself, so it is freed even if it was stopped or this manager is gone by
    // then.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    connect(reply, &QNetworkReply::finished, this, [this, reply]() { onFinished(reply); });
}

void FileManager::failLater(QObject *context, FailCallback onFail, const QString &report)
{
    const QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    // With this as the timer's context, neither toast nor callback comes once the manager is
    // destroyed. The toast is shown even when the caller's context is gone; only onFail depends on
    // it.
    QTimer::singleShot(0, this, [guard, guarded, report, onFail = std::move(onFail)]() {
        showNetworkToast();
        if (guarded && !guard)
            return;
        if (onFail)
            onFail(report);
    });
}

void FileManager::stopDownload()
{
    // Take them off first: abort() reports finished at once.
    const QList<QNetworkReply *> replies = _downloads.keys();
    _downloads.clear();
    // The writer shares this flag and skips a write that has not begun. A write already under way
    // goes on, but its callback finds no entry in _stores.
    for (const Store &store : std::as_const(_stores))
        *store.wanted = false;
    _stores.clear();
    for (QNetworkReply *reply : replies)
        reply->abort();
}

// The reply is still valid here: the deleteLater connected to the same signal takes effect only
// back in the event loop.
void FileManager::onFinished(QNetworkReply *reply)
{
    const auto it = _downloads.find(reply);
    if (it == _downloads.end())
        return; // stopped
    // Copied and taken off before a callback runs, because the callback may start or stop
    // downloads and so change the hash.
    const Download download = it.value();
    _downloads.erase(it);

    const QByteArray body = ReplyLimiter::body(reply);
    const QString failure = HttpCheck::failure(reply, body.size());
    if (!failure.isEmpty()) {
        qCInfo(lcFileManager) << "download failed:"
                              << reply->url().toDisplayString(QUrl::RemoveQuery) << failure;
        showNetworkToast();
        if (download.onFail && (!download.guarded || download.context))
            download.onFail(failure);
        return;
    }
    QString wrongKind;
    // A reply that succeeded can still hold something else, such as an HTML page, so the content
    // is checked before it can replace a stored file.
    if (!acceptable(download.localPath, body, &wrongKind)) {
        qCWarning(lcFileManager) << "download refused:"
                                 << reply->url().toDisplayString(QUrl::RemoveQuery) << wrongKind;
        showNetworkToast();
        if (download.onFail && (!download.guarded || download.context))
            download.onFail(wrongKind);
        return;
    }
    // The owner is gone: nothing would record the file, so keep it out of the cache.
    if (download.guarded && !download.context)
        return;

    const QString path = StoragePath::absolute(download.localPath);
    // The folder is made again if it is missing, so a download also works after deleteFolder has
    // removed it.
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath())) {
        storeFailed(download, QStringLiteral("no folder for the file"));
        return;
    }
    // The write and its syncs run off the UI thread; the download is told
    // done only once the file is on disk. A stop before the write begins
    // leaves no file; after, the file stays as if stored just before it.
    const int id = ++_lastStoreId;
    // Shared because the entry in _stores and the writer both hold it and either may let go first;
    // atomic because it is set here while the write runs on another thread.
    auto wanted = std::make_shared<std::atomic_bool>(true);
    _stores.insert(id, Store{download, wanted});
    const QPointer<FileManager> self(this);
    DurableWriter::replace(
        path, body,
        [self, id](bool stored, const QString &error) {
            // No self means that the manager was destroyed, and a missing id that stopDownload
            // cleared the entry. Either way nobody is told.
            if (!self || !self->_stores.contains(id))
                return;
            // take removes the entry before the callbacks, which may call stopDownload themselves.
            const Download done = self->_stores.take(id).download;
            if (!stored) {
                self->storeFailed(done, error);
                return;
            }
            if (done.onComplete && (!done.guarded || done.context))
                done.onComplete(StoragePath::toUrl(done.localPath));
        },
        wanted);
}

void FileManager::storeFailed(const Download &download, const QString &error)
{
    qCWarning(lcFileManager) << "could not store" << download.localPath << error;
    // A full or read-only storage: said as what it is, not as the network.
    Platform::toast()->show(STORAGE_TOAST);
    if (download.onFail && (!download.guarded || download.context))
        download.onFail(QStringLiteral("could not store the file"));
}

// More than a test: a file with refused content is deleted, so the next request downloads it anew.
// A file that cannot be opened gives false but stays. The whole file is read on the calling
// thread.
bool FileManager::checkStored(const QString &relativePath)
{
    const QString path = StoragePath::absolute(relativePath);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    QString why;
    if (acceptable(relativePath, file.readAll(), &why))
        return true;
    // Closed first, because some platforms do not delete a file that is still open.
    file.close();
    qCWarning(lcFileManager) << "stored" << relativePath << "is" << why << "- deleted";
    QFile::remove(path);
    return false;
}

// The path decides which check applies; a file that is neither a sound nor in the nag or sentence
// text folder is accepted unchecked. The slash added to the folder name keeps out folders whose
// names merely begin the same.
bool FileManager::acceptable(const QString &relativePath, const QByteArray &body, QString *why)
{
    QString reason;
    bool ok = true;
    if (RequestLimits::kindForPath(relativePath) == RequestLimits::Kind::Sound)
        ok = ContentCheck::isMp3(body, &reason);
    else if (relativePath.startsWith(ContentPaths::NAG_TXT_FOLDER + QLatin1Char('/')))
        ok = ContentCheck::isStudyText(body, ContentCheck::TextKind::Nag, &reason);
    else if (relativePath.startsWith(ContentPaths::SEN_TXT_FOLDER + QLatin1Char('/')))
        ok = ContentCheck::isStudyText(body, ContentCheck::TextKind::Sentence, &reason);
    if (!ok && why)
        *why = QStringLiteral("not a %1: %2")
                   .arg(RequestLimits::name(RequestLimits::kindForPath(relativePath)), reason);
    return ok;
}

void FileManager::showNetworkToast()
{
    Platform::toast()->show(NETWORK_TOAST);
}
