#include "SpeechTools.h"

#include "SoundLevel.h"
#include "StressMarks.h"
#include "ToolRunner.h"
#include "WavFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <cstdio>

namespace {

// Bump when StressMarks moves marks differently.
const QString STRESS_RULE = QStringLiteral("stress at syllable start 1");
const QStringList IPA_VOICE = {QStringLiteral("-v"), QStringLiteral("en-us")};
// The HTS voice, a little slower than its own pace for learners. Fixed
// Scheme only: the text comes on standard input and is read as text.
const QStringList ENGLISH_VOICE = {
    QStringLiteral("-eval"), QStringLiteral("(voice_cmu_us_slt_arctic_hts)"),
    QStringLiteral("-eval"),
    QStringLiteral("(set! hts_engine_params (append hts_engine_params '((\"-r\" 0.9))))")};
// Below full amplitude: espeak-ng's Korean clips at 100.
const QStringList KOREAN_VOICE = {QStringLiteral("-v"), QStringLiteral("ko"), QStringLiteral("-a"),
                                  QStringLiteral("60")};
// Speech: variable bitrate around 64 kbit/s is plenty for a mono voice.
const QStringList LAME_OPTIONS = {QStringLiteral("--quiet"), QStringLiteral("-V"),
                                  QStringLiteral("5"), QStringLiteral("-m"), QStringLiteral("m")};
// Input is UTF-8 whatever the locale; text comes on standard input, never as
// an argument that could be taken for an option.
const QStringList INPUT = {QStringLiteral("-b"), QStringLiteral("1"), QStringLiteral("--stdin")};

bool findTool(const QString &name, const QString &package, QString *path, QString *error)
{
    *path = QStandardPaths::findExecutable(name);
    if (path->isEmpty()) {
        *error = QStringLiteral("%1 not found on PATH (install the Debian package %2)")
                     .arg(name, package);
        return false;
    }
    return true;
}

bool toolVersion(const QString &path, QString *version, QString *error)
{
    const ToolRunner::Result r = ToolRunner::run(path, {QStringLiteral("--version")}, {}, 30000);
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    *version = QString::fromUtf8(r.output).section(u'\n', 0, 0).simplified();
    return true;
}

// A RIFF header alone is 44 bytes: a voice that said nothing.
bool hasSound(const QString &wav)
{
    return QFileInfo(wav).size() > 44;
}

} // namespace

bool SpeechTools::init(bool withSounds, QString *error)
{
    if (!findTool(QStringLiteral("espeak-ng"), QStringLiteral("espeak-ng"), &_espeak, error) ||
        !toolVersion(_espeak, &_espeakVersion, error))
        return false;
    if (!withSounds)
        return true;
    QString festival;
    if (!findTool(QStringLiteral("text2wave"), QStringLiteral("festival"), &_festival, error) ||
        !findTool(QStringLiteral("festival"), QStringLiteral("festival"), &festival, error) ||
        !toolVersion(festival, &_festivalVersion, error))
        return false;
    return findTool(QStringLiteral("lame"), QStringLiteral("lame"), &_lame, error) &&
           toolVersion(_lame, &_lameVersion, error);
}

QString SpeechTools::synthesiserSignature() const
{
    return _espeakVersion + QStringLiteral(" | ") + STRESS_RULE;
}

QString SpeechTools::soundSignature(Voice voice) const
{
    const QString synth = voice == Voice::English
                              ? _festivalVersion + u' ' + ENGLISH_VOICE.join(u' ')
                              : _espeakVersion + u' ' + KOREAN_VOICE.join(u' ');
    return QStringLiteral("%1 | %2 | %3 %4")
        .arg(synth, SoundLevel::signature(), _lameVersion, LAME_OPTIONS.join(u' '));
}

