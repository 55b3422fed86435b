#include "SoundLevel.h"

#include "TruePeak.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A dB under the true-peak limit: MP3 encoding adds a few tenths.
constexpr double CEILING_DB = SoundLevel::MAX_TRUE_PEAK_DBTP - 1.0;
constexpr int TRIES = 8;
constexpr double MIN_SLOPE = 0.2;

} // namespace

QString SoundLevel::signature()
{
    return QStringLiteral("level-1 %1 LUFS ±%2, limiter %3 dBTP %4/%5 s")
        .arg(TARGET_LUFS)
        .arg(TOLERANCE_LU)
        .arg(CEILING_DB)
        .arg(LOOKAHEAD_S)
        .arg(RELEASE_S);
}

QVector<float> SoundLevel::limited(const QVector<float> &samples, int sampleRate, double gainDb,
                                   double ceilingDb)
{
    const float gain = float(std::pow(10.0, gainDb / 20.0));
    const float ceiling = float(std::pow(10.0, ceilingDb / 20.0));
    QVector<float> out(samples.size());
    float *y = out.data();
    std::transform(samples.begin(), samples.end(), y, [gain](float s) { return s * gain; });
    const qsizetype n = out.size();
    const qsizetype ahead = lookAhead(sampleRate);

    // Gain each sample needs, looked for only where the level may pass the
    // ceiling. Nothing over it: the limiter would leave every sample as it is.
    std::vector<double> need;
    for (qsizetype from = 0; from < n; from += TruePeak::RUN) {
        if (TruePeak::runBound(y, n, from) <= ceiling)
            continue;
        float points[TruePeak::RUN];
        TruePeak::run(y, n, from, points);
        for (qsizetype i = from; i < std::min(n, from + TruePeak::RUN); ++i) {
            const float p = points[i - from];
            if (p <= ceiling)
                continue;
            if (need.empty())
                need.assign(size_t(n), 1.0);
            need[size_t(i)] = ceiling / p;
        }
    }
    if (need.empty())
        return out;

    // Then the least over the samples to come, and its average over the
    // look-ahead: never above what any sample needs, and no step.
    // The least over [i, i + ahead], one pass from the end: the queue holds
    // the indexes whose need may still be the least, rising. Each index
    // enters once, so an array holds it.
    const std::unique_ptr<double[]> least(new double[size_t(n)]);
    const std::unique_ptr<qsizetype[]> window(new qsizetype[size_t(n)]);
    qsizetype front = 0; // the queue is window[front, back), oldest first
    qsizetype back = 0;
    for (qsizetype i = n - 1; i >= 0; --i) {
        while (back > front && need[size_t(window[back - 1])] >= need[size_t(i)])
            --back;
        window[back++] = i;
        while (window[front] > i + ahead)
            ++front;
        least[i] = need[size_t(window[front])];
    }
    const double release = std::exp(-1.0 / (RELEASE_S * sampleRate));
    double sum = 0;
    double envelope = 1.0;
    for (qsizetype i = 0; i < n; ++i) {
        sum += least[i];
        if (i >= ahead)
            sum -= least[i - ahead];
        const double smooth = i >= ahead ? sum / ahead : std::min(sum / (i + 1), least[i]);
        envelope = std::min(smooth, smooth + (envelope - smooth) * release);
        y[i] = float(y[i] * envelope);
    }
    return out;
}

bool SoundLevel::level(QVector<float> *samples, int sampleRate, LoudnessMeter::Result *result)
{
    const QVector<float> input = *samples;
    // The input's true peak steers nothing: its loudness alone, unless silent.
    LoudnessMeter::Result m;
    m.integrated = LoudnessMeter::integrated(input, sampleRate);
    if (m.integrated <= -70.0) {
        *result = LoudnessMeter::measure(input, sampleRate);
        return false;
    }
    // The limiter takes back part of any gain past its ceiling, the more the
    // louder: each try steers by how much the last change of gain gave.
    double gain = TARGET_LUFS - m.integrated;
    double ceiling = CEILING_DB;
    double lastGain = 0.0;
    double lastLevel = m.integrated;
    for (int i = 0; i < TRIES; ++i) {
        *samples = limited(input, sampleRate, gain, ceiling);
        m = LoudnessMeter::measure(*samples, sampleRate);
        *result = m;
        if (std::abs(m.integrated - TARGET_LUFS) <= TOLERANCE_LU && m.truePeak <= CEILING_DB + 0.2)
            return true;
        const double slope =
            gain == lastGain
                ? 1.0
                : std::clamp((m.integrated - lastLevel) / (gain - lastGain), MIN_SLOPE, 1.0);
        lastGain = gain;
        lastLevel = m.integrated;
        gain += (TARGET_LUFS - m.integrated) / slope;
        if (m.truePeak > CEILING_DB + 0.2)
            ceiling -= m.truePeak - CEILING_DB;
    }
    return false;
}
