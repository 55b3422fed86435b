#include "SoundLevel.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

// A dB under the true-peak limit: MP3 encoding adds a few tenths.
constexpr double CEILING_DB = SoundLevel::MAX_TRUE_PEAK_DBTP - 1.0;
constexpr double LOOKAHEAD_S = 0.003;
constexpr double RELEASE_S = 0.080;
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
    QVector<float> y(samples.size());
    std::transform(samples.begin(), samples.end(), y.begin(), [gain](float s) { return s * gain; });
    const QVector<float> p = LoudnessMeter::peaks(y);
    // Nothing over the ceiling: the limiter would leave every sample as it is.
    if (std::all_of(p.begin(), p.end(), [ceiling](float v) { return v <= ceiling; }))
        return y;
    const qsizetype n = y.size();
    const qsizetype ahead = std::max<qsizetype>(1, qsizetype(LOOKAHEAD_S * sampleRate));

    // Gain each sample needs; then the least over the samples to come, and
    // its average over the look-ahead: never above what any sample needs,
    // and no step.
    QVector<double> need(n);
    for (qsizetype i = 0; i < n; ++i)
        need[i] = p[i] > ceiling ? ceiling / p[i] : 1.0;
    // The least over [i, i + ahead], one pass from the end: the queue holds
    // the indexes whose need may still be the least, rising.
    QVector<double> least(n);
    std::deque<qsizetype> window;
    for (qsizetype i = n - 1; i >= 0; --i) {
        while (!window.empty() && need[window.back()] >= need[i])
            window.pop_back();
        window.push_back(i);
        while (window.front() > i + ahead)
            window.pop_front();
        least[i] = need[window.front()];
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
    return y;
}

bool SoundLevel::level(QVector<float> *samples, int sampleRate, LoudnessMeter::Result *result)
{
    const QVector<float> input = *samples;
    LoudnessMeter::Result m = LoudnessMeter::measure(input, sampleRate);
    *result = m;
    if (m.integrated <= -70.0)
        return false;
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
