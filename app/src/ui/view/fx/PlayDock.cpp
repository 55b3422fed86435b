/*
 * Plays a word in two steps: playSound fetches the word sound, and its end starts the main sound
 * of the current mode. Each step fetches a URL from the loader and hands it to its own player,
 * while a sliding page makes the start wait in _heldWord or _heldMain. _mp3Loader is the key to
 * the state: it points to _mainPlayer while a main sound is under way, and with it null the main
 * player's signals are ignored. The slider holds the position to start from, so it also decides
 * whether the word sound is skipped. terminate is final.
 */
#include "view/fx/PlayDock.h"

#include "appdata/AppEvents.h"
#include "appdata/CacheSaveData.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "manager/StudySoundLoader.h"
#include "platform/api/BackgroundService.h"
#include "platform/api/Platform.h"
#include "view/container/ConfirmDialog.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcPlayDock, "vembrik.dock")

using Kind = CacheRecorder::Kind;

PlayDock::PlayDock(QObject *parent) : QObject(parent), _holdLimit(new QTimer(this))
{
    _holdLimit->setSingleShot(true);
    _holdLimit->setInterval(HOLD_MAX_MS);
    // The rest was never reported: take the page as resting.
    connect(_holdLimit, &QTimer::timeout, this, [this] { setSliding(false); });
}

// The players are children and are deleted after this destructor body, so their handlers are cut
// off first and cannot run on a half-destroyed dock.
PlayDock::~PlayDock()
{
    disconnect(_deactivation);
    if (_mainPlayer)
        _mainPlayer->disconnect(this);
    if (_wordPlayer)
        _wordPlayer->disconnect(this);
}

QString PlayDock::repeatPictureOf(int mode)
{
    switch (mode) {
    case 1:
        return QStringLiteral("btnRepeatMode2");
    case 2:
        return QStringLiteral("btnRepeatMode1");
    default:
        return QStringLiteral("btnRepeatMode0");
    }
}

QString PlayDock::repeatName() const
{
    switch (_currentRepeatMode) {
    case 1:
        return QStringLiteral("전체 반복");
    case 2:
        return QStringLiteral("한 단어 반복");
    default:
        return QStringLiteral("반복 없음");
    }
}

// Changes the index alone: a main sound under way belongs to the word before until
// controlStudySound resets it.
void PlayDock::setCurrentIdxWord(int idxWord)
{
    if (_currentIdxWord == idxWord)
        return;
    _currentIdxWord = idxWord;
    emit currentIdxWordChanged();
}

void PlayDock::setIsEnabled(bool enabled)
{
    if (_isEnabled == enabled)
        return;
    _isEnabled = enabled;
    emit isEnabledChanged();
}

void PlayDock::setIslocked(bool locked)
{
    if (_islocked == locked)
        return;
    _islocked = locked;
    emit islockedChanged();
}

bool PlayDock::isWordSoundPlaying() const
{
    return _wordPlayer && _wordPlayer->playbackState() == QMediaPlayer::PlayingState;
}

qint64 PlayDock::mainPosition() const
{
    return _mp3Loader ? _mp3Loader->position() : 0;
}

qint64 PlayDock::mainDuration() const
{
    return _mp3Loader ? _mp3Loader->duration() : 0;
}

void PlayDock::show()
{
    if (_shown)
        return;
    _shown = true;
    disconnect(_deactivation);
    // Read once, as show runs its body a single time; a later change of the setting does not reach
    // this dock.
    if (!LocalSaveData::enableBackgroundPlay()) {
        _deactivation = connect(AppEvents::instance(), &AppEvents::deactivated, this, [this] {
            if (BackgroundService *bg = Platform::background())
                bg->setAudioMode(BackgroundService::AudioMode::Ambient);
            pauseSound();
        });
    }
    _loader = new StudySoundLoader(this);
    const QString mode = StudyData::currentContentMode();
    _currentStudyMode = mode == SENTENCE_MODE ? SENTENCE_MODE : NAG_MODE;
    emit studyModeChanged();
    setSlider(SLIDER_MIN);
    // A stored value outside the modes is pulled in, 7 to 2 and -1 to 0, and written back by
    // applyRepeatMode.
    applyRepeatMode(std::clamp(LocalSaveData::latestRepeatMode(), 0, REPEAT_MODES - 1));
    setSpinning(false);
}

