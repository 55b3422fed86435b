/*
 * Supplies the desktop backend for each service the registry can ask for. Every call builds a new
 * object without a parent and remembers nothing; the registry stores it and gives it to the
 * application. Code that wants the shared service therefore goes through Platform, not through
 * these functions.
 */
#include "platform/api/PlatformDefaults.h"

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

ToastService *PlatformDefaults::toast()
{
    return new DesktopToastService;
}

AlertService *PlatformDefaults::alert()
{
    return new DesktopAlertService;
}

ScreenAwakeService *PlatformDefaults::screenAwake()
{
    return new DesktopScreenAwakeService;
}

BackgroundService *PlatformDefaults::background()
{
    return new DesktopBackgroundService;
}

UrlOpenerService *PlatformDefaults::urlOpener()
{
    return new DesktopUrlOpenerService;
}

AppExitService *PlatformDefaults::appExit()
{
    return new DesktopAppExitService;
}

DeviceInfoService *PlatformDefaults::deviceInfo()
{
    return new DesktopDeviceInfoService;
}

AppStateService *PlatformDefaults::appState()
{
    // Reads the application's state while being built, so the GUI application must exist first;
    // otherwise it stays in the foreground for good.
    return new DesktopAppStateService;
}

LocalNotificationService *PlatformDefaults::notifications(const QString &storageFolder)
{
    return new DesktopNotificationService(storageFolder);
}

MediaSessionService *PlatformDefaults::mediaSession()
{
    // Building it already tries to claim a name on the session bus.
    return new DesktopMediaSessionService;
}
