#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QAudioOutput;
class QMediaPlayer;
class QTimer;
#include "manager/StudySoundLoader.h"

// The audio player under the item pager: the word sound, then the main sound
// of the content mode (explanation or sentences), play and pause, a position
// slider, the mode switch and the repeat button. Sounds come from the storage
// or through a signed URL and a download; the end of a main sound is reported
// to the pager, which drives playing through and repeating.
class PlayDock : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PlayDockBackend)
    Q_PROPERTY(
        int currentIdxWord READ currentIdxWord WRITE setCurrentIdxWord NOTIFY currentIdxWordChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool islocked READ islocked WRITE setIslocked NOTIFY islockedChanged)
    Q_PROPERTY(bool isPlay READ isPlay NOTIFY isPlayChanged)
    Q_PROPERTY(QString playPicture READ playPicture NOTIFY isPlayChanged)
    Q_PROPERTY(QString repeatPicture READ repeatPicture NOTIFY repeatModeChanged)
    Q_PROPERTY(QString repeatName READ repeatName NOTIFY repeatModeChanged)
    Q_PROPERTY(int repeatMode READ repeatMode NOTIFY repeatModeChanged)
    Q_PROPERTY(int sliderValue READ sliderValue NOTIFY sliderValueChanged)
    Q_PROPERTY(bool isSentenceMode READ isSentenceMode NOTIFY studyModeChanged)
    Q_PROPERTY(QString studyMode READ studyMode NOTIFY studyModeChanged)
    Q_PROPERTY(bool spinning READ spinning NOTIFY spinningChanged)
    Q_PROPERTY(QString sentenceLabel READ sentenceLabel CONSTANT)
    Q_PROPERTY(QString nagLabel READ nagLabel CONSTANT)

public:
    static inline const QString NAG_MODE = QStringLiteral("nagMode");
    static inline const QString SENTENCE_MODE = QStringLiteral("sentenceMode");
    static inline const QString ON_COMPLETE_PLAY = QStringLiteral("onCompletePlay");
    static inline const QString PLAY_PICTURE = QStringLiteral("btnPlay");
    static inline const QString PAUSE_PICTURE = QStringLiteral("btnPause");
    static inline const QString FAIL_TITLE = QStringLiteral("연결끊김");
    static inline const QString FAIL_MESSAGE = QStringLiteral("네트워크 연결을 확인해주세요.");
    static inline const QString RETRY_LABEL = QStringLiteral("재시도");
    static constexpr int SLIDER_MIN = 1;
    static constexpr int SLIDER_MAX = 100;
    static constexpr int SLIDER_END = SLIDER_MAX - 1;
    static constexpr int REPEAT_MODES = 3;
    // No word sound of the course is longer; one left playing is dropped after.
    static constexpr int WORD_SOUND_MAX_MS = 10000;
    // A sound held for a sliding page starts after this at the latest, should
    // the page's rest never be reported.
    static constexpr int HOLD_MAX_MS = 600;

    explicit PlayDock(QObject *parent = nullptr);
    ~PlayDock() override;

    // The picture of a repeat mode; modes 1 and 2 show each other's names.
    static QString repeatPictureOf(int mode);

    int currentIdxWord() const { return _currentIdxWord; }
    void setCurrentIdxWord(int idxWord);
    bool isEnabled() const { return _isEnabled; }
    void setIsEnabled(bool enabled);
    bool islocked() const { return _islocked; }
    void setIslocked(bool locked);
    bool isPlay() const { return _isPlay; }
    QString playPicture() const { return _isPlay ? PAUSE_PICTURE : PLAY_PICTURE; }
    int repeatMode() const { return _currentRepeatMode; }
    QString repeatPicture() const { return repeatPictureOf(_currentRepeatMode); }
    QString repeatName() const;
    int sliderValue() const { return _sliderValue; }
    QString studyMode() const { return _currentStudyMode; }
    bool isSentenceMode() const { return _currentStudyMode == SENTENCE_MODE; }
    bool spinning() const { return _spinning; }
    QString sentenceLabel() const { return QStringLiteral("예문"); }
    QString nagLabel() const { return QStringLiteral("벰브릭"); }
    bool isTerminating() const { return _isTeminating; }
    bool hasMainSound() const { return _mp3Loader != nullptr; }
    bool isWordSoundPlaying() const;
    // The main sound's position and length in milliseconds (0 without one).
    qint64 mainPosition() const;
    qint64 mainDuration() const;
    StudySoundLoader *loader() const { return _loader; }

    // Builds the dock when it is first placed on screen.
    Q_INVOKABLE void show();
    // Builds both players and their audio outputs ahead, while nothing moves:
    // a sound's start then only sets its file and plays.
    void prepare();
    // While the owner's page slides, a sound about to start waits until the
    // page rests (or HOLD_MAX_MS), and a reset only pauses the main player,
    // so that no player work falls into the slide.
    void setSliding(bool sliding);
    bool isSliding() const { return _sliding; }
    Q_INVOKABLE void playSound();
    // Without a URL: stops and resets the main sound. With one: starts it or
    // toggles its pause.
    void controlStudySound(const QUrl &url = QUrl());
    Q_INVOKABLE void resetSound() { controlStudySound(); }
    Q_INVOKABLE void pauseSound();
    Q_INVOKABLE void terminate();

    // The controls.
    Q_INVOKABLE void pressPlay();
    Q_INVOKABLE void sliderPressed();
    Q_INVOKABLE void sliderReleased(int value);
    Q_INVOKABLE void switchMode(bool sentence);
    Q_INVOKABLE void pressRepeat();

