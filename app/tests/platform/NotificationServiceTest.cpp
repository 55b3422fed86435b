/*
 * Checks scheduled notifications from booking to delivery, against a fake notification server on
 * the D-Bus session bus and a store in a temporary folder. A booking goes into the pending list
 * and the store; when due it leaves both, is reported by notificationArrived and is sent to the
 * server. Restarts are imitated by building another service on the same folder. Signals and bus
 * calls arrive through the event loop, so results are polled with QTRY macros, and fixed waits are
 * used to show that nothing further happens. init() and cleanup() give each test and each table
 * row a fresh folder, and tests that need the server call startServer() first.
 */
#include "NotificationServiceTest.h"

#include "FakeBusService.h"
#include "FakeNotificationServer.h"
#include "platform/desktop/DesktopNotificationService.h"
#include "platform/desktop/NotificationStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

// Milliseconds since the epoch are far below 2^53, so a double holds them exactly and they compare
// directly with fireTime.
double now()
{
    return double(QDateTime::currentMSecsSinceEpoch());
}

// Builds a booking due inMs from now; 0 makes it due at once. The id also goes into the payload,
// so bookings with different ids differ there as well.
LocalNotification reminder(int id, double inMs,
                           const QString &title = QStringLiteral("다시 공부할 시간!"))
{
    LocalNotification n;
    n.id = id;
    n.title = title;
    n.body = QStringLiteral("암기한지 1일 경과 되었습니다.");
    n.channel = QStringLiteral("resv");
    n.colour = QStringLiteral("#E1676B");
    // Rounded down to whole milliseconds, so a fractional delay cannot add digits that would have
    // to survive the store for later equality checks.
    n.fireTime = std::floor(now() + inMs);
    n.payload = QStringLiteral("{\"currentMonth\":%1,\"currentDay\":3}").arg(id);
    return n;
}

QList<int> ids(const QList<LocalNotification> &list)
{
    QList<int> result;
    for (const LocalNotification &n : list)
        result.append(n.id);
    return result;
}

// Lists the ids in the order the signals were emitted, reading the notification from the first
// argument of each.
QList<int> arrivedIds(const QSignalSpy &spy)
{
    QList<int> result;
    for (const QList<QVariant> &args : spy)
        result.append(args.at(0).value<LocalNotification>().id);
    return result;
}

} // namespace

// Constructor and destructor are defined here because the header only forward declares the fakes,
// and unique_ptr needs the complete types to delete them.
NotificationServiceTest::NotificationServiceTest() = default;
NotificationServiceTest::~NotificationServiceTest() = default;

void NotificationServiceTest::initTestCase()
{
    // Registered so that signal spies can record the type as an argument.
    qRegisterMetaType<LocalNotification>();
    // A skip in initTestCase() skips all the tests of this class, including those that start no
    // server.
    if (!FakeBusService::busAvailable())
        QSKIP("no D-Bus session bus; run the tests under dbus-run-session");
}

void NotificationServiceTest::init()
{
    _folder = std::make_unique<QTemporaryDir>();
    QVERIFY(_folder->isValid());
}

// Runs after a failed test too. The bus service goes first because it was handed a plain pointer
// to the server object.
void NotificationServiceTest::cleanup()
{
    _bus.reset();
    _server.reset();
    _folder.reset();
}

// Returns a bool for the caller to wrap in QVERIFY, because a QVERIFY in here would leave this
// helper and let the test carry on.
bool NotificationServiceTest::startServer()
{
    _server = std::make_unique<FakeNotificationServer>();
    _bus = std::make_unique<FakeBusService>();
    if (_bus->start(FakeNotificationServer::SERVICE, FakeNotificationServer::PATH, _server.get()))
        return true;
    qWarning() << _bus->errorText();
    return false;
}

