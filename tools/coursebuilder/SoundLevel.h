#pragma once

#include <QByteArray>
#include <QString>

// Loudness with ffmpeg: EBU R128 measurement and a gain with a peak limiter,
// so that every sound of the course plays at one level without clipping.
class SoundLevel
{
public:
    static constexpr double TARGET_LUFS = -16.0;
    static constexpr double TOLERANCE_LU = 0.5;
    static constexpr double MAX_TRUE_PEAK_DBTP = -1.0;

    struct Measure
    {
        double integrated = -70.0; // LUFS
        double truePeak = 0.0;     // dBTP
    };

    bool init(QString *error);
    QString signature() const;

    bool measure(const QString &path, Measure *m, QString *error) const;
    // Writes outWav: the input raised by gainDb, peaks held under ceilingDb,
    // mono at OUTPUT_RATE; result is outWav's own measure, from the same run.
    bool render(const QString &in, double gainDb, double ceilingDb, const QString &outWav,
                Measure *result, QString *error) const;

private:
    static bool readSummary(const QByteArray &log, const QString &path, Measure *m, QString *error);

    QString _ffmpeg;
    QString _version;
};
