// The settings switches against the desktop backends: the screen saver and
// the notification list, with a fake screen saver on the real session bus.
#include "FakeBusService.h"
#include "FakeScreenSaver.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "platform/api/Platform.h"
#include "platform/desktop/DesktopNotificationService.h"
#include "platform/desktop/DesktopScreenAwakeService.h"
#include "platform/fake/FakePlatform.h"
#include "view/renderer/SettingRowModel.h"
#include "view/screens/SettingScreen.h"

#include <QTemporaryDir>
#include <QTest>

// Each test installs a Platform with one real desktop service next to the fake toast, flips a row
// through SettingScreen::setSwitch() and then looks at the far end of the chain: the fake screen
// saver or the list of pending reminders.
class TestSettingsDesktop : public QObject
{
    Q_OBJECT

private:
    // Both the settings root and the path of the notification services, so a second service on the
    // same path can show what the first one left stored.
    QTemporaryDir _dir;

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips the test functions of the whole class, the alarm test
        // included.
        if (!FakeBusService::busAvailable())
            QSKIP("no D-Bus session bus; run the tests under dbus-run-session");
        AppSettings::setStorageRoot(_dir.path());
        LocalSaveData::close();
        LocalSaveData::init();
    }
    void cleanupTestCase()
    {
        Platform::reset();
        LocalSaveData::close();
    }

    void keepScreenOnHoldsTheScreenSaver()
    {
        // Declared before the bus service, which is handed its address, so that it is destroyed
        // after it.
        FakeScreenSaver saver;
        FakeBusService bus;
        QVERIFY2(bus.start(FakeScreenSaver::SERVICE, QStringLiteral("/org/freedesktop/ScreenSaver"),
                           &saver),
                 qPrintable(bus.errorText()));
        FakePlatform fakes = FakePlatform::install();
        PlatformServices services;
        services.toast = fakes.toast;
        services.screenAwake = new DesktopScreenAwakeService;
        Platform::install(services);

        // Stored as off first, so that switching the row on is a real change.
        LocalSaveData::setEnableWakeScreen(false);
        SettingScreen screen;
        screen.initialize();
        screen.setSwitch(SettingRowModel::WakeScreenRow, true);
        // The request crosses the session bus, so its effect is polled for instead of checked at
        // once.
        QTRY_COMPARE(saver.active.size(), 1);
        screen.setSwitch(SettingRowModel::WakeScreenRow, false);
        QTRY_VERIFY(saver.active.isEmpty());
        QCOMPARE(saver.released.size(), 1);
        QVERIFY(!LocalSaveData::enableWakeScreen());
    }

    void alarmOffEmptiesTheNotificationList()
    {
        FakePlatform fakes = FakePlatform::install();
        PlatformServices services;
        services.toast = fakes.toast;
        auto *notifications = new DesktopNotificationService(_dir.path());
        services.notifications = notifications;
        Platform::install(services);
        LocalNotification reminder;
        reminder.id = 103;
        reminder.title = QStringLiteral("다시 공부할 시간!");
        // 24 x 60 x 60 x 1000 = 86400000, a day ahead in milliseconds, so the reminder cannot fall
        // due while the test runs.
        reminder.fireTime = AppSettings::nowTime() + 86400000;
        notifications->schedule(reminder);
        QCOMPARE(notifications->pending().size(), 1);

        LocalSaveData::setEnableAlarm(true);
        SettingScreen screen;
        screen.initialize();
        screen.setSwitch(SettingRowModel::AlarmRow, false);
        QVERIFY(notifications->pending().isEmpty());
        // Switching on again does not bring the cancelled reminder back.
        screen.setSwitch(SettingRowModel::AlarmRow, true);
        QVERIFY(notifications->pending().isEmpty());
        // Nor does a new run find it in the stored list.
        DesktopNotificationService again(_dir.path());
        QVERIFY(again.pending().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSettingsDesktop)
#include "tst_settings_desktop.moc"
