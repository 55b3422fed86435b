#pragma once

#include "LoudnessMeter.h"

#include <QString>
#include <QVector>

#include <algorithm>

// Brings a sound to the course's one loudness: a gain, and a look-ahead
// limiter that holds the true peak under a ceiling, tried until the measured
// result is within the tolerance.
class SoundLevel
{
public:
    static constexpr double TARGET_LUFS = -16.0;
    static constexpr double TOLERANCE_LU = 0.3;
    static constexpr double MAX_TRUE_PEAK_DBTP = -1.0;
    // The limiter sees this far ahead, and lets go with this time constant.
    static constexpr double LOOKAHEAD_S = 0.003;
    static constexpr double RELEASE_S = 0.080;
    static qsizetype lookAhead(int sampleRate)
    {
        return std::max<qsizetype>(1, qsizetype(LOOKAHEAD_S * sampleRate));
    }

    // The recipe, for the input hash of every sound.
    static QString signature();

    // False when the sound is silent or no gain within the tries lands it;
    // result holds the last measure either way.
    static bool level(QVector<float> *samples, int sampleRate, LoudnessMeter::Result *result);

    static QVector<float> limited(const QVector<float> &samples, int sampleRate, double gainDb,
                                  double ceilingDb);
};
