/*
 * Sends notifications to the desktop's notification server and turns its replies and signals into
 * Qt signals. The caller's token comes back in shown() together with the server's id, or in
 * failed(). From then on the server's id is the key that close(), activated() and closed() use.
 * The server's signals are subscribed to only in the constructor, so without a session bus at that
 * moment this object emits neither activated() nor closed().
 */
#include "platform/desktop/FreedesktopNotifier.h"

#include "platform/api/PlatformLog.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");
const QString PATH = QStringLiteral("/org/freedesktop/Notifications");
const QString INTERFACE = QStringLiteral("org.freedesktop.Notifications");

} // namespace

FreedesktopNotifier::FreedesktopNotifier(QObject *parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        reportUnavailable(QStringLiteral("no session bus"));
        return;
    }
    // Naming the service makes Qt accept these signals only from its owner.
    bus.connect(SERVICE, PATH, INTERFACE, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(SERVICE, PATH, INTERFACE, QStringLiteral("NotificationClosed"), this,
                SLOT(onNotificationClosed(uint, uint)));
}

void FreedesktopNotifier::notify(quint64 token, const QString &title, const QString &body,
                                 quint32 replacesId)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        reportUnavailable(QStringLiteral("no session bus"));
        // Emitted before notify() returns, whereas errors from the server arrive later through the
        // event loop. The caller must have recorded its token before calling.
        emit failed(token);
        return;
    }
    QString appName = QCoreApplication::applicationName();
    if (appName.isEmpty())
        appName = QStringLiteral("Vembrik");
    QDBusMessage call =
        QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, QStringLiteral("Notify"));
    // Notify takes actions as a flat list of key and label in turn. This is one action, with the
    // title as its label, and onActionInvoked() recognises it by the key.
    const QStringList actions{QLatin1String(DEFAULT_ACTION), title};
    // The urgency hint has to travel as a D-Bus byte, hence uchar; a plain int would go out as a
    // 32-bit value. 1 is normal urgency.
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)}};
    // Order and types make up the Notify signature: application, id to replace, icon (none),
    // summary, body, actions, hints and timeout. A timeout of -1 leaves the duration to the
    // server.
    call << appName << replacesId << QString() << title << body << actions << hints << qint32(-1);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    // The token is captured by value, so overlapping requests are each answered under their own.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, token](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                const QDBusPendingReply<quint32> reply = *w;
                if (reply.isError()) {
                    reportUnavailable(reply.error().message());
                    emit failed(token);
                    return;
                }
                emit shown(token, reply.value());
            });
}

void FreedesktopNotifier::close(quint32 serverId)
{
    QDBusMessage call = QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE,
                                                       QStringLiteral("CloseNotification"));
    call << serverId;
    QDBusConnection::sessionBus().send(call);
}

void FreedesktopNotifier::onActionInvoked(uint serverId, const QString &actionKey)
{
    if (actionKey == QLatin1String(DEFAULT_ACTION))
        emit activated(serverId);
}

void FreedesktopNotifier::onNotificationClosed(uint serverId, uint reason)
{
    // Expiry, dismissal by the user and close() all end in the same closed() signal.
    Q_UNUSED(reason);
    emit closed(serverId);
}

void FreedesktopNotifier::reportUnavailable(const QString &why)
{
    // Only the log line is limited to one; failed() is still emitted for each failed request.
    if (_unavailableReported)
        return;
    _unavailableReported = true;
    qCWarning(lcPlatform) << "notifications are not shown on the desktop:" << why;
}