void PlayDock::playSound()
{
    if (_isTeminating || !_loader)
        return;
    // Past the start the word sound is skipped: a slider at 40 goes straight to the main sound,
    // while one at 1 with no main sound begun plays the word first.
    if ((_mp3Loader && _mp3Loader->position() > 0) || _sliderValue > SLIDER_MIN) {
        playMainSound();
        return;
    }
    const int idxWord = _currentIdxWord;
    // A stored sound needs no wait, so the spinner is left for sounds that must be fetched.
    if (!StudySoundLoader::isStored(Kind::WordSound, idxWord))
        setSpinning(true);
    _loader->fetch(
        Kind::WordSound, idxWord, [this](const QUrl &url) { playWordSound(url); },
        [this](StudySoundLoader::Failure failure) {
            // A failure to sign opens the retry dialog; other failures just reset the controls.
            if (failure == StudySoundLoader::Failure::Signing)
                onConnectionFailure();
            else
                onLoadFailure();
        });
}

void PlayDock::prepare()
{
    if (_isTeminating)
        return;
    ensureWordPlayer();
    ensureMainPlayer();
}

void PlayDock::setSliding(bool sliding)
{
    if (_sliding == sliding)
        return;
    _sliding = sliding;
    if (!sliding)
        releaseHeld();
}

void PlayDock::releaseHeld()
{
    // Reached from the page's rest or from the timeout, whichever comes first. The held URLs are
    // taken out before use, so neither can start twice.
    _holdLimit->stop();
    const QUrl word = std::exchange(_heldWord, QUrl());
    const QUrl main = std::exchange(_heldMain, QUrl());
    if (_isTeminating)
        return;
    // The old file goes before a held sound starts on the same player.
    if (_mainToClear && !_mp3Loader)
        clearMainPlayer();
    if (!word.isEmpty())
        playWordSound(word);
    if (!main.isEmpty() && !_mp3Loader)
        startMainSound(main);
}

void PlayDock::ensureWordPlayer()
{
    if (_wordPlayer)
        return;
    _wordPlayer = new QMediaPlayer(this);
    _wordOutput = new QAudioOutput(_wordPlayer);
    _wordPlayer->setAudioOutput(_wordOutput);
    connect(_wordPlayer, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                // This is the link from the word sound to the main sound; without it the dock
                // would stop after the word.
                if (status == QMediaPlayer::EndOfMedia) {
                    if (!_isTeminating)
                        playMainSound();
                } else if (status == QMediaPlayer::InvalidMedia) {
                    onLoadFailure();
                }
            });
    connect(_wordPlayer, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        // The flag limits the signal to once per start; playWordSound clears it again.
        if (position > 0 && !_wordAudible) {
            _wordAudible = true;
            emit wordSoundAudible();
        }
    });
    connect(_wordPlayer, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString &text) {
                if (error != QMediaPlayer::NoError) {
                    qCInfo(lcPlayDock) << "word sound failed:" << text;
                    onLoadFailure();
                }
            });
}

void PlayDock::playWordSound(const QUrl &url)
{
    if (_isTeminating)
        return;
    // A newer URL replaces the one held, and the time limit starts afresh.
    if (_sliding) {
        _heldWord = url;
        _holdLimit->start();
        return;
    }
    ensureWordPlayer();
    _wordPlayer->stop();
    _wordAudible = false;
    _wordPlayer->setSource(url);
    _wordPlayer->play();
    emit wordSoundStarted(url);
}

