/*
 * Plays sounds through one static player, made by init or on first use, so a new sound cuts off
 * the one still playing.
 */
#include "manager/SoundManager.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaPlayer>

void SoundManager::init()
{
    if (_player)
        return;
    _player = new QMediaPlayer(QCoreApplication::instance());
    _output = new QAudioOutput(_player);
    _output->setVolume(VOLUME);
    _player->setAudioOutput(_output);
}

void SoundManager::play(const QUrl &source)
{
    if (!_player)
        init();
    _player->stop();
    _player->setSource(source);
    _player->play();
}

void SoundManager::stop()
{
    if (_player)
        _player->stop();
}
