#include "net/NetManager.h"
#include "net/NetLog.h"

#include "appdata/AppSettings.h"
#include "net/HttpCheck.h"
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
    return AppSettings::SITE_FTP();
}

QString NetManager::SITE_ETC()
{
    return AppSettings::SITE_FTP();
}

void NetManager::loadURL(const QString &url, QObject *context, TextCallback onComplete,
                         ErrorCallback onIOError)
{
    if (StoragePath::isStorageUrl(url)) {
        loadStoredFile(url, context, std::move(onComplete), std::move(onIOError));
        return;
    }
    const QUrl target(url, QUrl::StrictMode);
    const QString scheme = target.scheme();
    if (!target.isValid() || target.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        qCWarning(lcNetManager) << "refused URL"
                                << (target.isValid() ? target.toDisplayString(QUrl::RemoveQuery)
                                                     : url);
        return;
    }

    QNetworkRequest request(target);
    request.setTransferTimeout(_transferTimeout);
    QNetworkReply *reply = _network->get(request);
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);

    const QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    connect(reply, &QNetworkReply::finished, this,
            [reply, guard, guarded, onComplete = std::move(onComplete),
             onIOError = std::move(onIOError)]() {
                if (guarded && !guard)
                    return;
                // An aborted reply is closed; reading it only warns.
                const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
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
        return;
    }
    // Read later, like a network load, so callers see one behaviour.
    const QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    QTimer::singleShot(0, this,
                       [path, guard, guarded, onComplete = std::move(onComplete),
                        onIOError = std::move(onIOError)]() {
                           if (guarded && !guard)
                               return;
                           QFile file(path);
                           if (!file.open(QIODevice::ReadOnly)) {
                               const QString report = file.errorString();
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
