/*
 * Plays the system's notification service in memory. Calls go into public lists and counters for a
 * test to read, and also into _pending, which holds what is still to come. Cancelling changes
 * _pending but leaves the record of schedule calls whole.
 */
#include "platform/fake/FakeNotificationService.h"

#include <QTimer>

FakeNotificationService *
FakeNotificationService::startAgain(const QList<LocalNotification> &kept, double now,
                                    std::optional<LocalNotification> launchTap)
{
    auto *service = new FakeNotificationService;
    service->_pending = PendingNotifications(kept);
    // The zero timer waits for the event loop, so the caller can connect to the signals first.
    // With service as context, nothing fires once it is deleted.
    QTimer::singleShot(0, service, [service, now, launchTap] {
        const QList<LocalNotification> due = service->_pending.takeDue(now);
        for (const LocalNotification &n : due)
            emit service->notificationArrived(n);
        if (launchTap)
            emit service->notificationSelected(*launchTap);
    });
    return service;
}

void FakeNotificationService::requestPermission(QObject *context,
                                                std::function<void(bool granted)> onResult)
{
    ++permissionRequests;
    permissionGranted = permissionAnswer;
    QPointer<QObject> guard(context);
    if (onResult && (!context || guard))
        onResult(permissionAnswer);
}

void FakeNotificationService::schedule(const LocalNotification &notification)
{
    scheduled.append(notification);
    _pending.schedule(notification);
}

void FakeNotificationService::cancel(int id)
{
    cancelledIds.append(id);
    _pending.cancel(id);
}

void FakeNotificationService::cancelAll()
{
    ++cancelAllCalls;
    _pending.clear();
}

void FakeNotificationService::setPermission(bool granted)
{
    // As with a real change, listeners hear nothing when the value stays the same.
    if (granted == permissionGranted)
        return;
    permissionGranted = granted;
    emit permissionChanged(granted);
}

void FakeNotificationService::fireArrived(const LocalNotification &notification)
{
    // Goes to _pending directly, so an arrival does not show up in cancelledIds.
    _pending.cancel(notification.id);
    emit notificationArrived(notification);
}

void FakeNotificationService::fireSelected(const LocalNotification &notification)
{
    emit notificationSelected(notification);
}
