#pragma once

#include "manager/CacheRecorder.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class FileManager;
class QNetworkAccessManager;
class QTimer;

// Gets one sound of a word ready to play: from the private storage, else
// through a signed URL and a download into the storage. Once at hand the
// kind's cache list records it (and may evict the oldest). Every fetch ends in
// exactly one of its callbacks within the deadline, unless the loader was
// terminated first: after terminate nothing calls back.
class StudySoundLoader : public QObject
{
    Q_OBJECT

public:
    enum class Failure {
        Signing, // the signing service did not hand out a URL
        Download // the download failed or ran past the deadline
    };
    using ReadyCallback = std::function<void(const QUrl &fileUrl)>;
    using FailCallback = std::function<void(Failure failure)>;

    static constexpr int DEFAULT_DEADLINE_MS = 45000;

    explicit StudySoundLoader(QObject *parent = nullptr, QNetworkAccessManager *network = nullptr);
    ~StudySoundLoader() override = default;

    // A stored file's local URL for the media player; invalid when the path is not.
    static QUrl localUrl(const QString &relativePath);

    // True when the sound lies in the storage and so needs no fetch.
    static bool isStored(CacheRecorder::Kind kind, int idxWord);

    // onReady gets the local file URL; found in the storage it runs before
    // fetch returns.
    void fetch(CacheRecorder::Kind kind, int idxWord, ReadyCallback onReady, FailCallback onFail);
    // Drops every pending signing request and download; none calls back.
    void terminate();
    bool isTerminated() const { return _terminated; }
    int pendingCount() const { return int(_pending.size()); }

    int deadline() const { return _deadlineMs; }
    void setDeadline(int ms) { _deadlineMs = ms; }

private:
    struct Pending
    {
        CacheRecorder::Kind kind;
        int idxWord;
        ReadyCallback onReady;
        FailCallback onFail;
        QTimer *deadline = nullptr;
    };

    void download(int id, const QString &signedUrl);
    void finish(int id, const QUrl &url, bool ok, Failure failure = Failure::Download);

    FileManager *_files;
    QHash<int, Pending> _pending;
    int _nextId = 1;
    int _deadlineMs = DEFAULT_DEADLINE_MS;
    bool _terminated = false;
};
