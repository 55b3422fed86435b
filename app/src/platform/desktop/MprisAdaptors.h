/*
 * Declares the D-Bus adaptors through which desktop media controls see and steer the app's media
 * session. Qt exports the properties, public slots and signals under the names and types written
 * here, so renaming or retyping one changes the bus interface. Values that follow playback come
 * from the DesktopMediaSessionService passed to the constructors. The others are constants that
 * tell clients what is not on offer, and the matching calls have empty bodies.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

class DesktopMediaSessionService;

// org.mpris.MediaPlayer2: the player's identity.
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)

public:
    explicit MprisRootAdaptor(DesktopMediaSessionService *service);

    // Goes with the empty Quit() below; the two should change together, as should canRaise() and
    // Raise().
    bool canQuit() const { return false; }
    bool canRaise() const { return false; }
    bool hasTrackList() const { return false; }
    QString identity() const;
    // Serves both the URI scheme and the MIME type property, in line with OpenUri() doing nothing.
    QStringList none() const { return {}; }

public slots:
    // The interface requires these calls, so they exist even though they have no effect.
    void Raise() {}
    void Quit() {}

private:
    DesktopMediaSessionService *_service;
};

// org.mpris.MediaPlayer2.Player: play, pause, next and previous reach the app.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ one)
    Q_PROPERTY(double MinimumRate READ one)
    Q_PROPERTY(double MaximumRate READ one)
    Q_PROPERTY(double Volume READ one)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(bool CanGoNext READ canPlay)
    Q_PROPERTY(bool CanGoPrevious READ canPlay)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPlay)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    explicit MprisPlayerAdaptor(DesktopMediaSessionService *service);

    QString playbackStatus() const;
    // Shared by Rate, MinimumRate, MaximumRate and Volume, so a change here alters all four. Equal
    // minimum and maximum rates tell clients that the speed is fixed.
    double one() const { return 1.0; }
    qlonglong position() const { return 0; }
    QVariantMap metadata() const;
    // Also read for CanPause, CanGoNext and CanGoPrevious, so these switch together with CanPlay.
    bool canPlay() const;
    bool canSeek() const { return false; }
    // MPRIS clients treat the other Can properties as false when this one is, so it stays true
    // even while nothing can be played.
    bool canControl() const { return true; }

public slots:
    void PlayPause();
    void Play();
    void Pause();
    void Stop();
    void Next();
    void Previous();
    // Without effect, like SetPosition(), which agrees with canSeek() returning false.
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath &, qlonglong) {}
    void OpenUri(const QString &) {}

signals:
    void Seeked(qlonglong position);

private:
    DesktopMediaSessionService *_service;
};
