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

// The backends a build serves when nothing is installed. Each system's folder
// defines them for itself (desktop/ on Linux), so the registry names no
// backend and a phone build swaps the folder, not the registry.
namespace PlatformDefaults {
ToastService *toast();
AlertService *alert();
ScreenAwakeService *screenAwake();
BackgroundService *background();
UrlOpenerService *urlOpener();
AppExitService *appExit();
DeviceInfoService *deviceInfo();
AppStateService *appState();
// Pending notifications are kept in storageFolder.
LocalNotificationService *notifications(const QString &storageFolder);
MediaSessionService *mediaSession();
} // namespace PlatformDefaults
