#pragma once

#include "platform/api/BackgroundService.h"

// A desktop app always runs on when it loses focus, and its sound has no
// modes: both are only recorded and reported.
class DesktopBackgroundService : public BackgroundService
{
    Q_OBJECT
public:
    using BackgroundService::BackgroundService;

    void setRunInBackground(bool run) override;
    bool runInBackground() const override { return _runInBackground; }
    void setAudioMode(AudioMode mode) override;
    AudioMode audioMode() const override { return _audioMode; }

private:
    bool _runInBackground = true;
    AudioMode _audioMode = AudioMode::MediaPlayback;
};
