#pragma once

#include <QObject>
#include <QString>

// The app as a media player of the system (media keys, the desktop's media
// controls): what it plays and whether it can, and the requests it gets.
class MediaSessionService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~MediaSessionService() override = default;

    // False while no player is on show.
    virtual void setCanPlay(bool canPlay) = 0;
    virtual bool canPlay() const = 0;
    virtual void setPlaying(bool playing) = 0;
    virtual bool playing() const = 0;
    // The item on show: its headword and its translation.
    virtual void setTrack(const QString &title, const QString &album) = 0;

signals:
    void playPauseRequested();
    void nextRequested();
    void previousRequested();
    void stopRequested();
};
