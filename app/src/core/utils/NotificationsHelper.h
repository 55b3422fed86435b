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

    // A set's stored review, as the study database holds it.
    struct BookedReview
    {
        int month = 0;
        int day = 0;
        int repeat = 0;
        double pushtime = 0; // ms since 1970
    };

    // Makes the pending reminders match the booked reviews, both ways. It
    // withdraws every reminder of the app's channel that no booking stands
    // behind (one is scheduled just before its review time is stored, so an
    // app stopped between the two leaves one for a set that shows nothing
    // booked). With restore, it schedules again the reminder of every booking
    // still ahead that has none (a damaged reminders list, a clock that went
    // back after delivery), except those whose review time is in silent: the
    // bookings the learner left without a reminder by switching the alarm off.
    // The elapsed word is the one the repeat count preselects. Returns the
    // ids restored.
    QList<int> reconcile(const QList<BookedReview> &booked, double now, bool restore,
                         const QList<double> &silent = {});

    // The reminder of the set (month, day) chosen with review choice 0 to 2.
    void scheduleSetReview(int month, int day, int lesson, int choice, double fireTime);

    static int setNotificationId(int month, int day) { return 100 * (month + 1) + day; }
    static QString reviewBody(int choice);
    // The review choice the chooser preselects for a repeat count (0 for 0).
    static int preselectedChoice(int repeat);
    // The payload read back when the notification arrives or is tapped.
    static QString reviewPayload(int lesson, int day);
};
