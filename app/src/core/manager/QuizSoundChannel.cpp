/*
 * Plays answer effects and sentence sounds on two separate media players and reports their
 * progress by signals. A sentence passes through three steps: playSentence requests a URL,
 * onSentenceUrl sets it as the source and starts the deadline, and onSentenceStatus begins
 * playback once it has loaded. The run number and the loading flag keep late callbacks from
 * starting a sound that was replaced or stopped. Sentence end, failure and timeout all meet in
 * endSentence.
 */
#include "manager/QuizSoundChannel.h"

#include "base/ContentPaths.h"
#include "manager/ManagerLog.h"
#include "manager/SoundManager.h"
#include "net/URLCripto.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTimer>

QuizSoundChannel::QuizSoundChannel(QObject *parent)
    : QObject(parent)
    , _effect(new QMediaPlayer(this))
    , _effectOutput(new QAudioOutput(this))
    , _sentence(new QMediaPlayer(this))
    , _sentenceOutput(new QAudioOutput(this))
    , _loadDeadline(new QTimer(this))
{
    _effectOutput->setVolume(VOLUME);
    _effect->setAudioOutput(_effectOutput);
    _sentenceOutput->setVolume(VOLUME);
    _sentence->setAudioOutput(_sentenceOutput);
    _loadDeadline->setSingleShot(true);
    _loadDeadline->setInterval(SENTENCE_LOAD_DEADLINE_MS);

    connect(_effect, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia || s == QMediaPlayer::InvalidMedia)
            finishEffect();
    });
    connect(_effect, &QMediaPlayer::errorOccurred, this, [this] { finishEffect(); });
    connect(_sentence, &QMediaPlayer::mediaStatusChanged, this,
            &QuizSoundChannel::onSentenceStatus);
    connect(_sentence, &QMediaPlayer::errorOccurred, this, [this] {
        // The error text may carry the signed URL: the code only.
        qCWarning(lcQuiz) << "sentence sound failed, error" << _sentence->error();
        endSentence();
    });
    connect(_loadDeadline, &QTimer::timeout, this, [this] {
        qCWarning(lcQuiz) << "sentence sound did not load in time";
        endSentence();
    });
}

// Pending URL callbacks are dropped with this channel, their context.
QuizSoundChannel::~QuizSoundChannel() = default;

QString QuizSoundChannel::sentencePath(int idxWord)
{
    return ContentPaths::senSoundPath(idxWord);
}

void QuizSoundChannel::playEffect(const QUrl &source)
{
    _effect->stop();
    _effectActive = true;
    if (source.isEmpty()) {
        // Deferred to the event loop, so effectFinished comes after playEffect has returned and
        // not in the middle of the caller's work.
        QTimer::singleShot(0, this, [this] { finishEffect(); });
        return;
    }
    _effect->setSource(source);
    _effect->play();
}

void QuizSoundChannel::finishEffect()
{
    // One failure can arrive both as InvalidMedia and as an error; the flag lets only the first
    // emit effectFinished.
    if (!_effectActive)
        return;
    _effectActive = false;
    emit effectFinished();
}

void QuizSoundChannel::playSentence(int idxWord)
{
    // A sentence already playing goes on until the new URL arrives; only then does onSentenceUrl
    // stop it.
    const quint64 run = ++_run;
    URLCripto::getURL(sentencePath(idxWord), this,
                      [this, run](const QString &url) { onSentenceUrl(run, url); });
}

void QuizSoundChannel::onSentenceUrl(quint64 run, const QString &url)
{
    // After two quick requests _run is 2, so the URL fetched for run 1 is dropped here.
    if (run != _run)
        return;
    setSentenceActive(true);
    _sentenceLoading = true;
    _sentence->stop();
    _sentence->setSource(QUrl(url));
    // Starting a running timer restarts it, so a replacement sentence gets the full time to load.
    _loadDeadline->start();
    // A source that is already loaded reports no new status.
    if (_sentence->mediaStatus() == QMediaPlayer::LoadedMedia)
        onSentenceStatus();
}

void QuizSoundChannel::onSentenceStatus()
{
    switch (_sentence->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
        // A repeated LoadedMedia is ignored: a source begins to play once.
        if (!_sentenceLoading)
            return;
        _sentenceLoading = false;
        _loadDeadline->stop();
        SoundManager::stop();
        // Cleared before the stop, so an effect cut off by the sentence does not emit
        // effectFinished.
        _effectActive = false;
        _effect->stop();
        _sentence->play();
        emit sentenceStarted();
        break;
    case QMediaPlayer::EndOfMedia:
    case QMediaPlayer::InvalidMedia:
        endSentence();
        break;
    default:
        break;
    }
}

void QuizSoundChannel::endSentence()
{
    // A load that completes after the deadline finds the flag down in onSentenceStatus and does
    // not start to play.
    _sentenceLoading = false;
    _loadDeadline->stop();
    setSentenceActive(false);
}

void QuizSoundChannel::stopAll()
{
    // Makes a URL callback still under way stale before anything is stopped.
    ++_run;
    URLCripto::cancel();
    SoundManager::stop();
    _effectActive = false;
    _effect->stop();
    // Lowered before the player is touched, so a late LoadedMedia starts nothing.
    _sentenceLoading = false;
    _loadDeadline->stop();
    _sentence->stop();
    _sentence->setSource(QUrl());
    setSentenceActive(false);
}

bool QuizSoundChannel::sentencePlaying() const
{
    return _sentence->playbackState() == QMediaPlayer::PlayingState;
}

void QuizSoundChannel::setSentenceActive(bool active)
{
    // Signals real changes only: stopAll on an idle channel emits nothing, and a sentence that
    // replaces an active one does not signal again.
    if (_sentenceActive == active)
        return;
    _sentenceActive = active;
    emit sentenceActiveChanged(active);
}
