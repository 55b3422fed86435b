#include "LoudnessMeter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int PHASES = 4;
constexpr int TAPS = 12; // a phase: 12 input samples around the point

struct Biquad
{
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double step(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two K-weighting stages for any sample rate (the BS.1770 analogue
// prototypes through the bilinear transform).
std::array<Biquad, 2> kWeighting(int rate)
{
    const double shelfK = std::tan(PI * 1681.974450955533 / rate);
    const double shelfQ = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + shelfK / shelfQ + shelfK * shelfK;
    const Biquad shelf{
        (vh + vb * shelfK / shelfQ + shelfK * shelfK) / a0, 2.0 * (shelfK * shelfK - vh) / a0,
        (vh - vb * shelfK / shelfQ + shelfK * shelfK) / a0, 2.0 * (shelfK * shelfK - 1.0) / a0,
        (1.0 - shelfK / shelfQ + shelfK * shelfK) / a0};
    const double hpK = std::tan(PI * 38.13547087602444 / rate);
    const double hpQ = 0.5003270373238773;
    const double h0 = 1.0 + hpK / hpQ + hpK * hpK;
    const Biquad highPass{1.0, -2.0, 1.0, 2.0 * (hpK * hpK - 1.0) / h0,
                          (1.0 - hpK / hpQ + hpK * hpK) / h0};
    return {shelf, highPass};
}

// Windowed-sinc interpolation filters for the points between samples.
const std::array<std::array<double, TAPS>, PHASES> &interpolators()
{
    static const auto filters = [] {
        std::array<std::array<double, TAPS>, PHASES> f{};
        for (int p = 0; p < PHASES; ++p) {
            const double frac = double(p) / PHASES;
            for (int t = 0; t < TAPS; ++t) {
                const double x = t - (TAPS / 2 - 1) - frac; // distance to the point
                const double sinc = x == 0.0 ? 1.0 : std::sin(PI * x) / (PI * x);
                const double window = 0.5 + 0.5 * std::cos(PI * x / (TAPS / 2 + 1));
                f[p][t] = sinc * window;
            }
        }
        return f;
    }();
    return filters;
}

} // namespace

QVector<float> LoudnessMeter::peaks(const QVector<float> &samples)
{
    const auto &filters = interpolators();
    const qsizetype n = samples.size();
    QVector<float> out(n);
    const float *x = samples.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype first = i - (TAPS / 2 - 1);
        // Away from the ends every tap has its sample; no test on the way.
        const bool inside = first >= 0 && first + TAPS <= n;
        double peak = std::abs(x[i]);
        for (int p = 1; p < PHASES; ++p) {
            double sum = 0;
            if (inside) {
                for (int t = 0; t < TAPS; ++t)
                    sum += x[first + t] * filters[p][t];
            } else {
                for (int t = 0; t < TAPS; ++t) {
                    const qsizetype k = first + t;
                    if (k >= 0 && k < n)
                        sum += x[k] * filters[p][t];
                }
            }
            peak = std::max(peak, std::abs(sum));
        }
        out[i] = float(peak);
    }
    return out;
}

LoudnessMeter::Result LoudnessMeter::measure(const QVector<float> &samples, int sampleRate)
{
    Result r;
    if (samples.isEmpty() || sampleRate <= 0)
        return r;
    const QVector<float> p = peaks(samples);
    const float top = *std::max_element(p.begin(), p.end());
    r.truePeak = top > 0 ? 20.0 * std::log10(top) : -100.0;
    r.integrated = integrated(samples, sampleRate);
    return r;
}

double LoudnessMeter::integrated(const QVector<float> &samples, int sampleRate)
{
    if (samples.isEmpty() || sampleRate <= 0)
        return -70.0;
    // Silence after the end: a sound shorter than one block is measured too.
    const qsizetype block = sampleRate * 4 / 10;
    const qsizetype hop = sampleRate / 10;
    const qsizetype length = std::max<qsizetype>(samples.size(), block);
    std::array<Biquad, 2> k = kWeighting(sampleRate);
    QVector<double> squares(length);
    for (qsizetype i = 0; i < length; ++i) {
        const double x = i < samples.size() ? samples[i] : 0.0;
        const double y = k[1].step(k[0].step(x));
        squares[i] = y * y;
    }
    QVector<double> blocks;
    for (qsizetype start = 0; start + block <= length; start += hop) {
        double sum = 0;
        for (qsizetype i = start; i < start + block; ++i)
            sum += squares[i];
        blocks << sum / block;
    }
    auto loudness = [](double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); };
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int count = 0;
        for (const double z : std::as_const(blocks)) {
            if (z > 0 && loudness(z) > gate) {
                sum += z;
                ++count;
            }
        }
        return count ? sum / count : 0.0;
    };
    const double ungated = gatedMean(-70.0);
    if (ungated <= 0)
        return -70.0;
    const double gated = gatedMean(loudness(ungated) - 10.0);
    return gated > 0 ? loudness(gated) : -70.0;
}
