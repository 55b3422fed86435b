/*
 * Presents the app to the desktop's media controls over D-Bus. The constructor attaches the
 * adaptors, registers the object and claims a bus name; the setters then store what the player
 * shows and pass real changes to announce(), which broadcasts them. If a step of the setup fails,
 * the name stays empty and the service still records its state but sends nothing.
 */
#include "platform/desktop/DesktopMediaSessionService.h"

#include "platform/api/PlatformLog.h"
#include "platform/desktop/MprisAdaptors.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QRegularExpression>

namespace {

// A bus name element: letters, digits and "_", not starting with a digit.
QString busElement(QString name)
{
    // "my-app 2" becomes "my_app_2".
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    // "3d" becomes "_3d", and an empty name becomes "_"; the empty check must come first, as
    // front() needs a character.
    if (name.isEmpty() || name.front().isDigit())
        name.prepend(QLatin1Char('_'));
    return name;
}

} // namespace

DesktopMediaSessionService::DesktopMediaSessionService(QObject *parent)
    : MediaSessionService(parent)
{
    // The adaptors are children of this object and go with it. They are created before
    // registerObject(), which exports the adaptors it finds on the object.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcPlatform) << "no session bus: no media controls";
        return;
    }
    // The object is registered before the name is claimed, so a client that sees the name appear
    // already finds the player behind it.
    if (!bus.registerObject(OBJECT_PATH, this)) {
        qCInfo(lcPlatform) << "media player object already registered";
        return;
    }
    const QString base =
        QStringLiteral("org.mpris.MediaPlayer2.") + busElement(QCoreApplication::applicationName());
    // For an app "demo" with process id 4711 the second choice ends in "demo.instance4711", which
    // a second running copy can still take.
    const QStringList names = {base, base + QStringLiteral(".instance") +
                                         QString::number(QCoreApplication::applicationPid())};
    for (const QString &name : names) {
        if (bus.registerService(name)) {
            _serviceName = name;
            return;
        }
    }
    qCInfo(lcPlatform) << "could not take a media player name on the session bus";
}

DesktopMediaSessionService::~DesktopMediaSessionService()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!_serviceName.isEmpty())
        bus.unregisterService(_serviceName);
    bus.unregisterObject(OBJECT_PATH);
}

QString DesktopMediaSessionService::identity() const
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Vembrik") : name;
}

QString DesktopMediaSessionService::playbackStatus() const
{
    // Checked first, so a playing flag set while no player is on show still reads as "Stopped".
    if (!_canPlay)
        return QStringLiteral("Stopped");
    return _playing ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QVariantMap DesktopMediaSessionService::metadata() const
{
    QVariantMap map;
    // MPRIS wants the track id as an object path, so it is wrapped in that type; a plain string
    // would go out with the wrong D-Bus type.
    map.insert(QStringLiteral("mpris:trackid"),
               QVariant::fromValue(QDBusObjectPath(QStringLiteral("/net/plendix/vembrik/item"))));
    if (!_title.isEmpty())
        map.insert(QStringLiteral("xesam:title"), _title);
    if (!_album.isEmpty())
        map.insert(QStringLiteral("xesam:album"), _album);
    return map;
}

void DesktopMediaSessionService::setCanPlay(bool canPlay)
{
    if (_canPlay == canPlay)
        return;
    _canPlay = canPlay;
    // Without this, the next player on show would start out as "Playing" instead of "Paused".
    if (!canPlay)
        _playing = false;
    // The status goes along because it depends on canPlay too.
    announce({{QStringLiteral("CanPlay"), canPlay},
              {QStringLiteral("CanPause"), canPlay},
              {QStringLiteral("CanGoNext"), canPlay},
              {QStringLiteral("CanGoPrevious"), canPlay},
              {QStringLiteral("PlaybackStatus"), playbackStatus()}});
}

void DesktopMediaSessionService::setPlaying(bool playing)
{
    if (_playing == playing)
        return;
    _playing = playing;
    announce({{QStringLiteral("PlaybackStatus"), playbackStatus()}});
}

void DesktopMediaSessionService::setTrack(const QString &title, const QString &album)
{
    if (_title == title && _album == album)
        return;
    _title = title;
    _album = album;
    announce({{QStringLiteral("Metadata"), metadata()}});
}

void DesktopMediaSessionService::announce(const QVariantMap &changed)
{
    if (_serviceName.isEmpty())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(OBJECT_PATH, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The signal carries the interface, the changed values, and the names of properties changed
    // without a value; the last list is empty because the values are sent.
    signal << PLAYER_INTERFACE << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}
