/*
 * Keeps the last media session state it was given for a test to read back. The two flags are
 * independent, so setPlaying(true) is recorded even while canPlay() is false.
 */
#pragma once

#include "platform/api/MediaSessionService.h"

class FakeMediaSessionService : public MediaSessionService
{
    Q_OBJECT
public:
    using MediaSessionService::MediaSessionService;

    void setCanPlay(bool canPlay) override { _canPlay = canPlay; }
    bool canPlay() const override { return _canPlay; }
    void setPlaying(bool playing) override { _playing = playing; }
    bool playing() const override { return _playing; }
    void setTrack(const QString &title, const QString &album) override
    {
        /* this-> is needed because the parameters hide the fields of the same name. */
        this->title = title;
        this->album = album;
    }

    QString title;
    QString album;

private:
    bool _canPlay = false;
    bool _playing = false;
};
