/*
 * Records notification calls in the order they arrive and sends action signals on request, without
 * showing anything.
 */
#include "FakeNotificationServer.h"

#include <QDBusMessage>

uint FakeNotificationServer::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                    const QString &summary, const QString &body,
                                    const QStringList &actions, const QVariantMap &hints,
                                    int expireTimeout)
{
    Q_UNUSED(appIcon);
    Q_UNUSED(hints);
    Q_UNUSED(expireTimeout);
    // Ids start at 1, as 0 asks for a new notification. Calls with replacesId 0, 0, 1, 0 return 1,
    // 2, 1, 3.
    const uint id = replacesId != 0 ? replacesId : ++_lastId;
    calls.append(Call{appName, replacesId, summary, body, actions, id});
    return id;
}

void FakeNotificationServer::CloseNotification(uint id)
{
    closeCalls.append(id);
}

// Builds the message by hand so that the test chooses the connection, and with it the sender that
// a client sees.
void FakeNotificationServer::emitActionInvoked(const QDBusConnection &connection, uint id,
                                               const QString &key)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(PATH, SERVICE, QStringLiteral("ActionInvoked"));
    signal << id << key;
    connection.send(signal);
}
