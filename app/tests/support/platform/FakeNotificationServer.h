/*
 * Stands in for the desktop's notification service: once exported on a bus, its slots are the
 * D-Bus methods, and tests read the recorded calls straight from the public lists.
 */
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A minimal org.freedesktop.Notifications server that records what it is asked.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    static inline const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString PATH = QStringLiteral("/org/freedesktop/Notifications");

    struct Call
    {
        QString appName;
        // As the caller passed it, 0 for a new notification; serverId is the id that was returned.
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
        uint serverId = 0;
    };

    QList<Call> calls;
    QList<uint> closeCalls;

    // Sends a server signal from connection (the service's owner or not).
    static void emitActionInvoked(const QDBusConnection &connection, uint id, const QString &key);

public slots:
    // The parameter types and their order make up the D-Bus signature, susssasa{sv}i, so changing
    // one breaks callers that use the standard interface.
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

private:
    uint _lastId = 0;
};