void PlayDock::playMainSound()
{
    if (_isTeminating || !_loader)
        return;
    const bool sentence = _currentStudyMode == SENTENCE_MODE;
    const Kind kind = sentence ? Kind::SenSound : Kind::NagSound;
    const int idxWord = _currentIdxWord;
    if (!StudySoundLoader::isStored(kind, idxWord))
        setSpinning(true);
    _loader->fetch(
        kind, idxWord, [this](const QUrl &url) { controlStudySound(url); },
        [this](StudySoundLoader::Failure failure) {
            if (failure == StudySoundLoader::Failure::Signing)
                onConnectionFailure();
            else
                onLoadFailure();
        });
}

// The URL is not compared with the loaded one: while a main sound is under way, any URL just
// toggles it. A sound for another word or mode therefore needs a reset first.
void PlayDock::controlStudySound(const QUrl &url)
{
    if (_isTeminating)
        return;
    if (url.isEmpty()) {
        // A sound still waiting for the slide to end must go too, or it would start after the
        // reset.
        _heldMain.clear();
        setSpinning(false);
        setPlay(false);
        if (_mp3Loader) {
            dropMainSound();
            setSlider(SLIDER_MIN);
        }
        return;
    }
    if (!_mp3Loader) {
        // Set before the sound has loaded, so the button already shows pause. The slider is left
        // alone, because onMainLoaded seeks to it.
        setSpinning(true);
        setPlay(true);
        if (_sliding) {
            _heldMain = url;
            _holdLimit->start();
            return;
        }
        startMainSound(url);
        return;
    }
    if (_mp3Loader->playbackState() == QMediaPlayer::PlayingState) {
        _mp3Loader->pause();
        setPlay(false);
    } else {
        _mp3Loader->play();
        setPlay(true);
    }
}

void PlayDock::ensureMainPlayer()
{
    if (_mainPlayer)
        return;
    _mainPlayer = new QMediaPlayer(this);
    _mainPlayer->setAudioOutput(new QAudioOutput(_mainPlayer));
    // Whatever the player reports while it holds no main sound of ours (after
    // a reset, or from the file before) is not this sound's.
    connect(_mainPlayer, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (!_mp3Loader)
                    return;
                // Only the first LoadedMedia of a file counts; a repeat of that status must not
                // start playback again.
                if (status == QMediaPlayer::LoadedMedia && !_mainLoaded) {
                    _mainLoaded = true;
                    onMainLoaded();
                } else if (status == QMediaPlayer::EndOfMedia && _mainLoaded) {
                    onMainEnded();
                } else if (status == QMediaPlayer::InvalidMedia) {
                    onLoadFailure();
                }
            });
    connect(_mainPlayer, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString &text) {
                if (_mp3Loader && error != QMediaPlayer::NoError) {
                    qCInfo(lcPlayDock) << "main sound failed:" << text;
                    onLoadFailure();
                }
            });
    connect(_mainPlayer, &QMediaPlayer::seekableChanged, this, [this](bool seekable) {
        // Covers a player that becomes seekable only after play was called in onMainLoaded.
        if (_mp3Loader && seekable && _pendingSeek)
            seekToSlider();
    });
    connect(_mainPlayer, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        // During a drag the slider follows the finger, so position reports must not pull it back.
        // A length of 0 would divide by zero.
        if (!_mp3Loader || !_mainLoaded || _dragging || _mp3Loader->duration() <= 0)
            return;
        const double progress = double(position) / double(_mp3Loader->duration());
        // The scale ends at 99: 20 s of 60 s gives 33. Rounding reaches 99 slightly early, at
        // about 59.7 s of 60 s, and the button changes to play then.
        setSlider(int(std::lround(progress * SLIDER_END)));
        if (_sliderValue >= SLIDER_END)
            setPlay(false);
    });
}

void PlayDock::startMainSound(const QUrl &url)
{
    ensureMainPlayer();
    if (_mainToClear)
        clearMainPlayer();
    // Set before setSource, as the handlers drop signals while it is null, and after the clearing
    // above, whose signals are not this sound's.
    _mp3Loader = _mainPlayer;
    _mainLoaded = false;
    _mainPlayer->setSource(url);
    emit mainSoundRequested(url);
}

