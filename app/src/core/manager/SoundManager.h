#pragma once

#include <QUrl>

class QAudioOutput;
class QMediaPlayer;

// The one channel for short sound effects, at a low volume.
class SoundManager
{
public:
    static constexpr float VOLUME = 0.1f;

    // Prepares the channel; once at start.
    static void init();
    static void play(const QUrl &source);
    // Stops whatever plays on the channel.
    static void stop();
    static bool isReady() { return _player != nullptr; }
    static QMediaPlayer *player() { return _player; }

private:
    static inline QMediaPlayer *_player = nullptr;
    static inline QAudioOutput *_output = nullptr;
};
