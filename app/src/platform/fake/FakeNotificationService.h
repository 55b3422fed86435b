#pragma once

#include "platform/api/LocalNotificationService.h"
#include "platform/api/PendingNotifications.h"

#include <QList>
#include <QPointer>
#include <optional>

// Records every call; delivers nothing by itself. A test fires arrival and
// selection with fireArrived() and fireSelected(), withdraws the permission
// with setPermission(), sets the system's limit with systemLimit, and plays
// the app killed and started again with startAgain().
class FakeNotificationService : public LocalNotificationService
{
    Q_OBJECT
public:
    struct Channel
    {
        QString id;
        QString name;
        bool badge = false;
    };

    using LocalNotificationService::LocalNotificationService;

    // The next start of an app that was killed with kept pending: those due at
    // now are reported as arrived, and launchTap (the notification whose tap
    // started the app) as selected, on the first pass of the event loop.
    static FakeNotificationService *startAgain(const QList<LocalNotification> &kept, double now,
                                               std::optional<LocalNotification> launchTap = {});

    bool isSupported() const override { return supported; }
    void setupChannel(const QString &id, const QString &name, bool badge) override
    {
        channels.append(Channel{id, name, badge});
    }
    // Answered at once, synchronously, with permissionAnswer.
    void requestPermission(QObject *context, std::function<void(bool granted)> onResult) override;
    bool hasPermission() const override { return permissionGranted; }
    int pendingLimit() const override { return systemLimit; }

    void schedule(const LocalNotification &notification) override;
    void cancel(int id) override;
    void cancelAll() override;
    QList<LocalNotification> pending() const override { return _pending.all(); }
    // What the system holds: the earliest systemLimit of pending().
    QList<LocalNotification> held() const { return _pending.held(systemLimit); }

    // The learner changes the permission in the system's settings and comes
    // back to the app; pending notifications stay.
    void setPermission(bool granted);
    // Removes the notification from the pending list and reports its arrival.
    void fireArrived(const LocalNotification &notification);
    void fireSelected(const LocalNotification &notification);

    bool supported = true;
    bool permissionAnswer = true;
    bool permissionGranted = false; // set by an answered request
    int systemLimit = 0;
    int permissionRequests = 0;
    QList<Channel> channels;
    QList<LocalNotification> scheduled; // every schedule call, in order
    QList<int> cancelledIds;
    int cancelAllCalls = 0;

private:
    PendingNotifications _pending;
};
