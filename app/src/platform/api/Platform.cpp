#include "platform/api/Platform.h"

#include "platform/api/PlatformLog.h"
#include "platform/desktop/DesktopAlertService.h"
#include "platform/desktop/DesktopAppExitService.h"
#include "platform/desktop/DesktopAppStateService.h"
#include "platform/desktop/DesktopBackgroundService.h"
#include "platform/desktop/DesktopDeviceInfoService.h"
#include "platform/desktop/DesktopMediaSessionService.h"
#include "platform/desktop/DesktopNotificationService.h"
#include "platform/desktop/DesktopScreenAwakeService.h"
#include "platform/desktop/DesktopToastService.h"
#include "platform/desktop/DesktopUrlOpenerService.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStandardPaths>

namespace {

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
    if (slot && slot.data() != service)
        delete slot.data();
    slot = service;
    if (service && !service->parent() && QCoreApplication::instance())
        service->setParent(QCoreApplication::instance());
}

template<class T, class Make> T *get(QPointer<T> &slot, Make make)
{
    if (!slot) {
        qCInfo(lcPlatform) << "nothing installed for" << T::staticMetaObject.className()
                           << "- using the desktop backend";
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
    return get(registry().toast, [] { return new DesktopToastService; });
}

AlertService *Platform::alert()
{
    return get(registry().alert, [] { return new DesktopAlertService; });
}

ScreenAwakeService *Platform::screenAwake()
{
    return get(registry().screenAwake, [] { return new DesktopScreenAwakeService; });
}

BackgroundService *Platform::background()
{
    return get(registry().background, [] { return new DesktopBackgroundService; });
}

UrlOpenerService *Platform::urlOpener()
{
    return get(registry().urlOpener, [] { return new DesktopUrlOpenerService; });
}

AppExitService *Platform::appExit()
{
    return get(registry().appExit, [] { return new DesktopAppExitService; });
}

DeviceInfoService *Platform::deviceInfo()
{
    return get(registry().deviceInfo, [] { return new DesktopDeviceInfoService; });
}

AppStateService *Platform::appState()
{
    return get(registry().appState, [] { return new DesktopAppStateService; });
}

LocalNotificationService *Platform::notifications()
{
    return get(registry().notifications,
               [] { return new DesktopNotificationService(defaultStorageFolder()); });
}

MediaSessionService *Platform::mediaSession()
{
    return get(registry().mediaSession, [] { return new DesktopMediaSessionService; });
}

void Platform::installDesktop(const QString &storageFolder)
{
    PlatformServices s;
    s.toast = new DesktopToastService;
    s.alert = new DesktopAlertService;
    s.screenAwake = new DesktopScreenAwakeService;
    s.background = new DesktopBackgroundService;
    s.urlOpener = new DesktopUrlOpenerService;
    s.appExit = new DesktopAppExitService;
    s.deviceInfo = new DesktopDeviceInfoService;
    s.appState = new DesktopAppStateService;
    s.notifications = new DesktopNotificationService(storageFolder);
    s.mediaSession = new DesktopMediaSessionService;
    install(s);
}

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
