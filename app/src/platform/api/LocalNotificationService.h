#pragma once

#include "platform/api/LocalNotification.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

// Notifications that the system shows at a given time, even when the app is
// not running.
//
// What the phones impose on every backend:
// - The learner can withdraw (or give back) the permission in the system's
//   settings at any time; the app learns it on its next return to the
//   foreground, through permissionChanged. Pending notifications stay pending
//   meanwhile, and cancelling needs no permission.
// - The system may hold fewer notifications at once than the app schedules
//   (pendingLimit()); pending() still lists every one of them, and the backend
//   hands the waiting ones over as room frees.
// - The app may be killed at any time. pending() outlives it: at the next start
//   those that fell due meanwhile are reported as arrived, and the tap that
//   started the app as selected, both on the first pass of the event loop after
//   construction, so connect right after building the service.
class LocalNotificationService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~LocalNotificationService() override = default;

    virtual bool isSupported() const = 0;
    virtual void setupChannel(const QString &id, const QString &name, bool badge) = 0;
    // Asks the learner where the system requires it; onResult gets the answer
    // later, unless context is destroyed first.
    virtual void requestPermission(QObject *context,
                                   std::function<void(bool granted)> onResult) = 0;
    // The last answer known: given, refused, or withdrawn since in the system's
    // settings.
    virtual bool hasPermission() const = 0;
    // How many notifications the system holds at once; 0 when it has no limit.
    virtual int pendingLimit() const = 0;

    // A notification with the id of a pending or shown one replaces it.
    virtual void schedule(const LocalNotification &notification) = 0;
    // Removes the pending or shown notification with that id.
    virtual void cancel(int id) = 0;
    virtual void cancelAll() = 0;
    // Every one scheduled and not yet delivered or cancelled, earliest first,
    // whether the system holds it yet or not.
    virtual QList<LocalNotification> pending() const = 0;

signals:
    // The permission has changed since the last answer.
    void permissionChanged(bool granted);
    // A notification has fallen due and been handed to the system.
    void notificationArrived(const LocalNotification &notification);
    // The learner has tapped a notification.
    void notificationSelected(const LocalNotification &notification);
};
