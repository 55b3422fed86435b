/*
 * Builds the fakes and gives the same pointers to the Platform registry and to the caller, so a
 * test can inspect the very objects the app calls.
 */
#include "platform/fake/FakePlatform.h"

#include "platform/api/Platform.h"

FakePlatform FakePlatform::install(FakeNotificationService *notifications)
{
    FakePlatform fakes;
    fakes.toast = new FakeToastService;
    fakes.alert = new FakeAlertService;
    fakes.screenAwake = new FakeScreenAwakeService;
    fakes.background = new FakeBackgroundService;
    fakes.urlOpener = new FakeUrlOpenerService;
    fakes.appExit = new FakeAppExitService;
    fakes.deviceInfo = new FakeDeviceInfoService;
    fakes.appState = new FakeAppStateService;
    // A service made by FakeNotificationService::startAgain() can come in here, with its kept
    // notifications.
    fakes.notifications = notifications ? notifications : new FakeNotificationService;
    fakes.mediaSession = new FakeMediaSessionService;

    PlatformServices services;
    services.toast = fakes.toast;
    services.alert = fakes.alert;
    services.screenAwake = fakes.screenAwake;
    services.background = fakes.background;
    services.urlOpener = fakes.urlOpener;
    services.appExit = fakes.appExit;
    services.deviceInfo = fakes.deviceInfo;
    services.appState = fakes.appState;
    services.notifications = fakes.notifications;
    services.mediaSession = fakes.mediaSession;
    // The returned struct only borrows the pointers; they must not be used after the registry lets
    // the fakes go.
    Platform::install(services);
    return fakes;
}
