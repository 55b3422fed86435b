#pragma once

#include <QList>
#include <QString>

// The speech tools: festival's HTS voice for English, espeak-ng for Korean and
// for pronunciations in IPA, one loudness level (SoundLevel) and lame
// for MP3.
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

    // The IPA espeak-ng gives for an English word or phrase, on one line,
    // with the stress marks where dictionaries print them.
    bool pronunciation(const QString &word, QString *ipa, QString *error) const;

    struct Speech
    {
        QString text;
        QString wav; // where the synthesiser writes it
    };

    // English texts into WAV files in one run of the synthesiser: its start
    // (loading the voice) costs more than speaking a sentence. scratchDir
    // holds the texts and the script.
    bool speakEnglish(const QList<Speech> &speech, const QString &scratchDir, QString *error) const;

    // Speaks text into mp3Path at the course's loudness (written under a
    // temporary name first, renamed when complete). scratchDir holds the
    // intermediate WAVs. English comes from spokenWav, made by speakEnglish.
    bool makeSound(Voice voice, const QString &text, const QString &mp3Path,
                   const QString &scratchDir, QString *error) const;
    bool makeSoundFrom(const QString &spokenWav, const QString &mp3Path, const QString &scratchDir,
                       QString *error) const;

private:
    bool speakKorean(const QString &text, const QString &wav, QString *error) const;
    bool encode(const QString &wav, const QString &mp3, QString *error) const;

    QString _espeak;
    QString _festival;
    QString _lame;
    QString _espeakVersion;
    QString _festivalVersion;
    QString _lameVersion;
};
