#pragma once

#include <QList>
#include <QString>

// The speech tools: festival's HTS voice for all English, espeak-ng for
// Korean and for the IPA of words the lexicon lacks, one loudness level
// (SoundLevel) and lame for MP3.
class SpeechTools
{
public:
    enum class Voice { English, Korean };

    // Finds the tools on PATH and asks their versions; withSounds false
    // skips those that only make sounds (texts only). False with a message
    // when a tool is missing or fails.
    bool init(bool withSounds, QString *error);

    // Versions and options: part of every output's input hash, so a new tool
    // or a changed option or rule remakes what depends on it.
    QString synthesiserSignature() const;
    QString soundSignature(Voice voice) const;

    // The IPA espeak-ng gives for an English word or phrase, on one line, as
    // espeak-ng writes it (stress marks before the vowel).
    bool espeakIpa(const QString &word, QString *ipa, QString *error) const;

    // The rate of the Korean voice, which English inside an explanation is
    // spoken at so that the two join.
    static constexpr int KOREAN_RATE = 22050;

    struct Speech
    {
        QString text;
        QString wav;        // where the synthesiser writes it
        int sampleRate = 0; // 0: the voice's own
    };

    // English texts into WAV files in one run of the synthesiser: its start
    // (loading the voice) costs more than speaking a sentence. scratchDir
    // holds the texts and the script.
    bool speakEnglish(const QList<Speech> &speech, const QString &scratchDir, QString *error) const;

    bool speakKorean(const QString &text, const QString &wav, QString *error) const;

    // One spoken stretch of a sound and the pause after it.
    struct Part
    {
        QString wav;
        double pauseAfter = 0.0; // seconds
    };

    // WAVs already spoken (by speakEnglish, speakKorean), in order, into
    // mp3Path at the course's loudness (written under a temporary name
    // first, renamed when complete): stretches of more than one are each
    // brought to one loudness, then the whole is levelled. scratchDir holds
    // the intermediate WAVs; the spoken ones are removed. A sound longer
    // than maxSeconds is an error.
    bool makeSoundFrom(const QList<Part> &parts, const QString &mp3Path, const QString &scratchDir,
                       double maxSeconds, QString *error) const;

private:
    bool encode(const QString &wav, const QString &mp3, QString *error) const;

    QString _espeak;
    QString _festival;
    QString _lame;
    QString _espeakVersion;
    QString _festivalVersion;
    QString _lameVersion;
};
