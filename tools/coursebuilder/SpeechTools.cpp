#include "SpeechTools.h"

#include "SoundLevel.h"
#include "ToolRunner.h"
#include "WavFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Bump when StressMarks moves marks differently.
const QString STRESS_RULE = QStringLiteral("stress at syllable start 1");
// Stretches of a sound joined: silence under this is trimmed from their ends.
constexpr float SILENCE = 0.002f;
constexpr double EDGE_S = 0.03;
constexpr double LEAD_S = 0.1;
// More than any English text takes festival, however loaded the machine.
constexpr int SECONDS_A_TEXT = 10;
const QStringList IPA_VOICE = {QStringLiteral("-v"), QStringLiteral("en-us")};
// Speaks each text file given after it into the WAV file that follows it, at
// the sample rate after that (0: the voice's own), with the HTS voice a
// little slower than its own pace for learners. Names are the builder's
// own; the texts are read as text, never as Scheme. A script loads
// festival's init itself, and no user's settings.
const QByteArray ENGLISH_SCRIPT = R"((load (path-append datadir "init.scm"))
(voice_cmu_us_slt_arctic_hts)
(set! hts_engine_params (append hts_engine_params '(("-r" 0.9))))
(defvar fp nil)
(defvar samples 0)
(defvar rate 0)
(defvar last_utt nil)
(define (record_wave utt)
  (if (> rate 0) (wave.resample (utt.wave utt) rate))
  (if (eq? samples 0)
      (wave.save.header fp (utt.wave utt) 'riff nil (list (list "numsamples" 0))))
  (set! samples (+ samples (get_param 'num_samples (wave.info (utt.wave utt)) 0)))
  (wave.save.data.fp (utt.wave utt) fp 'riff nil)
  (set! last_utt utt))
(set! tts_hooks (list utt.synth record_wave))
(define (speak_files args)
  (if args
      (begin
        (set! fp (fopen (car (cdr args)) "wb"))
        (set! samples 0)
        (set! rate (parse-number (car (cdr (cdr args)))))
        (set! last_utt nil)
        (tts_file (car args) nil)
        (if last_utt
            (begin
              (fseek fp 0 0)
              (wave.save.header fp (utt.wave last_utt) 'riff nil
                                (list (list "numsamples" samples)))))
        (fclose fp)
        (speak_files (cdr (cdr (cdr args)))))))
(speak_files argv)
)";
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
    return findTool(QStringLiteral("festival"), QStringLiteral("festival"), &_festival, error) &&
           toolVersion(_festival, &_festivalVersion, error) &&
           findTool(QStringLiteral("lame"), QStringLiteral("lame"), &_lame, error) &&
           toolVersion(_lame, &_lameVersion, error);
}

QString SpeechTools::synthesiserSignature() const
{
    return _espeakVersion + QStringLiteral(" | ") + STRESS_RULE;
}

QString SpeechTools::soundSignature(Voice voice) const
{
    const QString synth =
        voice == Voice::English
            ? _festivalVersion + u' ' + QString::fromUtf8(ENGLISH_SCRIPT).simplified()
            : _espeakVersion + u' ' + KOREAN_VOICE.join(u' ');
    return QStringLiteral("%1 | %2 | %3 %4")
        .arg(synth, SoundLevel::signature(), _lameVersion, LAME_OPTIONS.join(u' '));
}

bool SpeechTools::espeakIpa(const QString &word, QString *ipa, QString *error) const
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
    return true;
}

bool SpeechTools::speakKorean(const QString &text, const QString &wav, QString *error) const
{
    const ToolRunner::Result r = ToolRunner::run(
        _espeak, KOREAN_VOICE + QStringList{QStringLiteral("-w"), wav} + INPUT, text.toUtf8());
    if (!r.ok)
        *error = r.error;
    else if (!hasSound(wav))
        *error = QStringLiteral("espeak-ng wrote no sound");
    return r.ok && hasSound(wav);
}

bool SpeechTools::speakEnglish(const QList<Speech> &speech, const QString &scratchDir,
                               QString *error) const
{
    const QDir scratch(scratchDir);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString script = scratch.filePath(id + QStringLiteral(".scm"));
    QStringList files;
    auto cleanUp = [&]() {
        QFile::remove(script);
        for (qsizetype i = 0; i < files.size(); i += 3)
            QFile::remove(files.at(i));
    };
    auto write = [](const QString &path, const QByteArray &data) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    };
    if (!write(script, ENGLISH_SCRIPT)) {
        *error = QStringLiteral("cannot write %1").arg(script);
        return false;
    }
    for (qsizetype i = 0; i < speech.size(); ++i) {
        const QString text = scratch.filePath(QStringLiteral("%1-%2.txt").arg(id).arg(i));
        files << text << speech.at(i).wav << QString::number(speech.at(i).sampleRate);
        if (!write(text, speech.at(i).text.toUtf8() + '\n')) {
            *error = QStringLiteral("cannot write %1").arg(text);
            cleanUp();
            return false;
        }
    }
    // A run speaks many texts: its time grows with them, and with a busy
    // machine; the deadline only catches a synthesiser that hangs.
    const int timeoutMs =
        ToolRunner::DEFAULT_TIMEOUT_MS + int(speech.size()) * SECONDS_A_TEXT * 1000;
    const ToolRunner::Result r = ToolRunner::run(
        _festival, QStringList{QStringLiteral("--script"), script} + files, {}, timeoutMs);
    cleanUp();
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    // festival reports a Scheme error on standard error and still exits 0.
    for (const Speech &s : speech) {
        if (!hasSound(s.wav)) {
            *error = QStringLiteral("festival wrote no sound: %1")
                         .arg(QString::fromLocal8Bit(r.errorOutput).simplified().right(300));
            return false;
        }
    }
    return true;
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

namespace {

// The stretch without the silence the voice put around it.
QVector<float> trimmed(const QVector<float> &samples, int rate)
{
    qsizetype first = 0;
    qsizetype last = samples.size();
    while (first < last && std::abs(samples.at(first)) < SILENCE)
        ++first;
    while (last > first && std::abs(samples.at(last - 1)) < SILENCE)
        --last;
    const qsizetype edge = qsizetype(EDGE_S * rate);
    first = std::max<qsizetype>(0, first - edge);
    last = std::min<qsizetype>(samples.size(), last + edge);
    return samples.mid(first, last - first);
}

// Brings one stretch near the target loudness; the whole is levelled after.
void matchLoudness(QVector<float> *samples, int rate)
{
    double lufs = LoudnessMeter::integrated(*samples, rate);
    if (lufs <= -70.0)
        return;
    // The meter pads a stretch shorter than its 400 ms block with silence.
    const qsizetype block = rate * 4 / 10;
    if (samples->size() < block)
        lufs += 10.0 * std::log10(double(block) / double(samples->size()));
    const double gainDb = std::clamp(SoundLevel::TARGET_LUFS - lufs, -24.0, 24.0);
    const float gain = float(std::pow(10.0, gainDb / 20.0));
    for (float &x : *samples)
        x *= gain;
}

} // namespace

bool SpeechTools::makeSoundFrom(const QList<Part> &parts, const QString &mp3Path,
                                const QString &scratchDir, double maxSeconds, QString *error) const
{
    const QString levelled = QDir(scratchDir)
                                 .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                           QStringLiteral("-level.wav"));
    const QFileInfo target(mp3Path);
    const QString part = target.dir().filePath(u'.' + target.fileName() + QStringLiteral(".part"));
    auto fail = [&]() {
        for (const Part &p : parts)
            QFile::remove(p.wav);
        QFile::remove(levelled);
        QFile::remove(part);
        return false;
    };

    WavFile sound;
    if (parts.size() == 1) {
        if (!WavFile::read(parts.first().wav, &sound, error))
            return fail();
    } else {
        // Stretches from two voices: each brought to one loudness and joined
        // with the pauses asked for.
        for (qsizetype i = 0; i < parts.size(); ++i) {
            WavFile piece;
            if (!WavFile::read(parts.at(i).wav, &piece, error))
                return fail();
            if (i == 0) {
                sound.sampleRate = piece.sampleRate;
                sound.samples.fill(0.0f, qsizetype(LEAD_S * piece.sampleRate));
            } else if (piece.sampleRate != sound.sampleRate) {
                *error = QStringLiteral("%1 is at %2 Hz, the sound before it at %3 Hz")
                             .arg(parts.at(i).wav)
                             .arg(piece.sampleRate)
                             .arg(sound.sampleRate);
                return fail();
            }
            QVector<float> stretch = trimmed(piece.samples, piece.sampleRate);
            matchLoudness(&stretch, piece.sampleRate);
            sound.samples += stretch;
            const double pause = i + 1 < parts.size() ? parts.at(i).pauseAfter : LEAD_S;
            sound.samples += QVector<float>(qsizetype(pause * sound.sampleRate), 0.0f);
        }
    }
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
    const double seconds = double(sound.samples.size()) / sound.sampleRate;
    if (seconds > maxSeconds) {
        *error = QStringLiteral("the sound lasts %1 s, more than the %2 s a sound of its kind may "
                                "last: shorten its text")
                     .arg(seconds, 0, 'f', 1)
                     .arg(maxSeconds);
        return fail();
    }
    if (!sound.write(levelled, error))
        return fail();
    if (!encode(levelled, part, error))
        return fail();
    for (const Part &p : parts)
        QFile::remove(p.wav);
    QFile::remove(levelled);
    // rename(2) replaces the old file in one step; readers never see half a file.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(mp3Path).constData()) !=
        0) {
        *error = QStringLiteral("cannot rename %1 to %2").arg(part, mp3Path);
        return fail();
    }
    return true;
}
