/*
 * Keeps scheduled notifications in a stored list and hands each one to the desktop's notifier when
 * it falls due. A single-shot timer aims at the earliest entry; each change of the list is saved
 * and the timer set again. Delivery moves an entry from the pending list to the shown map, under a
 * fresh token. The notifier's answer pairs that token with a server id, by which later taps and
 * closings are matched.
 */
#include "platform/desktop/DesktopNotificationService.h"

#include "platform/api/PlatformLog.h"
#include "platform/desktop/FreedesktopNotifier.h"

#include <QDateTime>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

std::function<double()> &testClock()
{
    static std::function<double()> c;
    return c;
}

// An empty clock function means system time, so setClock({}) switches a test clock off again.
double now()
{
    return testClock() ? testClock()() : double(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

void DesktopNotificationService::setClock(std::function<double()> c)
{
    testClock() = std::move(c);
}

DesktopNotificationService::DesktopNotificationService(const QString &storageFolder,
                                                       QObject *parent)
    : LocalNotificationService(parent)
    , _store(storageFolder)
    , _notifier(new FreedesktopNotifier(this))
{
    QString error;
    // A load error is only logged; the service goes on with whatever list came back.
    _pending = PendingNotifications(_store.load(&error));
    if (!error.isEmpty())
        qCWarning(lcPlatform) << "pending notifications:" << error;

    connect(_notifier, &FreedesktopNotifier::shown, this, &DesktopNotificationService::onShown);
    connect(_notifier, &FreedesktopNotifier::failed, this, &DesktopNotificationService::onFailed);
    connect(_notifier, &FreedesktopNotifier::activated, this,
            &DesktopNotificationService::onActivated);
    connect(_notifier, &FreedesktopNotifier::closed, this, &DesktopNotificationService::onClosed);

    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer);
    connect(&_timer, &QTimer::timeout, this, &DesktopNotificationService::deliverDue);
    // Entries that fell due while the app was not running get a wait of 0, so they are delivered
    // from the event loop, after the creator has had the chance to connect.
    rearm();
}

DesktopNotificationService::~DesktopNotificationService() = default;

void DesktopNotificationService::setupChannel(const QString &id, const QString &name, bool badge)
{
    // The desktop has no channels or badges; kept for the log only.
    Q_UNUSED(badge);
    _channels.insert(id, name);
    qCDebug(lcPlatform) << "notification channel" << id << name;
}

void DesktopNotificationService::requestPermission(QObject *context,
                                                   std::function<void(bool granted)> onResult)
{
    if (!onResult)
        return;
    // Desktops do not ask; the answer still comes later, as on a phone.
    const bool hasContext = context != nullptr;
    // The guard turns null when the context is destroyed; hasContext tells that apart from a
    // caller that passed none, who still gets the answer.
    QPointer<QObject> guard(context);
    QTimer::singleShot(0, this, [hasContext, guard, onResult = std::move(onResult)] {
        if (!hasContext || guard)
            onResult(true);
    });
}

void DesktopNotificationService::schedule(const LocalNotification &notification)
{
    // NaN has no place in a list ordered by time, and rearm() could not convert it to a timer
    // interval.
    if (!std::isfinite(notification.fireTime)) {
        qCWarning(lcPlatform) << "notification" << notification.id << "has no valid time";
        return;
    }
    _pending.schedule(notification);
    save();
    rearm();
}

void DesktopNotificationService::cancel(int id)
{
    if (_pending.cancel(id)) {
        save();
        rearm();
    }
    forgetShown(id);
}

void DesktopNotificationService::cancelAll()
{
    if (_pending.clear()) {
        save();
        rearm();
    }
    // A copy of the keys, because forgetShown() erases from the map during the loop.
    const QList<int> ids = _shown.keys();
    for (int id : ids)
        forgetShown(id);
}

void DesktopNotificationService::deliverDue()
{
    const QList<LocalNotification> due = _pending.takeDue(now());
    // Saved before anything is shown, so an app stopped during the loop does not deliver the same
    // entries again at its next start.
    if (!due.isEmpty())
        save();
    rearm();

    for (const LocalNotification &n : due) {
        Shown &shown = _shown[n.id];
        // Read before the entry is overwritten, so that a notification still on screen under this
        // id is replaced, not doubled.
        const quint32 replaces = shown.serverId;
        shown = Shown{n, ++_lastToken, 0};
        _notifier->notify(shown.token, n.title, n.body, replaces);
        qCInfo(lcPlatform) << "notification" << n.id << "delivered";
        // A receiver may cancel or schedule; nothing here depends on the lists
        // after this point.
        emit notificationArrived(n);
    }
}

void DesktopNotificationService::rearm()
{
    if (_pending.isEmpty()) {
        _timer.stop();
        return;
    }
    const double wait = _pending.all().first().fireTime - now();
    // An overdue entry gives a negative wait, raised to 0: due at 5000 with now at 8000 is -3000.
    // A wait beyond MAX_WAIT_MS is cut short; deliverDue() then finds nothing due and arms the
    // timer again.
    _timer.start(int(std::clamp(wait, 0.0, double(MAX_WAIT_MS))));
}

void DesktopNotificationService::save()
{
    QString error;
    if (!_store.save(_pending.all(), &error))
        qCWarning(lcPlatform) << "cannot keep the pending notifications:" << error;
}

void DesktopNotificationService::onShown(quint64 token, quint32 serverId)
{
    for (Shown &shown : _shown) {
        if (shown.token == token) {
            shown.serverId = serverId;
            return;
        }
    }
    // Cancelled or replaced while the server was answering.
    _notifier->close(serverId);
}

void DesktopNotificationService::onFailed(quint64 token)
{
    for (auto it = _shown.begin(); it != _shown.end(); ++it) {
        if (it->token == token) {
            _shown.erase(it);
            return;
        }
    }
}

void DesktopNotificationService::onActivated(quint32 serverId)
{
    for (const Shown &shown : std::as_const(_shown)) {
        if (shown.serverId == serverId) {
            // Copied because a receiver may cancel this id, which erases the entry the reference
            // points to.
            const LocalNotification n = shown.notification;
            emit notificationSelected(n);
            return;
        }
    }
}

void DesktopNotificationService::onClosed(quint32 serverId)
{
    for (auto it = _shown.begin(); it != _shown.end(); ++it) {
        if (it->serverId == serverId) {
            _shown.erase(it);
            return;
        }
    }
}

void DesktopNotificationService::forgetShown(int id)
{
    const auto it = _shown.constFind(id);
    if (it == _shown.constEnd())
        return;
    // Server id 0 means the server has not answered yet. Erasing the entry is enough then:
    // onShown() will not find the token and closes the late arrival.
    if (it->serverId != 0)
        _notifier->close(it->serverId);
    _shown.erase(it);
}
