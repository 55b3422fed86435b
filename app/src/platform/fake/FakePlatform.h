#pragma once

#include "platform/fake/FakeAlertService.h"
#include "platform/fake/FakeAppExitService.h"
#include "platform/fake/FakeAppStateService.h"
#include "platform/fake/FakeBackgroundService.h"
#include "platform/fake/FakeDeviceInfoService.h"
#include "platform/fake/FakeMediaSessionService.h"
#include "platform/fake/FakeNotificationService.h"
#include "platform/fake/FakeScreenAwakeService.h"
#include "platform/fake/FakeToastService.h"
#include "platform/fake/FakeUrlOpenerService.h"

// A full set of fakes, installed in the Platform registry, which owns them
// until the next install or Platform::reset().
struct FakePlatform
{
    FakeToastService *toast = nullptr;
    FakeAlertService *alert = nullptr;
    FakeScreenAwakeService *screenAwake = nullptr;
    FakeBackgroundService *background = nullptr;
    FakeUrlOpenerService *urlOpener = nullptr;
    FakeAppExitService *appExit = nullptr;
    FakeDeviceInfoService *deviceInfo = nullptr;
    FakeAppStateService *appState = nullptr;
    FakeNotificationService *notifications = nullptr;
    FakeMediaSessionService *mediaSession = nullptr;

    // notifications, when given, is installed in place of a fresh fake.
    static FakePlatform install(FakeNotificationService *notifications = nullptr);
};
