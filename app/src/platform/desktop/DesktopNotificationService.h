#pragma once

#include "platform/api/LocalNotificationService.h"
#include "platform/api/PendingNotifications.h"
#include "platform/desktop/NotificationStore.h"

#include <QHash>
#include <QTimer>
#include <functional>

class FreedesktopNotifier;

// Local notifications on the desktop. Pending ones are kept in a file in the
// app's private storage, so those that fall due while the app is closed are
// delivered at its next start (on the first pass of the event loop after
// construction, so connect to the signals right after building it). Each is
// shown through the freedesktop notification service when due.
class DesktopNotificationService : public LocalNotificationService
{
    Q_OBJECT
public:
    // Due times are checked at least this often, so that a suspend or a clock
    // change delays a notification by no more than this.
    static constexpr int MAX_WAIT_MS = 60 * 1000;

    explicit DesktopNotificationService(const QString &storageFolder, QObject *parent = nullptr);

    // The time due times are compared with; the app's own clock where a test
    // moves it, so that both agree on when a reminder falls due. Empty: the
    // system clock.
    static void setClock(std::function<double()> clock);
    ~DesktopNotificationService() override;

    bool isSupported() const override { return true; }
    void setupChannel(const QString &id, const QString &name, bool badge) override;
    void requestPermission(QObject *context, std::function<void(bool granted)> onResult) override;
    // The desktop does not ask and never withdraws it.
    bool hasPermission() const override { return true; }
    int pendingLimit() const override { return 0; }

    void schedule(const LocalNotification &notification) override;
    void cancel(int id) override;
    void cancelAll() override;
    QList<LocalNotification> pending() const override { return _pending.all(); }

    QString storePath() const { return _store.path(); }

private:
    // A notification handed to the notification server.
    struct Shown
    {
        LocalNotification notification;
        quint64 token = 0;
        quint32 serverId = 0; // 0 until the server has replied
    };

    void deliverDue();
    void rearm();
    void save();
    void onShown(quint64 token, quint32 serverId);
    void onFailed(quint64 token);
    void onActivated(quint32 serverId);
    void onClosed(quint32 serverId);
    void forgetShown(int id);

    NotificationStore _store;
    PendingNotifications _pending;
    QHash<int, Shown> _shown; // by notification id
    QHash<QString, QString> _channels;
    QTimer _timer;
    FreedesktopNotifier *_notifier;
    quint64 _lastToken = 0;
};
