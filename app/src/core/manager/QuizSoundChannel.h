#pragma once

#include <QObject>
#include <QUrl>

class QAudioOutput;
class QMediaPlayer;
class QTimer;

// The quiz's own sound channel, at full volume: the answer effects and the
// question's sentence sound, which is streamed from its signed URL and never
// stored. Every sound of the quiz stops in stopAll, and a sentence still being
// fetched or loaded then never plays.
class QuizSoundChannel : public QObject
{
    Q_OBJECT

public:
    static constexpr float VOLUME = 1.0f;
    // A sentence that has not loaded by then counts as failed.
    static constexpr int SENTENCE_LOAD_DEADLINE_MS = 20000;

    explicit QuizSoundChannel(QObject *parent = nullptr);
    ~QuizSoundChannel() override;

    // effectFinished follows when it has played out, or at once when it cannot play.
    void playEffect(const QUrl &source);
    // Asks the signing service for the sentence sound of idxWord ("sen/sen_NNNNN.mp3")
    // and plays it from that URL once loaded, stopping whatever the channel plays.
    void playSentence(int idxWord);
    void stopAll();

    // From the URL's arrival until the sentence ends, fails or is stopped.
    bool sentenceActive() const { return _sentenceActive; }
    bool sentencePlaying() const;
    bool effectPlaying() const { return _effectActive; }
    static QString sentencePath(int idxWord);

signals:
    void effectFinished();
    void sentenceActiveChanged(bool active);
    // The sentence has loaded and begins to play.
    void sentenceStarted();

private:
    void onSentenceUrl(quint64 run, const QString &url);
    void onSentenceStatus();
    void endSentence();
    void setSentenceActive(bool active);
    void finishEffect();

    QMediaPlayer *_effect;
    QAudioOutput *_effectOutput;
    QMediaPlayer *_sentence;
    QAudioOutput *_sentenceOutput;
    QTimer *_loadDeadline;
    // Callbacks of a fetch carry its run; a later fetch or stopAll makes them stale.
    quint64 _run = 0;
    bool _sentenceLoading = false;
    bool _sentenceActive = false;
    bool _effectActive = false;
};
