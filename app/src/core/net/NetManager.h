#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QNetworkAccessManager;

// Loads small text resources (remote settings, the promotion file, stored study
// texts) and hands their text to the caller. No retry, no message, no cache:
// failures are the caller's to handle.
class NetManager : public QObject
{
    Q_OBJECT

public:
    using TextCallback = std::function<void(const QString &text)>;
    using ErrorCallback = std::function<void(const QString &report)>;

    // Without a byte for this long a request fails; Qt applies no limit itself.
    static constexpr int DEFAULT_TRANSFER_TIMEOUT_MS = 30000;

    explicit NetManager(QObject *parent = nullptr);

    // The content server base; SITE_ETC is the same under a second name.
    static QString SITE_FTP();
    static QString SITE_ETC();

    // GET of an http(s) URL, or a read of an "app-storage:/" file. Each call is
    // its own request and reaches its own callbacks, later, from the event loop,
    // and only while context lives (no context: always). A non-success status,
    // a passed deadline, an answer over its size cap, a missing or unreadable
    // stored file, a malformed URL or a refused scheme (http while allowHttp is
    // off) reach onIOError.
    void loadURL(const QString &url, QObject *context, TextCallback onComplete = {},
                 ErrorCallback onIOError = {});

    int transferTimeout() const { return _transferTimeout; }
    void setTransferTimeout(int ms) { _transferTimeout = ms; }

    // Shared with helpers that want the same connections (downloads).
    QNetworkAccessManager *network() const { return _network; }

private:
    void refuse(const QString &report, QObject *context, ErrorCallback onIOError);
    void loadStoredFile(const QString &url, QObject *context, TextCallback onComplete,
                        ErrorCallback onIOError);

    QNetworkAccessManager *_network;
    int _transferTimeout = DEFAULT_TRANSFER_TIMEOUT_MS;
};
