/*
 * Holds one slot per system service and hands the services out. An accessor returns what its slot
 * holds or, when that is empty, has PlatformDefaults build a backend and stores it through put(),
 * the same path install() takes. installDefaults() fills a whole set at once, while reset()
 * installs an empty one, so the next accessor call builds afresh.
 */
#include "platform/api/Platform.h"

#include "platform/api/PlatformDefaults.h"
#include "platform/api/PlatformLog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStandardPaths>

namespace {

// The slots are QPointers, so one turns null by itself when its service is deleted elsewhere, for
// instance together with the application. get() then builds a new backend instead of returning a
// dangling pointer.
struct Registry
{
    QPointer<ToastService> toast;
    QPointer<AlertService> alert;
    QPointer<ScreenAwakeService> screenAwake;
    QPointer<BackgroundService> background;
    QPointer<UrlOpenerService> urlOpener;
    QPointer<AppExitService> appExit;
    QPointer<DeviceInfoService> deviceInfo;
    QPointer<AppStateService> appState;
    QPointer<LocalNotificationService> notifications;
    QPointer<MediaSessionService> mediaSession;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// Parented to the application so that no service outlives the event loop
// machinery (timers, D-Bus) that it uses.
template<class T> void put(QPointer<T> &slot, T *service)
{
    // Installing the service already in the slot must not delete it, hence the comparison.
    if (slot && slot.data() != service)
        delete slot.data();
    slot = service;
    // A service that has a parent keeps it. Without an application object it stays unparented, and
    // the registry then deletes it only when the slot is refilled or reset.
    if (service && !service->parent() && QCoreApplication::instance())
        service->setParent(QCoreApplication::instance());
}

template<class T, class Make> T *get(QPointer<T> &slot, Make make)
{
    // True on first use, after reset(), and after the service was deleted from outside.
    if (!slot) {
        qCInfo(lcPlatform) << "nothing installed for" << T::staticMetaObject.className()
                           << "- using the default backend";
        put<T>(slot, make());
    }
    return slot.data();
}

QString defaultStorageFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace

ToastService *Platform::toast()
{
    return get(registry().toast, PlatformDefaults::toast);
}

AlertService *Platform::alert()
{
    return get(registry().alert, PlatformDefaults::alert);
}

ScreenAwakeService *Platform::screenAwake()
{
    return get(registry().screenAwake, PlatformDefaults::screenAwake);
}

BackgroundService *Platform::background()
{
    return get(registry().background, PlatformDefaults::background);
}

UrlOpenerService *Platform::urlOpener()
{
    return get(registry().urlOpener, PlatformDefaults::urlOpener);
}

AppExitService *Platform::appExit()
{
    return get(registry().appExit, PlatformDefaults::appExit);
}

DeviceInfoService *Platform::deviceInfo()
{
    return get(registry().deviceInfo, PlatformDefaults::deviceInfo);
}

AppStateService *Platform::appState()
{
    return get(registry().appState, PlatformDefaults::appState);
}

LocalNotificationService *Platform::notifications()
{
    // The lambda puts off looking up the folder until the backend is really built, since the path
    // depends on the application's name, which must be set by then.
    return get(registry().notifications,
               [] { return PlatformDefaults::notifications(defaultStorageFolder()); });
}

MediaSessionService *Platform::mediaSession()
{
    return get(registry().mediaSession, PlatformDefaults::mediaSession);
}

// Builds every backend right away, unlike the accessors, which each build only their own.
void Platform::installDefaults(const QString &storageFolder)
{
    PlatformServices s;
    s.toast = PlatformDefaults::toast();
    s.alert = PlatformDefaults::alert();
    s.screenAwake = PlatformDefaults::screenAwake();
    s.background = PlatformDefaults::background();
    s.urlOpener = PlatformDefaults::urlOpener();
    s.appExit = PlatformDefaults::appExit();
    s.deviceInfo = PlatformDefaults::deviceInfo();
    s.appState = PlatformDefaults::appState();
    s.notifications = PlatformDefaults::notifications(storageFolder);
    s.mediaSession = PlatformDefaults::mediaSession();
    install(s);
}

// A null member also counts: it deletes the old service and leaves the slot empty for the default
// backend.
void Platform::install(const PlatformServices &services)
{
    Registry &r = registry();
    put(r.toast, services.toast);
    put(r.alert, services.alert);
    put(r.screenAwake, services.screenAwake);
    put(r.background, services.background);
    put(r.urlOpener, services.urlOpener);
    put(r.appExit, services.appExit);
    put(r.deviceInfo, services.deviceInfo);
    put(r.appState, services.appState);
    put(r.notifications, services.notifications);
    put(r.mediaSession, services.mediaSession);
}

void Platform::reset()
{
    install(PlatformServices());
}
