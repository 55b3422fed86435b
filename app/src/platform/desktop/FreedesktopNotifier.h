#pragma once

#include <QObject>
#include <QString>

// Shows notifications through org.freedesktop.Notifications on the session
// bus. Calls never block; replies and the server's signals come back as the
// signals below. Only the owner of the service name is heard.
class FreedesktopNotifier : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *DEFAULT_ACTION = "default";

    explicit FreedesktopNotifier(QObject *parent = nullptr);

    // token identifies this request in shown() or failed(); replacesId, when
    // not 0, is a shown notification to replace.
    void notify(quint64 token, const QString &title, const QString &body, quint32 replacesId);
    void close(quint32 serverId);

signals:
    void shown(quint64 token, quint32 serverId);
    void failed(quint64 token);
    void activated(quint32 serverId);
    void closed(quint32 serverId);

private slots:
    void onActionInvoked(uint serverId, const QString &actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    void reportUnavailable(const QString &why);

    bool _unavailableReported = false;
};
