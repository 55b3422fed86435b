#pragma once

#include <QObject>

// Whether the app goes on running (and playing) when it leaves the foreground,
// and how its sound mixes with other apps.
class BackgroundService : public QObject
{
    Q_OBJECT
public:
    enum class AudioMode {
        MediaPlayback, // plays on with the screen locked, interrupts other apps
        Ambient,       // mixes with other apps, silenced by the mute switch
    };
    Q_ENUM(AudioMode)

    using QObject::QObject;
    ~BackgroundService() override = default;

    virtual void setRunInBackground(bool run) = 0;
    virtual bool runInBackground() const = 0;
    virtual void setAudioMode(AudioMode mode) = 0;
    virtual AudioMode audioMode() const = 0;
};