void NotificationServiceTest::deliversEachWhenDue()
{
    QVERIFY(startServer());
    DesktopNotificationService service(_folder->path());
    QSignalSpy arrived(&service, &LocalNotificationService::notificationArrived);

    // The later one is booked first, so the order 101, 102 below can come only from the fire
    // times.
    const LocalNotification later = reminder(102, 800, QStringLiteral("later"));
    const LocalNotification sooner = reminder(101, 600, QStringLiteral("sooner"));
    service.schedule(later);
    service.schedule(sooner);
    QCOMPARE(ids(service.pending()), QList<int>({101, 102}));
    // A second store on the same folder reads what is on disk, which shows that schedule() saves
    // at once and not at shutdown.
    QCOMPARE(ids(NotificationStore(_folder->path()).load()), QList<int>({101, 102}));

    // At about 100 ms neither booking is due, the sooner one being set for 600 ms.
    QTest::qWait(100);
    QCOMPARE(arrived.count(), 0);
    QVERIFY(_server->calls.isEmpty());

    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 2, 3000);
    QVERIFY(now() >= later.fireTime);
    QCOMPARE(arrivedIds(arrived), QList<int>({101, 102}));
    QCOMPARE(arrived.at(0).at(0).value<LocalNotification>(), sooner);
    QVERIFY(service.pending().isEmpty());
    QVERIFY(NotificationStore(_folder->path()).load().isEmpty());

    // The bus call reaches the server separately from the arrival signal, so it needs its own
    // wait.
    QTRY_COMPARE(_server->calls.size(), 2);
    const FakeNotificationServer::Call &shown = _server->calls.at(0);
    QCOMPARE(shown.summary, sooner.title);
    QCOMPARE(shown.body, sooner.body);
    // In the desktop notification protocol a replaces id of 0 asks for a new notification, and the
    // action key "default" stands for a click on the notification itself.
    QCOMPARE(shown.replacesId, 0u);
    QVERIFY(shown.actions.contains(QStringLiteral("default")));
}

void NotificationServiceTest::deliversAtStartWhatFellDueWhileClosed()
{
    QVERIFY(startServer());
    const LocalNotification overdue = reminder(205, 150);
    const LocalNotification future = reminder(307, 3600 * 1000.0);
    {
        // The inner scope destroys the service before the 150 ms are over, so both bookings exist
        // only in the store.
        DesktopNotificationService first(_folder->path());
        first.schedule(overdue);
        first.schedule(future);
    }
    QTest::qWait(250); // the app is closed while the first falls due
    QVERIFY(_server->calls.isEmpty());

    DesktopNotificationService second(_folder->path());
    QSignalSpy arrived(&second, &LocalNotificationService::notificationArrived);
    // The overdue booking is still pending right after construction: delivery waits for the event
    // loop, which leaves time to connect to the signal.
    QCOMPARE(second.pending(), QList<LocalNotification>({overdue, future}));
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 1000);
    QCOMPARE(arrived.at(0).at(0).value<LocalNotification>(), overdue);
    QCOMPARE(second.pending(), QList<LocalNotification>({future}));
    QTRY_COMPARE(_server->calls.size(), 1);
    QCOMPARE(_server->calls.at(0).summary, overdue.title);

    // Delivered ones do not come back on the next start.
    DesktopNotificationService third(_folder->path());
    QCOMPARE(third.pending(), QList<LocalNotification>({future}));
}

// Bookings 101 to 103 are made in every row; delivered lists those that must still arrive.
void NotificationServiceTest::cancelsPending_data()
{
    QTest::addColumn<QList<int>>("cancelled");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QList<int>>("delivered");

    QTest::addRow("one") << QList<int>{102} << false << QList<int>{101, 103};
    QTest::addRow("unknown id") << QList<int>{999} << false << QList<int>{101, 102, 103};
    QTest::addRow("all") << QList<int>{} << true << QList<int>{};
}

void NotificationServiceTest::cancelsPending()
{
    QFETCH(QList<int>, cancelled);
    QFETCH(bool, all);
    QFETCH(QList<int>, delivered);

    QVERIFY(startServer());
    DesktopNotificationService service(_folder->path());
    QSignalSpy arrived(&service, &LocalNotificationService::notificationArrived);
    // The delays are 151, 152 and 153 ms, so the bookings fall due in id order and after the
    // cancel calls.
    for (int id : {101, 102, 103})
        service.schedule(reminder(id, 150 + id - 100));
    for (int id : cancelled)
        service.cancel(id);
    if (all)
        service.cancelAll();

    // Checked before the event loop runs again, so a cancel must take effect at once in memory and
    // on disk.
    QCOMPARE(ids(service.pending()), delivered);
    QCOMPARE(ids(NotificationStore(_folder->path()).load()), delivered);

    QTRY_COMPARE_WITH_TIMEOUT(arrivedIds(arrived), delivered, 3000);
    // In the "all" row the comparison above succeeds immediately with an empty list. This wait
    // passes the fire times, so a cancelled booking that still arrived would be noticed.
    QTest::qWait(300);
    QCOMPARE(arrivedIds(arrived), delivered);
    QTRY_COMPARE(_server->calls.size(), delivered.size());
}

