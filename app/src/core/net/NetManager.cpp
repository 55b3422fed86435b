/*
 * Turns a URL into text along one of two routes: a storage URL is read from disk, and a permitted
 * web URL becomes a GET on the manager's own QNetworkAccessManager. ReplyLimiter holds the reply
 * to its size cap and deadline, and HttpCheck decides afterwards whether the transfer counts as
 * complete. Refusals and disk reads are put off with a zero timer, so no callback runs inside
 * loadURL itself.
 */
#include "net/NetManager.h"
#include "net/NetLog.h"

#include "appdata/AppSettings.h"
#include "net/ContentUrl.h"
#include "net/HttpCheck.h"
#include "net/ReplyLimiter.h"
#include "net/RequestLimits.h"
#include "net/StoragePath.h"

#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

NetManager::NetManager(QObject *parent) : QObject(parent), _network(new QNetworkAccessManager(this))
{}

QString NetManager::SITE_FTP()
{
    return ContentUrl::base();
}

QString NetManager::SITE_ETC()
{
    return ContentUrl::base();
}

void NetManager::refuse(const QString &report, QObject *context, ErrorCallback onIOError)
{
    // Reported later, like any failure, so that callers see one behaviour.
    const QPointer<QObject> guard(context);
    // A null QPointer can mean that no context was given or that the context has died. The flag,
    // taken while the caller's pointer is still valid, tells them apart: only the second case
    // drops the callback.
    const bool guarded = context != nullptr;
    QTimer::singleShot(0, this, [report, guard, guarded, onIOError = std::move(onIOError)]() {
        if (guarded && !guard)
            return;
        if (onIOError)
            onIOError(report);
    });
}

void NetManager::loadURL(const QString &url, QObject *context, TextCallback onComplete,
                         ErrorCallback onIOError)
{
    // This test has to come first, because allowedUrl accepts only http and https and would refuse
    // a storage URL.
    if (StoragePath::isStorageUrl(url)) {
        loadStoredFile(url, context, std::move(onComplete), std::move(onIOError));
        return;
    }
    const QUrl target(url, QUrl::StrictMode);
    if (!RequestLimits::allowedUrl(target)) {
        qCWarning(lcNetManager) << "refused URL"
                                << (target.isValid() ? target.toDisplayString(QUrl::RemoveQuery)
                                                     : url);
        refuse(QStringLiteral("refused URL"), context, std::move(onIOError));
        return;
    }

    QNetworkRequest request(target);
    // This limits silence between bytes, while ReplyLimiter limits the total time. With the
    // defaults a text is cut off at 15000 ms in total, before 30000 ms of silence can pass.
    request.setTransferTimeout(_transferTimeout);
    RequestLimits::keepAlive(request);
    QNetworkReply *reply = _network->get(request);
    // Attached before control returns to the event loop, so the limiter sees the headers and the
    // first chunk.
    ReplyLimiter::apply(reply, RequestLimits::kindForUrl(url));
    // The deletion is deferred, so the handler connected below can still read the reply, and it
    // happens even when that handler returns early for a dead context.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);

    const QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    connect(reply, &QNetworkReply::finished, this,
            [reply, guard, guarded, onComplete = std::move(onComplete),
             onIOError = std::move(onIOError)]() {
                if (guarded && !guard)
                    return;
                // The body is taken first because the check compares its size with Content-Length.
                // The limiter has already drained most of it from the reply, so reading the reply
                // directly would give only a remainder.
                const QByteArray body = ReplyLimiter::body(reply);
                const QString failure = HttpCheck::failure(reply, body.size());
                if (!failure.isEmpty()) {
                    qCInfo(lcNetManager)
                        << "load failed:" << reply->url().toDisplayString(QUrl::RemoveQuery)
                        << failure;
                    if (onIOError)
                        onIOError(failure);
                    return;
                }
                if (onComplete)
                    onComplete(QString::fromUtf8(body));
            });
}

void NetManager::loadStoredFile(const QString &url, QObject *context, TextCallback onComplete,
                                ErrorCallback onIOError)
{
    const QString path = StoragePath::absolute(StoragePath::relativeOf(url));
    if (path.isEmpty()) {
        qCWarning(lcNetManager) << "refused storage URL" << url;
        refuse(QStringLiteral("refused storage URL"), context, std::move(onIOError));
        return;
    }
    // Read later, like a network load, so callers see one behaviour.
    const QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    // Having this as the timer's context means that destroying the manager first cancels the read,
    // and neither callback runs.
    QTimer::singleShot(0, this,
                       [path, guard, guarded, onComplete = std::move(onComplete),
                        onIOError = std::move(onIOError)]() {
                           if (guarded && !guard)
                               return;
                           QFile file(path);
                           const qint64 cap = RequestLimits::TEXT_SIZE_CAP;
                           // The size is checked before reading, so an oversized file is never
                           // loaded into memory. A file of exactly 1048576 bytes still passes.
                           if (!file.open(QIODevice::ReadOnly) || file.size() > cap) {
                               const QString report =
                                   file.isOpen()
                                       ? QStringLiteral("stored file over %1 bytes").arg(cap)
                                       : file.errorString();
                               qCInfo(lcNetManager) << "stored file unreadable:" << path << report;
                               if (onIOError)
                                   onIOError(report);
                               return;
                           }
                           const QByteArray body = file.readAll();
                           if (onComplete)
                               onComplete(QString::fromUtf8(body));
                       });
}
