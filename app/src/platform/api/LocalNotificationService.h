#pragma once

#include "platform/api/LocalNotification.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

// Notifications that the system shows at a given time, even when the app is
// not running.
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
    virtual bool hasPermission() const = 0;

    // A notification with the id of a pending or shown one replaces it.
    virtual void schedule(const LocalNotification &notification) = 0;
    // Removes the pending or shown notification with that id.
    virtual void cancel(int id) = 0;
    virtual void cancelAll() = 0;
    // Not yet delivered, earliest first.
    virtual QList<LocalNotification> pending() const = 0;

signals:
    // A notification has fallen due and been handed to the system.
    void notificationArrived(const LocalNotification &notification);
    // The learner has tapped a notification.
    void notificationSelected(const LocalNotification &notification);
};
