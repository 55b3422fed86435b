/*
 * Posts an encoded path to the signing endpoint and reports either the decoded URL or a failure.
 * getURL files each reply with its callbacks in one shared table, and onFinished takes the entry
 * out before it runs any of them. cancel empties that table, so a reply no longer listed there is
 * ignored. The shared state has no lock, so calls must all come from the thread whose event loop
 * serves the network manager.
 */
#include "net/URLCripto.h"
#include "net/NetLog.h"

#include "appdata/AppSettings.h"
#include "base/UrlCodec.h"
#include "net/HttpCheck.h"
#include "net/ReplyLimiter.h"
#include "net/RequestLimits.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

struct Pending
{
    QPointer<QObject> context;
    // Tells a request that never had a context from one whose context was destroyed, since the
    // pointer is null in both cases. The first stays alive, the second is dropped.
    bool guarded = false;
    URLCripto::UrlCallback onComplete;
    URLCripto::FailCallback onFail;

    bool alive() const { return !guarded || context; }
};

struct State
{
    // A weak pointer: the manager is a child of the application object and goes with it. network()
    // builds a new one whenever this is null.
    QPointer<QNetworkAccessManager> network;
    QHash<QNetworkReply *, Pending> pending;
    // Bumped by cancel, so callbacks queued before it are dropped too.
    quint64 generation = 0;
    int transferTimeout = URLCripto::DEFAULT_TRANSFER_TIMEOUT_MS;
};

State &state()
{
    static State s;
    return s;
}

QNetworkAccessManager *network()
{
    State &s = state();
    if (!s.network)
        s.network = new QNetworkAccessManager(QCoreApplication::instance());
    return s.network;
}

bool allowedScheme(const QString &signedUrl)
{
    // Strict parsing judges the text as it was received; the default tolerant mode would first
    // mend some malformed URLs.
    return RequestLimits::allowedUrl(QUrl(signedUrl, QUrl::StrictMode));
}

void onFinished(QNetworkReply *reply)
{
    State &s = state();
    const auto it = s.pending.find(reply);
    if (it == s.pending.end())
        return; // cancelled
    // Copied and erased before any callback runs, because a callback may call getURL or cancel.
    // Either changes the table and would leave the iterator invalid.
    const Pending request = it.value();
    s.pending.erase(it);
    if (!request.alive())
        return;

    const QByteArray body = ReplyLimiter::body(reply);
    // Transport and status come before decoding, so an error page is reported as its HTTP failure
    // and not as an undecodable answer.
    const QString failure = HttpCheck::failure(reply, body.size());
    if (!failure.isEmpty()) {
        qCInfo(lcUrlCripto) << "signing request failed:" << failure;
        if (request.onFail)
            request.onFail(failure);
        return;
    }
    const std::optional<QString> plain = URLCripto::decrypt(body.trimmed());
    if (!plain) {
        qCWarning(lcUrlCripto) << "signing answer does not decode";
        if (request.onFail)
            request.onFail(QStringLiteral("the signing answer does not decode"));
        return;
    }
    const QString signedUrl = URLCripto::SimpleDecrypt(*plain);
    if (!allowedScheme(signedUrl)) {
        // The query may carry the signature: name the scheme only.
        qCWarning(lcUrlCripto) << "refused signed URL with scheme" << QUrl(signedUrl).scheme();
        if (request.onFail)
            request.onFail(QStringLiteral("the signed URL is refused"));
        return;
    }
    if (request.onComplete)
        request.onComplete(signedUrl);
}

} // namespace

QString URLCripto::SimpleEncrypt(const QString &path)
{
    return UrlCodec::scramble(path, AppSettings::SHIFT_EVEN(), AppSettings::SHIFT_ODD());
}

QByteArray URLCripto::encrypt(const QString &text)
{
    return UrlCodec::encrypt(text, AppSettings::CIPHER_KEY());
}

std::optional<QString> URLCripto::decrypt(const QByteArray &base64)
{
    return UrlCodec::decrypt(base64, AppSettings::CIPHER_KEY());
}

QString URLCripto::SimpleDecrypt(const QString &text)
{
    return UrlCodec::unscramble(text, AppSettings::SHIFT_EVEN(), AppSettings::SHIFT_ODD());
}

void URLCripto::getURL(const QString &path, QObject *context, UrlCallback onComplete,
                       FailCallback onFail)
{
    State &s = state();
    Pending request{context, context != nullptr, std::move(onComplete), std::move(onFail)};

    const QUrl endpoint(AppSettings::REMOTE_URL(), QUrl::StrictMode);
    const QByteArray value = encrypt(SimpleEncrypt(path));
    // An empty value means the encryption gave nothing to send, so it ends here like an unusable
    // endpoint.
    const bool endpointOk = RequestLimits::allowedUrl(endpoint);
    if (!endpointOk || value.isEmpty()) {
        qCWarning(lcUrlCripto) << (endpointOk ? "cipher key is not usable"
                                              : "signing endpoint is not a web URL");
        // This path has no table entry for cancel to remove, so the generation stands in for it:
        // queued under 4, the report is skipped once cancel has made it 5. The timer keeps onFail
        // from running inside getURL itself, before the caller has finished its own setup.
        const quint64 generation = s.generation;
        QTimer::singleShot(0, QCoreApplication::instance(), [request, generation]() {
            if (generation == state().generation && request.alive() && request.onFail)
                request.onFail(QString());
        });
        return;
    }

    QNetworkRequest post(endpoint);
    post.setTransferTimeout(s.transferTimeout);
    RequestLimits::keepAlive(post);
    post.setHeader(QNetworkRequest::ContentTypeHeader,
                   QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Base64's "+", "/" and "=" must be escaped in a form body.
    QNetworkReply *reply =
        network()->post(post, "data=" + QUrl::toPercentEncoding(QString::fromLatin1(value)));
    ReplyLimiter::apply(reply, RequestLimits::Kind::Signing);
    s.pending.insert(reply, std::move(request));
    // deleteLater waits for the event loop, so the reply is still intact when the next connection
    // hands it to onFinished for the same signal.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply]() { onFinished(reply); });
    // A reply can also go with its network (at exit); forget it then.
    QObject::connect(reply, &QObject::destroyed, [reply]() { state().pending.remove(reply); });
}

void URLCripto::cancel()
{
    State &s = state();
    ++s.generation;
    // The keys are copied and the table emptied before the first abort, since abort can emit
    // finished at once. onFinished then finds no entry and runs no callback, and the loop does not
    // walk a table that is changing.
    const QList<QNetworkReply *> replies = s.pending.keys();
    s.pending.clear();
    for (QNetworkReply *reply : replies)
        reply->abort();
}

int URLCripto::pendingCount()
{
    return int(state().pending.size());
}

int URLCripto::transferTimeout()
{
    return state().transferTimeout;
}

void URLCripto::setTransferTimeout(int ms)
{
    // Read when a request is posted, so requests already under way keep their old limit. Zero
    // switches Qt's transfer timeout off.
    state().transferTimeout = ms;
}
