#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QObject;

// The sound-URL exchange: sends a sound file's relative path, scrambled and
// enciphered, to the signing service and hands on the signed URL it answers.
// Class-wide; the endpoint, key and shift amounts are build settings.
class URLCripto
{
public:
    using UrlCallback = std::function<void(const QString &url)>;
    // An empty report: the request could not even be started.
    using FailCallback = std::function<void(const QString &report)>;

    static inline const QString TYPE = QStringLiteral("des-ecb");
    static constexpr int DEFAULT_TRANSFER_TIMEOUT_MS = 20000;

    // The request value's two steps: scramble with fresh digits, then encipher.
    static QString SimpleEncrypt(const QString &path);
    static QByteArray encrypt(const QString &text);
    // The answer's two steps: decipher (empty optional when it does not
    // decode), then unscramble.
    static std::optional<QString> decrypt(const QByteArray &base64);
    static QString SimpleDecrypt(const QString &text);

    // Asks for the signed URL of path ("word/word_00027.mp3"). onComplete gets
    // the URL; onFail (optional) a transport failure, a non-success status, a
    // passed deadline or size cap, an answer that does not decode or a URL
    // whose scheme is not allowed (http while allowHttp is off). Callbacks run
    // from the event loop while context lives (no context: always).
    static void getURL(const QString &path, QObject *context, UrlCallback onComplete,
                       FailCallback onFail = {});
    // Drops every pending request; none of their callbacks runs afterwards.
    static void cancel();
    static int pendingCount();

    static int transferTimeout();
    static void setTransferTimeout(int ms);
};