void NotificationServiceTest::cancelClosesShownNotification()
{
    QVERIFY(startServer());
    DesktopNotificationService service(_folder->path());
    service.schedule(reminder(110, 0));
    service.schedule(reminder(111, 0));
    QTRY_COMPARE(_server->calls.size(), 2);

    // Number 110 has already been delivered, so cancelling it means closing it on the server under
    // the id the server gave it.
    service.cancel(110);
    QTRY_COMPARE(_server->closeCalls, QList<uint>({_server->calls.at(0).serverId}));
    service.cancelAll();
    // Two close calls in total: cancelAll() closes 111 and does not close 110 a second time.
    QTRY_COMPARE(_server->closeCalls.size(), 2);
    QCOMPARE(_server->closeCalls.at(1), _server->calls.at(1).serverId);
}

void NotificationServiceTest::schedulingAnIdAgainReplacesIt()
{
    QVERIFY(startServer());
    DesktopNotificationService service(_folder->path());
    QSignalSpy arrived(&service, &LocalNotificationService::notificationArrived);

    service.schedule(reminder(7, 100, QStringLiteral("first")));
    // Same id with a later time. The old booking must be replaced in the list and the store, not
    // kept beside the new one.
    const LocalNotification second = reminder(7, 250, QStringLiteral("second"));
    service.schedule(second);
    QCOMPARE(service.pending(), QList<LocalNotification>({second}));
    QCOMPARE(NotificationStore(_folder->path()).load(), QList<LocalNotification>({second}));

    QTRY_COMPARE(arrived.count(), 1);
    QCOMPARE(arrived.at(0).at(0).value<LocalNotification>().title, QStringLiteral("second"));
    QTRY_COMPARE(_server->calls.size(), 1);
    // Leaves time for a leftover delivery of the replaced booking to show up as a second arrival.
    QTest::qWait(200);
    QCOMPARE(arrived.count(), 1);

    // Once shown, the next one of that id replaces it on the desktop too.
    service.schedule(reminder(7, 0, QStringLiteral("third")));
    QTRY_COMPARE(_server->calls.size(), 2);
    QCOMPARE(_server->calls.at(1).replacesId, _server->calls.at(0).serverId);
    QCOMPARE(_server->calls.at(1).summary, QStringLiteral("third"));
}

void NotificationServiceTest::tapOnNotificationIsReportedAsSelection()
{
    QVERIFY(startServer());
    DesktopNotificationService service(_folder->path());
    QSignalSpy selected(&service, &LocalNotificationService::notificationSelected);
    const LocalNotification tapped = reminder(512, 0);
    service.schedule(tapped);
    service.schedule(reminder(513, 0));
    QTRY_COMPARE(_server->calls.size(), 2);
    QTest::qWait(200); // the server's replies reach the backend
    const uint serverId = _server->calls.at(0).serverId;

    // Only the owner of the service name is heard, only for our notifications
    // and only for the default action.
    FakeBusService stranger;
    FakeNotificationServer::emitActionInvoked(stranger.connection(), serverId,
                                              QStringLiteral("default"));
    // Two notifications were shown, and this id belongs to neither.
    FakeNotificationServer::emitActionInvoked(_bus->connection(), serverId + 100,
                                              QStringLiteral("default"));
    FakeNotificationServer::emitActionInvoked(_bus->connection(), serverId,
                                              QStringLiteral("snooze"));
    // Gives all three signals time to arrive before the count is taken as proof that they were
    // ignored.
    QTest::qWait(150);
    QCOMPARE(selected.count(), 0);

    FakeNotificationServer::emitActionInvoked(_bus->connection(), serverId,
                                              QStringLiteral("default"));
    QTRY_COMPARE(selected.count(), 1);
    // The server id must be mapped back to the whole booking, payload included, and not to its
    // neighbour 513.
    QCOMPARE(selected.at(0).at(0).value<LocalNotification>(), tapped);
}

