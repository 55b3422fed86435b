#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// The content cache in the private storage: existence tests, background
// deletion and downloads. Paths are relative to the storage root. The
// class-wide operations keep no state; an instance carries the downloads that
// it started.
class FileManager : public QObject
{
    Q_OBJECT

public:
    using DownloadCallback = std::function<void(const QString &storageUrl)>;
    using FailCallback = std::function<void(const QString &report)>;

    static inline const QString NETWORK_TOAST = QStringLiteral("네트워크 상태를 확인해 주세요.");
    // The storage refused a file: not the network's fault, and the learner
    // should know to free some room.
    static inline const QString STORAGE_TOAST =
        QStringLiteral("기기에 저장하지 못했습니다. 저장 공간을 확인해 주세요.");
    static constexpr int DEFAULT_TRANSFER_TIMEOUT_MS = 30000;

    // network may be shared (NetManager::network()); without one the instance
    // makes its own.
    explicit FileManager(QObject *parent = nullptr, QNetworkAccessManager *network = nullptr);
    ~FileManager() override;

    // Whether a body may be stored at a relative path of the cache; why not.
    static bool acceptable(const QString &relativePath, const QByteArray &body,
                           QString *why = nullptr);

    // The cache's folder layout under the storage root.
    static QStringList folders();
    static bool createFolders();
    // Removes the temporaries of downloads killed before they were renamed into
    // place; at start, before any download runs. Gives how many went.
    static int removeLeftovers();

    // True when a file or folder exists at the path. Synchronous.
    static bool checkFileExit(const QString &relativePath);
    // True when the stored file is what its kind must be (see downLoadFile).
    // One that is not (cut, emptied, an error page kept by an older build) is
    // deleted, so that the caller fetches it again. Synchronous.
    static bool checkStored(const QString &relativePath);
    // Deletes the file in the background; failures are ignored.
    static void deleteFile(const QString &relativePath);
    // Deletes the folder and everything in it in the background, then runs
    // onComplete on the UI thread (while context lives). A missing folder runs
    // onComplete before returning. A refused path or a failed deletion never
    // runs it, and hides the busy indicator so the screen is not left blocked.
    static void deleteFolder(const QString &relativePath, QObject *context,
                             std::function<void()> onComplete);
    // Waits until the background deletions started so far are done (tests,
    // and an orderly exit).
    static bool waitForDeletions(int msecs = -1);
    // Waits until the downloaded bodies handed to the disk so far are written
    // (tests, and an orderly exit).
    static bool waitForStores(int msecs = -1);

    // Fetches remoteUrl and stores the body at localPath, replacing a file
    // there, then calls onComplete with the file's "app-storage:/" URL (while
    // context lives). The body is written beside the target and renamed into
    // place once complete and synced, so no partial file is ever found there.
    // A sound (word/, nag/, sen/) must be an MP3 and a study text (txt/) a
    // whole text of its kind, or it is not stored: a 200 answer may carry an
    // empty body or an error page. Any failure (network, non-success status,
    // short body, passed deadline, size cap, refused URL or path, a body that is
    // not its kind) shows the network toast once, a file that cannot be written
    // the storage toast, and runs onFail (optional) instead of onComplete.
    void downLoadFile(const QString &localPath, const QString &remoteUrl, QObject *context,
                      DownloadCallback onComplete, FailCallback onFail = {});
    // Aborts this instance's running downloads; their callbacks never run and
    // they leave no file (one whose body was already being written may stay).
    void stopDownload();
    // Downloads under way, the ones still being written to the storage included.
    int runningDownloads() const { return int(_downloads.size() + _stores.size()); }

    int transferTimeout() const { return _transferTimeout; }
    void setTransferTimeout(int ms) { _transferTimeout = ms; }

private:
    struct Download
    {
        QString localPath;
        QPointer<QObject> context;
        bool guarded = false;
        DownloadCallback onComplete;
        FailCallback onFail;
    };

    void onFinished(QNetworkReply *reply);
    void failLater(QObject *context, FailCallback onFail, const QString &report);
    void storeFailed(const Download &download, const QString &error);
    static void showNetworkToast();

    QNetworkAccessManager *_network;
    QHash<QNetworkReply *, Download> _downloads;
    // Bodies being written off the UI thread, by the id of their write.
    struct Store
    {
        Download download;
        std::shared_ptr<std::atomic_bool> wanted;
    };
    QHash<int, Store> _stores;
    int _lastStoreId = 0;
    int _transferTimeout = DEFAULT_TRANSFER_TIMEOUT_MS;
};
