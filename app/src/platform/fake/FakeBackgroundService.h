/*
 * Remembers background and audio settings without touching the system. The public lists log each
 * setter call, repeats included, while the getters return the latest value; the initial values are
 * not in the lists.
 */
#pragma once

#include "platform/api/BackgroundService.h"

#include <QList>

class FakeBackgroundService : public BackgroundService
{
    Q_OBJECT
public:
    using BackgroundService::BackgroundService;

    void setRunInBackground(bool run) override
    {
        runCalls.append(run);
        _run = run;
    }
    bool runInBackground() const override { return _run; }
    void setAudioMode(AudioMode mode) override
    {
        audioModeCalls.append(mode);
        _mode = mode;
    }
    AudioMode audioMode() const override { return _mode; }

    QList<bool> runCalls;
    QList<AudioMode> audioModeCalls;

private:
    bool _run = false;
    AudioMode _mode = AudioMode::MediaPlayback;
};
