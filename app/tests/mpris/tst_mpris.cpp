// The desktop's media controls: the MPRIS 2 player on the session bus, driven
// from a connection of its own as a desktop shell would.
#include "platform/desktop/DesktopMediaSessionService.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The service and the client that calls it live on the same thread, so no test may block while
// waiting for the service to answer. The helpers send their calls asynchronously and let
// QTest::qWaitFor() run the event loop, in which the service handles the call and the reply comes
// back. A blocking call would hold up the very thread that has to answer it.
class TestMpris : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DesktopMediaSessionService> _service;
    // QDBusConnection has no default constructor, so the member takes a name here and becomes
    // usable once initTestCase() assigns the real connection.
    QDBusConnection _client{QString()};

    // Reads one property of the player interface. After five seconds or on an error it gives an
    // invalid QVariant, which converts to false or an empty string, so a test that expects false
    // should also compare a non-empty string, as cannotPlayUntilADockShows() does.
    QVariant property(const QString &name)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(
            _service->serviceName(), DesktopMediaSessionService::OBJECT_PATH,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << DesktopMediaSessionService::PLAYER_INTERFACE << name;
        QDBusPendingCall call = _client.asyncCall(get);
        if (!QTest::qWaitFor([&] { return call.isFinished(); }, 5000) || call.isError())
            return {};
        // Get answers with a single argument wrapped in a QDBusVariant, which has to be opened to
        // reach the value itself.
        return call.reply().arguments().value(0).value<QDBusVariant>().variant();
    }

    // True means the call returned without an error, not that it had an effect. Tests count
    // signals right after it, so the service has to emit its request before the reply arrives.
    bool callPlayer(const QString &method)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(
            _service->serviceName(), DesktopMediaSessionService::OBJECT_PATH,
            DesktopMediaSessionService::PLAYER_INTERFACE, method);
        QDBusPendingCall call = _client.asyncCall(m);
        return QTest::qWaitFor([&] { return call.isFinished(); }, 5000) && !call.isError();
    }

private slots:
    void initTestCase()
    {
        // Has to run before init() builds the first service, because the bus name and the Identity
        // property are both expected to carry this application name.
        QCoreApplication::setApplicationName(QStringLiteral("VembrikMprisTest"));
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
        // Opens a connection separate from the shared sessionBus() one, with a unique name of its
        // own on the bus.
        _client =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("shell"));
        QVERIFY(_client.isConnected());
    }
    void init() { _service = std::make_unique<DesktopMediaSessionService>(); }
    void cleanup() { _service.reset(); }

    void nameOnTheBus()
    {
        QVERIFY(_service->serviceName().startsWith("org.mpris.MediaPlayer2.VembrikMprisTest"));
        QVERIFY(_client.interface()->isServiceRegistered(_service->serviceName()));
        // Identity belongs to the root interface, while property() is tied to the player
        // interface, so the call is built by hand.
        QDBusMessage get = QDBusMessage::createMethodCall(
            _service->serviceName(), DesktopMediaSessionService::OBJECT_PATH,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.mpris.MediaPlayer2") << QStringLiteral("Identity");
        QDBusPendingCall call = _client.asyncCall(get);
        QTRY_VERIFY(call.isFinished());
        QCOMPARE(call.reply().arguments().value(0).value<QDBusVariant>().variant().toString(),
                 QStringLiteral("VembrikMprisTest"));
        // Gone with the service.
        const QString name = _service->serviceName();
        // The name is copied beforehand because _service is null from here on. The reset in
        // cleanup() then does nothing.
        _service.reset();
        QTRY_VERIFY(!_client.interface()->isServiceRegistered(name));
    }

    void cannotPlayUntilADockShows()
    {
        QSignalSpy playPause(_service.get(), &MediaSessionService::playPauseRequested);
        QCOMPARE(property("CanPlay").toBool(), false);
        QCOMPARE(property("PlaybackStatus").toString(), QStringLiteral("Stopped"));
        QVERIFY(callPlayer("PlayPause"));
        QCOMPARE(playPause.size(), 0);
    }

    void requestsReachTheApp_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("signal");
        QTest::addRow("PlayPause") << "PlayPause" << QByteArray(SIGNAL(playPauseRequested()));
        // There is no separate play signal: Play on a service that is not playing comes out as the
        // same toggle request as PlayPause.
        QTest::addRow("Play while paused") << "Play" << QByteArray(SIGNAL(playPauseRequested()));
        QTest::addRow("Next") << "Next" << QByteArray(SIGNAL(nextRequested()));
        QTest::addRow("Previous") << "Previous" << QByteArray(SIGNAL(previousRequested()));
        QTest::addRow("Stop") << "Stop" << QByteArray(SIGNAL(stopRequested()));
    }
    void requestsReachTheApp()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, signal);
        _service->setCanPlay(true);
        QSignalSpy spy(_service.get(), signal.constData());
        QVERIFY(callPlayer(method));
        QCOMPARE(spy.size(), 1);
    }

    // Play and Pause name a wanted state but reach the app as a toggle, so a call that matches the
    // current state must be dropped or it would invert playback. The count stays 0 for Pause while
    // stopped and Play while playing, then becomes 1 for Pause while playing.
    void pauseWhilePausedDoesNothing()
    {
        _service->setCanPlay(true);
        QSignalSpy playPause(_service.get(), &MediaSessionService::playPauseRequested);
        QVERIFY(callPlayer("Pause"));
        QCOMPARE(playPause.size(), 0);
        _service->setPlaying(true);
        QCOMPARE(property("PlaybackStatus").toString(), QStringLiteral("Playing"));
        QVERIFY(callPlayer("Play"));
        QCOMPARE(playPause.size(), 0);
        QVERIFY(callPlayer("Pause"));
        QCOMPARE(playPause.size(), 1);
    }

    void metadataCarriesHeadwordAndTranslation()
    {
        _service->setCanPlay(true);
        _service->setTrack(QStringLiteral("abandon"), QStringLiteral("버리다"));
        const QVariant value = property("Metadata");
        QVariantMap map;
        // A map nested in a D-Bus variant arrives still marshalled as a QDBusArgument, so it is
        // streamed out instead of converted with toMap().
        value.value<QDBusArgument>() >> map;
        QCOMPARE(map.value("xesam:title").toString(), QStringLiteral("abandon"));
        QCOMPARE(map.value("xesam:album").toString(), QStringLiteral("버리다"));
        QVERIFY(map.contains("mpris:trackid"));
    }

    void changesAreAnnounced()
    {
        QSignalSpy changed(this, SIGNAL(propertiesChanged(QString, QVariantMap, QStringList)));
        // Relays the D-Bus signal into this object's own signal, which the spy can watch. The
        // connection has to exist before setCanPlay(), or the announcement would be missed.
        QVERIFY(_client.connect(_service->serviceName(), DesktopMediaSessionService::OBJECT_PATH,
                                QStringLiteral("org.freedesktop.DBus.Properties"),
                                QStringLiteral("PropertiesChanged"), this,
                                SIGNAL(propertiesChanged(QString, QVariantMap, QStringList))));
        _service->setCanPlay(true);
        QTRY_VERIFY(!changed.isEmpty());
        QCOMPARE(changed.first().at(0).toString(), DesktopMediaSessionService::PLAYER_INTERFACE);
        QCOMPARE(changed.first().at(1).toMap().value("CanPlay").toBool(), true);
    }

signals:
    void propertiesChanged(const QString &interface, const QVariantMap &changed,
                           const QStringList &invalidated);
};

QTEST_GUILESS_MAIN(TestMpris)
#include "tst_mpris.moc"
