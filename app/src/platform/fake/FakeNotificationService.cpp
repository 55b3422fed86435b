#include "platform/fake/FakeNotificationService.h"

#include <algorithm>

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
    _pending.erase(
        std::remove_if(_pending.begin(), _pending.end(),
                       [&](const LocalNotification &n) { return n.id == notification.id; }),
        _pending.end());
    _pending.append(notification);
    std::stable_sort(_pending.begin(), _pending.end(),
                     [](const LocalNotification &a, const LocalNotification &b) {
                         return a.fireTime < b.fireTime;
                     });
}

void FakeNotificationService::cancel(int id)
{
    cancelledIds.append(id);
    _pending.erase(std::remove_if(_pending.begin(), _pending.end(),
                                  [id](const LocalNotification &n) { return n.id == id; }),
                   _pending.end());
}

void FakeNotificationService::cancelAll()
{
    ++cancelAllCalls;
    _pending.clear();
}

void FakeNotificationService::fireArrived(const LocalNotification &notification)
{
    _pending.erase(
        std::remove_if(_pending.begin(), _pending.end(),
                       [&](const LocalNotification &n) { return n.id == notification.id; }),
        _pending.end());
    emit notificationArrived(notification);
}

void FakeNotificationService::fireSelected(const LocalNotification &notification)
{
    emit notificationSelected(notification);
}
