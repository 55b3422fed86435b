#pragma once

#include "platform/api/LocalNotification.h"

#include <QList>

// A notification service's list of record: every notification scheduled and
// not yet delivered or cancelled, earliest first, one per id. The backend keeps
// it in private storage, so it outlives the app's process and a phone's
// restart. A phone holds fewer at once than the app may schedule (iOS keeps 64
// and silently drops the rest): held() is the part to hand to the system, and
// what is left waits until held ones fall due or are cancelled.
class PendingNotifications
{
public:
    PendingNotifications() = default;
    // Takes a stored list in any order; of two with the same id the later stays.
    explicit PendingNotifications(const QList<LocalNotification> &stored);

    const QList<LocalNotification> &all() const { return _list; }
    bool isEmpty() const { return _list.isEmpty(); }
    bool contains(int id) const;

    // Replaces the one with the same id; among equal times the newer comes last.
    void schedule(const LocalNotification &notification);
    // False when there was nothing to remove.
    bool cancel(int id);
    bool clear();
    // Removes and returns those due at now (fire time not after it), earliest first.
    QList<LocalNotification> takeDue(double now);
    // The earliest limit of them; all when limit is 0 or less.
    QList<LocalNotification> held(int limit) const;

private:
    QList<LocalNotification> _list;
};
