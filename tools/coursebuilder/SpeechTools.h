#pragma once

#include <QString>

// The speech synthesiser (espeak-ng) and the MP3 encoder (lame): finding them,
// their versions, pronunciations in IPA and spoken MP3 files.
class SpeechTools
{
public:
    enum class Voice { English, Korean };

    // Finds the tools on PATH and asks their versions; withEncoder false
    // skips lame (texts only). False with a message when a tool is missing or
    // fails.
    bool init(bool withEncoder, QString *error);

    // Versions and options: part of every sound's input hash, so a new tool
    // or a changed option remakes the sounds.
    QString synthesiserSignature() const;
    QString soundSignature(Voice voice) const;

    // The IPA espeak-ng gives for an English word or phrase, on one line.
    bool pronunciation(const QString &word, QString *ipa, QString *error) const;

    // Speaks text into mp3Path (written under a temporary name first, renamed
    // when complete). scratchDir holds the intermediate WAV.
    bool makeSound(Voice voice, const QString &text, const QString &mp3Path,
                   const QString &scratchDir, QString *error) const;

private:
    QString _espeak;
    QString _lame;
    QString _espeakVersion;
    QString _lameVersion;
};
