#pragma once

#include <QVector>

// EBU R128 loudness (ITU-R BS.1770: K-weighting, 400 ms blocks, absolute and
// relative gates) and true peak (4x oversampling) of a mono sound.
class LoudnessMeter
{
public:
    struct Result
    {
        double integrated = -70.0; // LUFS; -70 or less: silence
        double truePeak = -100.0;  // dBTP
    };

    static Result measure(const QVector<float> &samples, int sampleRate);
    // The integrated loudness alone, without the true peak.
    static double integrated(const QVector<float> &samples, int sampleRate);
};
