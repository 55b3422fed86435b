#pragma once

#include "platform/api/AlertService.h"
#include "platform/api/AppExitService.h"
#include "platform/api/AppStateService.h"
#include "platform/api/BackgroundService.h"
#include "platform/api/DeviceInfoService.h"
#include "platform/api/LocalNotificationService.h"
#include "platform/api/MediaSessionService.h"
#include "platform/api/ScreenAwakeService.h"
#include "platform/api/ToastService.h"
#include "platform/api/UrlOpenerService.h"

#include <QString>

// One set of system services for the whole run. A member left null is served
// by this system's default backend, built on first use.
struct PlatformServices
{
    ToastService *toast = nullptr;
    AlertService *alert = nullptr;
    ScreenAwakeService *screenAwake = nullptr;
    BackgroundService *background = nullptr;
    UrlOpenerService *urlOpener = nullptr;
    AppExitService *appExit = nullptr;
    DeviceInfoService *deviceInfo = nullptr;
    AppStateService *appState = nullptr;
    LocalNotificationService *notifications = nullptr;
    MediaSessionService *mediaSession = nullptr;
};

// The registry through which the app reaches the system services.
//
// The registry owns what is installed: installing again or reset() deletes the
// services it replaces, and all of them go with the QCoreApplication. An
// accessor never returns null: with nothing installed it builds that service's
// default backend (notifications then keep their list in the app data folder).
class Platform
{
public:
    static ToastService *toast();
    static AlertService *alert();
    static ScreenAwakeService *screenAwake();
    static BackgroundService *background();
    static UrlOpenerService *urlOpener();
    static AppExitService *appExit();
    static DeviceInfoService *deviceInfo();
    static AppStateService *appState();
    static LocalNotificationService *notifications();
    static MediaSessionService *mediaSession();

    // This system's backends (PlatformDefaults); notifications keep their
    // list in storageFolder.
    static void installDefaults(const QString &storageFolder);
    // Replaces every service and takes the new ones over.
    static void install(const PlatformServices &services);
    // Deletes every installed service.
    static void reset();
};