void PlayDock::onMainLoaded()
{
    setSpinning(false);
    // Seek once it plays: a seek on a player that has not started is dropped.
    _pendingSeek = _sliderValue > SLIDER_MIN;
    _mp3Loader->play();
    // If the player is not seekable yet, _pendingSeek stays set and the seekableChanged handler
    // does the seek.
    if (_pendingSeek && _mp3Loader->isSeekable())
        seekToSlider();
}

void PlayDock::seekToSlider()
{
    _pendingSeek = false;
    // The slider counts as a percentage here: 50 in a sound of 60,000 ms seeks to 30,000 ms. With
    // the length still 0 there is no seek.
    if (_mp3Loader && _mp3Loader->duration() > 0)
        _mp3Loader->setPosition(qint64(_sliderValue * 0.01 * double(_mp3Loader->duration())));
}

void PlayDock::onMainEnded()
{
    setPlay(false);
    // _mp3Loader stays set after the end; the slider at SLIDER_END is what tells pressPlay to drop
    // it and start over.
    setSlider(SLIDER_END);
    emit completePlay(_currentStudyMode);
}

void PlayDock::pauseSound()
{
    if (_mp3Loader && _mp3Loader->playbackState() == QMediaPlayer::PlayingState)
        _mp3Loader->pause();
    setPlay(false);
}

void PlayDock::dropMainSound()
{
    if (!_mp3Loader)
        return;
    // Cleared first, so that what the player reports during the pause and stop below no longer
    // moves the slider or counts as a failure.
    _mp3Loader = nullptr;
    _mainLoaded = false;
    _pendingSeek = false;
    // Silent at once; the player stays for the next main sound and only its
    // file goes, once the page no longer slides.
    _mainPlayer->pause();
    if (_sliding)
        _mainToClear = true;
    else
        clearMainPlayer();
}

void PlayDock::clearMainPlayer()
{
    _mainToClear = false;
    _mainPlayer->stop();
    _mainPlayer->setSource(QUrl());
}

void PlayDock::onConnectionFailure()
{
    if (_isTeminating)
        return;
    setSpinning(false);
    setPlay(false);
    auto *dialog = new ConfirmDialog(FAIL_TITLE, FAIL_MESSAGE, 350, RETRY_LABEL, true);
    dialog->setObjectName(QStringLiteral("connectionFailure"));
    // The dialog may outlive the dock, so the callback checks that it still exists. A retry goes
    // through playSound and picks the step from the slider again.
    QPointer<PlayDock> self(this);
    dialog->setYesCallback([self] {
        if (self)
            self->playSound();
    });
    dialog->show();
}

void PlayDock::onLoadFailure()
{
    if (_isTeminating)
        return;
    // A bad file can arrive here twice, as an error and as InvalidMedia. The second pass changes
    // nothing, since no main sound is left and the setters ignore equal values.
    dropMainSound();
    setSlider(SLIDER_MIN);
    setSpinning(false);
    setPlay(false);
}

void PlayDock::terminate()
{
    if (_isTeminating)
        return;
    // Set before anything is released, so that late callbacks and button presses find the dock
    // closed and return.
    _isTeminating = true;
    disconnect(_deactivation);
    _holdLimit->stop();
    _heldWord.clear();
    _heldMain.clear();
    // Disconnected before the pause, so that no handler reacts to it. The player itself goes with
    // the dock.
    if (_mainPlayer)
        _mainPlayer->disconnect(this);
    if (_mp3Loader)
        _mp3Loader->pause();
    releaseWordSound();
    if (_loader) {
        _loader->terminate();
        _loader->deleteLater();
        _loader = nullptr;
    }
    setSpinning(false);
}