// Without startServer(), the arrival signal and the removal from the store must not depend on a
// server showing the notification.
void NotificationServiceTest::arrivesWithoutNotificationServer()
{
    DesktopNotificationService service(_folder->path());
    QSignalSpy arrived(&service, &LocalNotificationService::notificationArrived);
    service.schedule(reminder(120, 50));
    QTRY_COMPARE(arrived.count(), 1);
    QVERIFY(service.pending().isEmpty());
    QVERIFY(NotificationStore(_folder->path()).load().isEmpty());
}

void NotificationServiceTest::startsFromUnreadableStore_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("kept");

    // Broken JSON, and below it a value of the wrong type, lose the whole list; a single bad entry
    // costs that entry alone.
    QTest::addRow("not JSON") << QByteArray("{\"pending\": [") << QList<int>{};
    QTest::addRow("not a list") << QByteArray("{\"pending\": 3}") << QList<int>{};
    // The first entry has a fire time far in the future, so it stays pending. The second has
    // neither an id nor a fire time and is dropped.
    QTest::addRow("one bad entry")
        << QByteArray("{\"pending\": [{\"id\": 4, \"fireTime\": 9e15}, {\"title\": \"x\"}]}")
        << QList<int>{4};
}

void NotificationServiceTest::startsFromUnreadableStore()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, kept);

    NotificationStore store(_folder->path());
    QFile file(store.path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing writes out the buffered bytes before the service reads the file.
    file.close();

    DesktopNotificationService service(_folder->path());
    QCOMPARE(ids(service.pending()), kept);
    // A list that cannot be read at all is set aside as it was, not overwritten.
    const QStringList aside =
        QDir(_folder->path()).entryList({QFileInfo(store.path()).fileName() + ".unreadable-*"});
    // One file is set aside in the rows that keep nothing, and none where a usable entry was kept.
    QCOMPARE(aside.size(), kept.isEmpty() && !content.isEmpty() ? 1 : 0);
    if (!aside.isEmpty()) {
        QFile asideFile(_folder->filePath(aside.first()));
        QVERIFY(asideFile.open(QIODevice::ReadOnly));
        QCOMPARE(asideFile.readAll(), content);
    }
    // Booking must still work after a bad start. Number 1 is due in an hour, well before entry 4,
    // so it comes first in the saved list.
    service.schedule(reminder(1, 3600 * 1000.0));
    QCOMPARE(ids(NotificationStore(_folder->path()).load()), QList<int>({1}) + kept);
}

void NotificationServiceTest::permissionIsGrantedLaterUnlessContextIsGone()
{
    DesktopNotificationService service(_folder->path());
    QVERIFY(service.isSupported());
    QList<bool> answers;
    auto context = std::make_unique<QObject>();
    service.requestPermission(context.get(), [&](bool granted) { answers.append(granted); });
    // The answer must come later from the event loop, not from inside requestPermission().
    QVERIFY(answers.isEmpty());
    QTRY_COMPARE(answers, QList<bool>({true}));

    service.requestPermission(context.get(), [&](bool granted) { answers.append(granted); });
    // The context dies while the second answer is still outstanding, so that callback must be
    // dropped and the count stays at 1.
    context.reset();
    QTest::qWait(20);
    QCOMPARE(answers.size(), 1);
}

// A phone holds 64 at most; the desktop has no limit and keeps every set's
// reminder (the app books one a set, 100 at most) across a restart.
void NotificationServiceTest::keepsEveryBookingAcrossRestarts()
{
    QList<LocalNotification> booked;
    {
        DesktopNotificationService first(_folder->path());
        // A limit of 0 means unlimited.
        QCOMPARE(first.pendingLimit(), 0);
        QVERIFY(first.hasPermission());
        for (int month = 0; month < 7; ++month) {
            // Six rounds of 16 and one of 4 make 100 bookings.
            for (int day = 0; day < (month < 6 ? 16 : 4); ++day) {
                // Ids are unique and the times rise by one minute per booking, so booking order
                // equals the sorted pending order. Month 2, day 5 gives id 305 at 38 minutes; the
                // earliest is a minute away, so none should fall due during the test.
                const LocalNotification n =
                    reminder(100 * (month + 1) + day, (1 + month * 16 + day) * 60000.0);
                first.schedule(n);
                booked.append(n);
            }
        }
        QCOMPARE(first.pending().size(), 100);
    }
    DesktopNotificationService second(_folder->path());
    QCOMPARE(second.pending(), booked);
}