signals:
    void currentIdxWordChanged();
    void isEnabledChanged();
    void islockedChanged();
    void isPlayChanged();
    void repeatModeChanged();
    void sliderValueChanged();
    void studyModeChanged();
    void spinningChanged();
    // The learner switched the content mode.
    void contentModeChanged(const QString &mode);
    // The main sound played to its end (ON_COMPLETE_PLAY).
    void completePlay(const QString &mode);
    // A main sound started loading, and when it loaded (tests and benches).
    void mainSoundRequested(const QUrl &url);
    void wordSoundStarted(const QUrl &url);
    // The word sound's first decoded audio has played (its position moved).
    void wordSoundAudible();

private:
    void playMainSound();
    void onMainLoaded();
    void onMainEnded();
    void seekToSlider();
    void onConnectionFailure();
    void onLoadFailure();
    void dropMainSound();
    void setPlay(bool play);
    void setSlider(int value);
    void setSpinning(bool spinning);
    void applyRepeatMode(int mode);
    void playWordSound(const QUrl &url);
    void startMainSound(const QUrl &url);
    void ensureWordPlayer();
    void ensureMainPlayer();
    void releaseHeld();
    void clearMainPlayer();
    // Lets a word sound under way finish on its own after terminate.
    void releaseWordSound();

    QString _currentStudyMode = NAG_MODE;
    int _currentRepeatMode = 0;
    int _currentIdxWord = 0;
    // The main sound under way: _mainPlayer while it holds one, else none.
    QMediaPlayer *_mp3Loader = nullptr;
    // Kept for the dock's life: building a player and its output costs the
    // UI thread far more than setting a file.
    QMediaPlayer *_mainPlayer = nullptr;
    QMediaPlayer *_wordPlayer = nullptr;
    QAudioOutput *_wordOutput = nullptr;
    QTimer *_holdLimit = nullptr;
    QUrl _heldWord;
    QUrl _heldMain;
    QPointer<StudySoundLoader> _loader;
    bool _isPlay = false;
    bool _isTeminating = false;
    bool _isEnabled = true;
    bool _islocked = false;
    bool _spinning = false;
    bool _shown = false;
    bool _dragging = false;
    bool _pendingSeek = false;
    bool _wordAudible = false;
    bool _mainLoaded = false;
    bool _sliding = false;
    // A reset during a slide paused the main player; its file goes at the rest.
    bool _mainToClear = false;
    int _sliderValue = SLIDER_MIN;
    QMetaObject::Connection _deactivation;
};