bool SpeechTools::pronunciation(const QString &word, QString *ipa, QString *error) const
{
    const ToolRunner::Result r = ToolRunner::run(
        _espeak, QStringList{QStringLiteral("-q"), QStringLiteral("--ipa")} + IPA_VOICE + INPUT,
        word.toUtf8());
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    // Clauses come on lines of their own; the card shows one line.
    *ipa = QString::fromUtf8(r.output).simplified();
    ipa->remove(u'[');
    ipa->remove(u']');
    if (ipa->isEmpty()) {
        *error = QStringLiteral("espeak-ng gave no pronunciation for \"%1\"").arg(word);
        return false;
    }
    *ipa = StressMarks::toSyllableStart(*ipa);
    return true;
}

bool SpeechTools::synthesise(Voice voice, const QString &text, const QString &wav,
                             QString *error) const
{
    if (voice == Voice::Korean) {
        const ToolRunner::Result r = ToolRunner::run(
            _espeak, KOREAN_VOICE + QStringList{QStringLiteral("-w"), wav} + INPUT, text.toUtf8());
        if (!r.ok)
            *error = r.error;
        else if (!hasSound(wav))
            *error = QStringLiteral("espeak-ng wrote no sound");
        return r.ok && hasSound(wav);
    }
    // festival reports a Scheme error on standard error and still exits 0.
    const ToolRunner::Result r = ToolRunner::run(
        _festival, ENGLISH_VOICE + QStringList{QStringLiteral("-o"), wav}, text.toUtf8());
    if (!r.ok)
        *error = r.error;
    else if (!hasSound(wav))
        *error = QStringLiteral("text2wave wrote no sound: %1")
                     .arg(QString::fromLocal8Bit(r.errorOutput).simplified().right(300));
    return r.ok && hasSound(wav);
}

bool SpeechTools::encode(const QString &wav, const QString &mp3, QString *error) const
{
    const ToolRunner::Result r = ToolRunner::run(_lame, LAME_OPTIONS + QStringList{wav, mp3});
    if (!r.ok || QFileInfo(mp3).size() == 0) {
        *error = r.ok ? QStringLiteral("lame wrote an empty file") : r.error;
        return false;
    }
    return true;
}

bool SpeechTools::makeSound(Voice voice, const QString &text, const QString &mp3Path,
                            const QString &scratchDir, QString *error) const
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString raw = QDir(scratchDir).filePath(id + QStringLiteral(".wav"));
    const QString levelled = QDir(scratchDir).filePath(id + QStringLiteral("-level.wav"));
    const QFileInfo target(mp3Path);
    const QString part = target.dir().filePath(u'.' + target.fileName() + QStringLiteral(".part"));
    auto fail = [&]() {
        QFile::remove(raw);
        QFile::remove(levelled);
        QFile::remove(part);
        return false;
    };

    WavFile sound;
    if (!synthesise(voice, text, raw, error) || !WavFile::read(raw, &sound, error))
        return fail();
    LoudnessMeter::Result m;
    if (!SoundLevel::level(&sound.samples, sound.sampleRate, &m)) {
        *error = m.integrated <= -70.0
                     ? QStringLiteral("the voice said nothing audible")
                     : QStringLiteral("cannot bring the sound to %1 LUFS under %2 dBTP (%3 LUFS, "
                                      "%4 dBTP)")
                           .arg(SoundLevel::TARGET_LUFS)
                           .arg(SoundLevel::MAX_TRUE_PEAK_DBTP)
                           .arg(m.integrated, 0, 'f', 1)
                           .arg(m.truePeak, 0, 'f', 1);
        return fail();
    }
    if (!sound.write(levelled, error))
        return fail();
    if (!encode(levelled, part, error))
        return fail();
    QFile::remove(raw);
    QFile::remove(levelled);
    // rename(2) replaces the old file in one step; readers never see half a file.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(mp3Path).constData()) !=
        0) {
        *error = QStringLiteral("cannot rename %1 to %2").arg(part, mp3Path);
        return fail();
    }
    return true;
}
