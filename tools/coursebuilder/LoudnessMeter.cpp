/*
 * Measures the loudness and true peak of a sound in the manner of BS.1770. The samples pass
 * through two filters that weight them roughly as the ear does, and are squared and averaged over
 * overlapping blocks. Two gates then leave out silence and quiet passages before the remaining
 * blocks are averaged. Sound with nothing above the first gate is given as -70.
 */
#include "LoudnessMeter.h"

#include "TruePeak.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;
// Blocks summed side by side: their sums do not wait on one another.
constexpr qsizetype BLOCKS_AT_ONCE = 4;

// One second-order filter, its coefficients already divided by a0. z1 and z2 carry over from
// sample to sample, so each sound needs fresh filters, fed in order.
struct Biquad
{
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double step(double x)
    {
        const double y = b0 * x + z1;
        // z1 takes the old z2, so it must be set before z2 is.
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
    // Decibels to a factor, about 1.585: the shelf's gain at the top of the spectrum, while the
    // lowest tones keep a gain of 1.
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

} // namespace

LoudnessMeter::Result LoudnessMeter::measure(const QVector<float> &samples, int sampleRate)
{
    Result r;
    if (samples.isEmpty() || sampleRate <= 0)
        return r;
    const float top = TruePeak::highest(samples.constData(), samples.size());
    // Full scale, 1.0, gives 0 dB and 0.5 about -6. Silence has no logarithm and gets -100.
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
    // A rate below 10 gives a hop of 0, which the block count divides by.
    if (hop <= 0)
        return -70.0;
    std::array<Biquad, 2> k = kWeighting(sampleRate);
    const float *x = samples.constData();
    const qsizetype n = samples.size();
    // Squares are kept because blocks overlap by three quarters and read the same sample up to
    // four times.
    const std::unique_ptr<double[]> squares(new double[size_t(length)]);
    double *sq = squares.get();
    for (qsizetype i = 0; i < length; ++i) {
        const double in = i < n ? x[i] : 0.0;
        const double y = k[1].step(k[0].step(in));
        sq[i] = y * y;
    }
    // Each block summed from its start in order, as one loop a block would.
    const qsizetype count = (length - block) / hop + 1;
    std::vector<double> blocks(static_cast<size_t>(count));
    qsizetype b = 0;
    for (; b + BLOCKS_AT_ONCE <= count; b += BLOCKS_AT_ONCE) {
        const double *q = sq + b * hop;
        double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (qsizetype i = 0; i < block; ++i) {
            s0 += q[i];
            s1 += q[i + hop];
            s2 += q[i + 2 * hop];
            s3 += q[i + 3 * hop];
        }
        blocks[size_t(b)] = s0 / block;
        blocks[size_t(b + 1)] = s1 / block;
        blocks[size_t(b + 2)] = s2 / block;
        blocks[size_t(b + 3)] = s3 / block;
    }
    for (; b < count; ++b) {
        const double *q = sq + b * hop;
        double sum = 0;
        for (qsizetype i = 0; i < block; ++i)
            sum += q[i];
        blocks[size_t(b)] = sum / block;
    }
    auto loudness = [](double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); };
    // Averages the energies, not the decibels, of blocks louder than the gate; 0 means none
    // passed.
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int count = 0;
        for (const double z : blocks) {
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
    // The second gate lies 10 below the first mean. With half the blocks at 0.01 (-20.7) and half
    // at 0.0001 (-40.7), the mean is -23.7 and the gate -33.7, so the quiet half drops out and the
    // result is -20.7.
    const double gated = gatedMean(loudness(ungated) - 10.0);
    return gated > 0 ? loudness(gated) : -70.0;
}
