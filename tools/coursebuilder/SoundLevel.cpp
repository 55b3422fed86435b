#include "SoundLevel.h"

#include "ToolRunner.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace {

// Speech needs no more; the limiter works at 48 kHz so that peaks between
// samples are caught too.
const QString OUTPUT_RATE = QStringLiteral("24000");
const QString LIMITER = QStringLiteral("aresample=48000,volume=%1dB,"
                                       "alimiter=limit=%2:level=false:attack=2:release=60,"
                                       "aresample=%3");
// Silence after the end: a sound shorter than one 400 ms block is still measured.
const QString METER = QStringLiteral("apad=pad_dur=0.5,ebur128=peak=true");
const QStringList QUIET = {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                           QStringLiteral("-nostats")};

bool readValue(const QString &summary, const QString &heading, double *value)
{
    // "  True peak:\n    Peak:  -2.4 dBFS"; "-inf" for silence.
    const QRegularExpression re(QRegularExpression::escape(heading) +
                                QStringLiteral(":\\s*\\n\\s*\\w+:\\s*(-?inf|-?[0-9.]+)"));
    const QRegularExpressionMatch m = re.match(summary);
    if (!m.hasMatch())
        return false;
    const QString v = m.captured(1);
    *value =
        v.endsWith(QStringLiteral("inf")) ? -std::numeric_limits<double>::infinity() : v.toDouble();
    return true;
}

} // namespace

bool SoundLevel::init(QString *error)
{
    _ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (_ffmpeg.isEmpty()) {
        *error = QStringLiteral("ffmpeg not found on PATH (install the Debian package ffmpeg)");
        return false;
    }
    const ToolRunner::Result r = ToolRunner::run(
        _ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-version")}, {}, 30000);
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    _version = QString::fromUtf8(r.output).section(u'\n', 0, 0).section(u' ', 0, 2);
    return true;
}

QString SoundLevel::signature() const
{
    return QStringLiteral("%1 %2 LUFS <= %3 dBTP %4 Hz %5")
        .arg(_version)
        .arg(TARGET_LUFS)
        .arg(MAX_TRUE_PEAK_DBTP)
        .arg(OUTPUT_RATE, LIMITER);
}

bool SoundLevel::measure(const QString &path, Measure *m, QString *error) const
{
    const ToolRunner::Result r = ToolRunner::run(
        _ffmpeg,
        QUIET + QStringList{QStringLiteral("-i"), path, QStringLiteral("-af"), METER,
                            QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    return readSummary(r.errorOutput, path, m, error);
}

bool SoundLevel::readSummary(const QByteArray &log_, const QString &path, Measure *m,
                             QString *error)
{
    const QString log = QString::fromUtf8(log_);
    const QString summary = log.mid(log.lastIndexOf(QStringLiteral("Summary:")));
    if (!readValue(summary, QStringLiteral("Integrated loudness"), &m->integrated) ||
        !readValue(summary, QStringLiteral("True peak"), &m->truePeak)) {
        *error = QStringLiteral("ffmpeg gave no loudness for %1").arg(path);
        return false;
    }
    return true;
}

bool SoundLevel::render(const QString &in, double gainDb, double ceilingDb, const QString &outWav,
                        Measure *result, QString *error) const
{
    const QString graph = QStringLiteral("[0:a]%1,asplit=2[out][m];[m]%2,anullsink")
                              .arg(LIMITER.arg(gainDb, 0, 'f', 2)
                                       .arg(std::pow(10.0, ceilingDb / 20.0), 0, 'f', 4)
                                       .arg(OUTPUT_RATE),
                                   METER);
    const ToolRunner::Result r = ToolRunner::run(
        _ffmpeg,
        QUIET + QStringList{QStringLiteral("-y"), QStringLiteral("-i"), in,
                            QStringLiteral("-filter_complex"), graph, QStringLiteral("-map"),
                            QStringLiteral("[out]"), QStringLiteral("-ac"), QStringLiteral("1"),
                            QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), outWav});
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    return readSummary(r.errorOutput, outWav, result, error);
}
