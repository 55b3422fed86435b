/*
 * Keeps the notifications sorted by fire time with one entry per id. Entries get in only through
 * schedule(), even when a stored list is loaded, so takeDue() can stop at the first entry not yet
 * due and held() can cut off the front without sorting.
 */
#include "platform/api/PendingNotifications.h"

#include <algorithm>

namespace {

bool earlier(const LocalNotification &a, const LocalNotification &b)
{
    return a.fireTime < b.fireTime;
}

} // namespace

PendingNotifications::PendingNotifications(const QList<LocalNotification> &stored)
{
    for (const LocalNotification &n : stored)
        schedule(n);
}

bool PendingNotifications::contains(int id) const
{
    return std::any_of(_list.cbegin(), _list.cend(),
                       [id](const LocalNotification &n) { return n.id == id; });
}

void PendingNotifications::schedule(const LocalNotification &notification)
{
    // Dropping the old entry first keeps the id unique; it must precede the search, because
    // removal shifts positions and invalidates iterators.
    cancel(notification.id);
    // With times 10, 20 and 20 in the list, a new 20 goes to index 3, behind its equals.
    const auto at = std::upper_bound(_list.begin(), _list.end(), notification, earlier);
    _list.insert(at, notification);
}

bool PendingNotifications::cancel(int id)
{
    const auto before = _list.size();
    _list.erase(std::remove_if(_list.begin(), _list.end(),
                               [id](const LocalNotification &n) { return n.id == id; }),
                _list.end());
    return _list.size() != before;
}

bool PendingNotifications::clear()
{
    if (_list.isEmpty())
        return false;
    _list.clear();
    return true;
}

QList<LocalNotification> PendingNotifications::takeDue(double now)
{
    QList<LocalNotification> due;
    while (!_list.isEmpty() && _list.first().fireTime <= now)
        due.append(_list.takeFirst());
    return due;
}

QList<LocalNotification> PendingNotifications::held(int limit) const
{
    if (limit <= 0 || limit >= _list.size())
        return _list;
    return _list.mid(0, limit);
}
