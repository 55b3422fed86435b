/*
 * Turns the wish to keep the screen awake into Inhibit and UnInhibit calls on the session bus.
 * setKeepAwake() records the wish, and sync() compares it with what is held and starts at most one
 * call. The reply handlers update the state and, except after a final Inhibit failure, run sync()
 * again, so a change made while a call was out is caught up with. The cookie and path index of a
 * successful Inhibit are kept because UnInhibit needs both.
 */
#include "platform/desktop/DesktopScreenAwakeService.h"

#include "platform/api/PlatformLog.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString SERVICE = QStringLiteral("org.freedesktop.ScreenSaver");
const QString INTERFACE = QStringLiteral("org.freedesktop.ScreenSaver");
// Desktops register the screen saver under one of these paths.
const QStringList PATHS{QStringLiteral("/org/freedesktop/ScreenSaver"),
                        QStringLiteral("/ScreenSaver")};

QString appName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Vembrik") : name;
}

bool isWrongPath(const QDBusError &error)
{
    // These errors mean that the call reached a service without the wanted object, interface or
    // method at this path, so the next path is worth trying. inhibit() gives up on any other
    // error.
    return error.type() == QDBusError::UnknownObject || error.type() == QDBusError::UnknownMethod ||
           error.type() == QDBusError::UnknownInterface;
}

} // namespace

DesktopScreenAwakeService::DesktopScreenAwakeService(QObject *parent) : ScreenAwakeService(parent)
{}

DesktopScreenAwakeService::~DesktopScreenAwakeService()
{
    // The screen saver also drops the inhibition when our connection closes.
    if (!_held)
        return;
    // send() does not wait for a reply, so destruction does not block on the bus.
    QDBusMessage call = QDBusMessage::createMethodCall(SERVICE, PATHS.at(_pathIndex), INTERFACE,
                                                       QStringLiteral("UnInhibit"));
    call << _cookie;
    QDBusConnection::sessionBus().send(call);
}

void DesktopScreenAwakeService::setKeepAwake(bool keepAwake)
{
    // Requests are not counted: a single false undoes any number of repeated true calls.
    if (keepAwake == _wanted)
        return;
    _wanted = keepAwake;
    qCDebug(lcPlatform) << "keep screen awake:" << keepAwake;
    sync();
}

void DesktopScreenAwakeService::sync()
{
    // Example: true and then false in quick succession. Inhibit goes out for the first, the second
    // stops here, and the reply sets _held and calls sync(), which then sends UnInhibit.
    if (_callInFlight)
        return;
    if (_wanted && !_held)
        inhibit(_pathIndex);
    else if (!_wanted && _held)
        uninhibit();
}

void DesktopScreenAwakeService::inhibit(int pathIndex)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The wish stays recorded when there is no bus, so the next attempt comes only after
    // setKeepAwake() has gone to false and back to true.
    if (!bus.isConnected()) {
        reportUnavailable(QStringLiteral("no session bus"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(SERVICE, PATHS.at(pathIndex), INTERFACE,
                                                       QStringLiteral("Inhibit"));
    call << appName() << QStringLiteral("학습 중 화면 켜짐 유지");
    _callInFlight = true;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, pathIndex](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                _callInFlight = false;
                const QDBusPendingReply<quint32> reply = *w;
                if (reply.isError()) {
                    // With two paths, a wrong-path error at index 0 moves on to index 1, through
                    // sync() so that nothing is sent if the wish has gone meanwhile. The same
                    // error at index 1 fails the size check (2 < 2) and counts as a failure.
                    if (isWrongPath(reply.error()) && pathIndex + 1 < PATHS.size()) {
                        _pathIndex = pathIndex + 1;
                        sync();
                        return;
                    }
                    // No sync() here: with the wish still set and nothing held, it would send the
                    // failing call again at once, without end. The next attempt starts over at the
                    // first path.
                    _pathIndex = 0;
                    reportUnavailable(reply.error().message());
                    return;
                }
                // UnInhibit has to go to the object that issued the cookie, so its path is kept
                // with it.
                _pathIndex = pathIndex;
                _held = true;
                _cookie = reply.value();
                sync();
            });
}

void DesktopScreenAwakeService::uninhibit()
{
    QDBusMessage call = QDBusMessage::createMethodCall(SERVICE, PATHS.at(_pathIndex), INTERFACE,
                                                       QStringLiteral("UnInhibit"));
    call << _cookie;
    _callInFlight = true;
    auto *watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        _callInFlight = false;
        if (w->isError())
            qCWarning(lcPlatform) << "screen saver UnInhibit failed:" << w->error().message();
        // Either way the cookie is spent.
        _held = false;
        // Inhibits afresh if the wish came back while UnInhibit was out.
        sync();
    });
}

void DesktopScreenAwakeService::reportUnavailable(const QString &why)
{
    // One warning per object; later failures are silent.
    if (_unavailableReported)
        return;
    _unavailableReported = true;
    qCWarning(lcPlatform) << "cannot keep the screen awake, no screen saver service:" << why;
}
