#pragma once

#include "LoudnessMeter.h"

#include <QString>
#include <QVector>

// Brings a sound to the course's one loudness: a gain, and a look-ahead
// limiter that holds the true peak under a ceiling, tried until the measured
// result is within the tolerance.
class SoundLevel
{
public:
    static constexpr double TARGET_LUFS = -16.0;
    static constexpr double TOLERANCE_LU = 0.3;
    static constexpr double MAX_TRUE_PEAK_DBTP = -1.0;

    // The recipe, for the input hash of every sound.
    static QString signature();

    // False when the sound is silent or no gain within the tries lands it;
    // result holds the last measure either way.
    static bool level(QVector<float> *samples, int sampleRate, LoudnessMeter::Result *result);

    static QVector<float> limited(const QVector<float> &samples, int sampleRate, double gainDb,
                                  double ceilingDb);
};
