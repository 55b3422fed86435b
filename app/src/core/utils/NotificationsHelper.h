#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// A thin wrapper over the platform's local notifications, and the review
// reminder of a set.
class NotificationsHelper : public QObject
{
    Q_OBJECT

public:
    static inline const QString CHANNEL_ID = QStringLiteral("resv");
    static inline const QString ACCENT_COLOUR = QStringLiteral("#E1676B");
    static inline const QString REVIEW_TITLE = QStringLiteral("다시 공부할 시간!");

    using QObject::QObject;

    // Asks the platform to deliver at fireTime (ms since 1970); checks nothing.
    void scheduleLocalNotification(int id, const QString &title, const QString &body,
                                   double fireTime, const QString &payload);
    // Only with support, with or without permission; errors of the service are
    // swallowed.
    void cancel(int id);
    // Only with support.
    void cancelAll();

    // Withdraws the pending reminders that no booked review stands behind;
    // booked maps a set's reminder id to its review time. A reminder is
    // scheduled just before its review time is stored, so an app stopped
    // between the two leaves one for a set that shows nothing booked.
    void cancelUnbooked(const QHash<int, double> &booked);

    // The reminder of the set (month, day) chosen with review choice 0 to 2.
    void scheduleSetReview(int month, int day, int lesson, int choice, double fireTime);

    static int setNotificationId(int month, int day) { return 100 * (month + 1) + day; }
    static QString reviewBody(int choice);
    // The payload read back when the notification arrives or is tapped.
    static QString reviewPayload(int lesson, int day);
};
