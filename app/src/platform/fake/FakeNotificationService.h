#pragma once

#include "platform/api/LocalNotificationService.h"

#include <QHash>
#include <QList>
#include <QPointer>

// Records every call; delivers nothing by itself. A test fires arrival and
// selection with fireArrived() and fireSelected().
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

    bool isSupported() const override { return supported; }
    void setupChannel(const QString &id, const QString &name, bool badge) override
    {
        channels.append(Channel{id, name, badge});
    }
    // Answered at once, synchronously, with permissionAnswer.
    void requestPermission(QObject *context, std::function<void(bool granted)> onResult) override;
    bool hasPermission() const override { return permissionGranted; }

    void schedule(const LocalNotification &notification) override;
    void cancel(int id) override;
    void cancelAll() override;
    QList<LocalNotification> pending() const override { return _pending; }

    // Removes the notification from the pending list and reports its arrival.
    void fireArrived(const LocalNotification &notification);
    void fireSelected(const LocalNotification &notification);

    bool supported = true;
    bool permissionAnswer = true;
    bool permissionGranted = false; // set by an answered request
    int permissionRequests = 0;
    QList<Channel> channels;
    QList<LocalNotification> scheduled; // every schedule call, in order
    QList<int> cancelledIds;
    int cancelAllCalls = 0;

private:
    QList<LocalNotification> _pending;
};
