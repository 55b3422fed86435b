#pragma once

#include <QtGlobal>

// The level of a mono sound between its samples, found at 4x the sample rate
// (ITU-R BS.1770 true peak). Most of a sound lies well under its loudest
// point, so a run of samples whose points cannot reach a level is passed over
// on a cheap bound; the points that are computed come out bit for bit as a
// filter run over every sample would give them.
class TruePeak
{
public:
    // The highest level between sample i and the next one: the sample itself
    // and the three points after it.
    static float at(const float *x, qsizetype n, qsizetype i);
    // The highest level of the whole sound (0 for none).
    static float highest(const float *x, qsizetype n);

    // Samples passed over together on one bound.
    static constexpr qsizetype RUN = 16;
    // A bound that at() never exceeds for any i of [from, from + RUN).
    static double runBound(const float *x, qsizetype n, qsizetype from);
    // at() for each i of [from, from + RUN) (fewer at the end), into out.
    static void run(const float *x, qsizetype n, qsizetype from, float *out);
};