void PlayDock::releaseWordSound()
{
    if (!_wordPlayer)
        return;
    QMediaPlayer *player = _wordPlayer;
    // The members are emptied first: from here on the player is no longer the dock's, and the
    // destructor does not touch it.
    _wordPlayer = nullptr;
    _wordOutput = nullptr;
    player->disconnect(this);
    if (player->playbackState() != QMediaPlayer::PlayingState) {
        player->deleteLater();
        return;
    }
    // The owner drops the dock at once; a word already under way is heard to
    // its end, so the player outlives the dock and then goes.
    player->setParent(QCoreApplication::instance());
    player->setObjectName(QStringLiteral("finishingWordSound"));
    // The player is its own context here, so these connections survive the dock and end with the
    // player.
    connect(player, &QMediaPlayer::mediaStatusChanged, player,
            [player](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                    player->deleteLater();
            });
    connect(player, &QMediaPlayer::errorOccurred, player, &QObject::deleteLater);
    // Whatever happens to the stream, it is gone soon after its length.
    const qint64 left = std::max<qint64>(0, player->duration() - player->position());
    // A word of 3,000 ms at 1,000 ms has 2,000 left and is removed after 4,000 ms. The cap makes
    // 12,000 ms the longest wait, and an unknown length of 0 gives 2,000 ms.
    QTimer::singleShot(int(std::min<qint64>(left, WORD_SOUND_MAX_MS)) + 2000, player,
                       &QObject::deleteLater);
}

void PlayDock::pressPlay()
{
    if (_islocked || _isTeminating)
        return;
    // After the end, both the slider and the old sound are reset, so playSound starts with the
    // word sound again instead of toggling the finished one.
    if (_sliderValue >= SLIDER_END) {
        setSlider(SLIDER_MIN);
        dropMainSound();
    }
    playSound();
}

void PlayDock::sliderPressed()
{
    if (_islocked || _isTeminating)
        return;
    _dragging = true;
    if (_mp3Loader) {
        _mp3Loader->pause();
        setPlay(false);
    }
}

void PlayDock::sliderReleased(int value)
{
    // Cleared ahead of the lock check: a lock set during the drag would otherwise leave the slider
    // deaf to playback.
    _dragging = false;
    if (_islocked || _isTeminating)
        return;
    setSlider(value);
    // With a main sound the seek is direct. Without one the value is kept: playSound sees a slider
    // above 1, goes to the main sound, and onMainLoaded seeks there.
    if (_mp3Loader) {
        seekToSlider();
        _mp3Loader->play();
        setPlay(true);
        return;
    }
    playSound();
}

void PlayDock::switchMode(bool sentence)
{
    if (_isTeminating)
        return;
    const QString mode = sentence ? SENTENCE_MODE : NAG_MODE;
    if (mode == _currentStudyMode)
        return;
    // The old mode's sound is reset before the switch; otherwise the next play would toggle it
    // instead of loading the new mode's sound.
    controlStudySound();
    _currentStudyMode = mode;
    emit studyModeChanged();
    emit contentModeChanged(mode);
}

void PlayDock::pressRepeat()
{
    // Cycles 0, 1, 2 and back to 0.
    applyRepeatMode((_currentRepeatMode + 1) % REPEAT_MODES);
}

void PlayDock::applyRepeatMode(int mode)
{
    _currentRepeatMode = mode;
    CacheSaveData::applyRepeatMode(mode);
    LocalSaveData::setLatestRepeatMode(mode);
    emit repeatModeChanged();
}

void PlayDock::setPlay(bool play)
{
    if (_isPlay == play)
        return;
    _isPlay = play;
    emit isPlayChanged();
}

void PlayDock::setSlider(int value)
{
    // A released value of 0 becomes 1, so SLIDER_MIN stays the one value that means "at the start"
    // for playSound and onMainLoaded.
    value = std::clamp(value, SLIDER_MIN, SLIDER_MAX);
    if (_sliderValue == value)
        return;
    _sliderValue = value;
    emit sliderValueChanged();
}

void PlayDock::setSpinning(bool spinning)
{
    if (_spinning == spinning)
        return;
    _spinning = spinning;
    emit spinningChanged();
}
