/*
 * Checks that keeping the screen awake maps to balanced inhibit and release calls on a fake screen
 * saver served over D-Bus. setKeepAwake() records the wish at once, while the calls and their
 * replies travel through the event loop, so the fake is polled and short waits catch surplus
 * calls. Each test has its own fake and service, except that the last runs without a fake.
 */
#include "ScreenAwakeServiceTest.h"

#include "FakeBusService.h"
#include "FakeScreenSaver.h"
#include "platform/desktop/DesktopScreenAwakeService.h"

#include <QRegularExpression>
#include <QTest>

namespace {

const QString MAIN_PATH = QStringLiteral("/org/freedesktop/ScreenSaver");

} // namespace

void ScreenAwakeServiceTest::initTestCase()
{
    if (!FakeBusService::busAvailable())
        QSKIP("no D-Bus session bus; run the tests under dbus-run-session");
}

// The service must find the screen saver under either object path.
void ScreenAwakeServiceTest::path_data()
{
    QTest::addColumn<QString>("path");
    QTest::addRow("freedesktop path") << MAIN_PATH;
    QTest::addRow("short path") << QStringLiteral("/ScreenSaver");
}

void ScreenAwakeServiceTest::inhibitsOnceAndReleases()
{
    QFETCH(QString, path);
    FakeScreenSaver saver;
    FakeBusService bus;
    QVERIFY2(bus.start(FakeScreenSaver::SERVICE, path, &saver), qPrintable(bus.errorText()));

    DesktopScreenAwakeService service;
    service.setKeepAwake(true);
    QVERIFY(service.keepAwake());
    QTRY_COMPARE(saver.active.size(), 1);
    QCOMPARE(saver.inhibitors.size(), 1);
    QVERIFY(saver.inhibitors.first().startsWith(QCoreApplication::applicationName() + ": "));

    // Asking again while already inhibited must not send a second call; the wait gives a stray one
    // time to arrive.
    service.setKeepAwake(true);
    QTest::qWait(50);
    QCOMPARE(saver.inhibitors.size(), 1);

    // The cookie has to be read before the release, which removes it from the active set. The
    // release must then name that same cookie, once.
    const uint cookie = *saver.active.begin();
    service.setKeepAwake(false);
    QVERIFY(!service.keepAwake());
    QTRY_COMPARE(saver.released, QList<uint>({cookie}));
    QVERIFY(saver.active.isEmpty());
}

void ScreenAwakeServiceTest::quickTogglesEndReleased()
{
    FakeScreenSaver saver;
    FakeBusService bus;
    QVERIFY2(bus.start(FakeScreenSaver::SERVICE, MAIN_PATH, &saver), qPrintable(bus.errorText()));

    // Changes that come faster than the replies must not leak an inhibition.
    DesktopScreenAwakeService service;
    for (bool on : {true, false, true, false})
        service.setKeepAwake(on);
    // Fast toggles may be merged, so the number of inhibit calls is not fixed. What must hold is
    // that each has a release.
    QTRY_COMPARE(saver.released.size(), saver.inhibitors.size());
    QTest::qWait(50);
    QVERIFY(saver.active.isEmpty());
    QVERIFY(saver.inhibitors.size() >= 1);

    // The same race ending in the on state: exactly one inhibition must remain.
    service.setKeepAwake(true);
    service.setKeepAwake(false);
    service.setKeepAwake(true);
    QTRY_COMPARE(saver.active.size(), 1);
    QTest::qWait(50);
    QCOMPARE(saver.active.size(), 1);
}

void ScreenAwakeServiceTest::destructionReleases()
{
    FakeScreenSaver saver;
    FakeBusService bus;
    QVERIFY2(bus.start(FakeScreenSaver::SERVICE, MAIN_PATH, &saver), qPrintable(bus.errorText()));
    {
        // The scope ends while the screen is still inhibited, so the destructor has to send the
        // release.
        DesktopScreenAwakeService service;
        service.setKeepAwake(true);
        QTRY_COMPARE(saver.active.size(), 1);
    }
    QTRY_VERIFY(saver.active.isEmpty());
}

void ScreenAwakeServiceTest::withoutScreenSaverRecordsAndLogsOnce()
{
    DesktopScreenAwakeService service;
    // The ignored message absorbs one matching warning and failOnWarning turns a further one into
    // a failure, so the three calls below may log it once in total.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot keep the screen awake"));
    QTest::failOnWarning(QRegularExpression("cannot keep the screen awake"));
    for (bool on : {true, false, true}) {
        service.setKeepAwake(on);
        // The wish is recorded even though nothing can carry it out.
        QCOMPARE(service.keepAwake(), on);
        QTest::qWait(100);
    }
    QTest::qWait(200);
}
