#include "TruePeak.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int PHASES = 4;
constexpr int TAPS = 12;             // a phase: 12 input samples around the point
constexpr int BEFORE = TAPS / 2 - 1; // taps before the sample

using Filters = std::array<std::array<double, TAPS>, PHASES>;

// Windowed-sinc interpolation filters for the points between samples.
const Filters &interpolators()
{
    static const Filters filters = [] {
        Filters f{};
        for (int p = 0; p < PHASES; ++p) {
            const double frac = double(p) / PHASES;
            for (int t = 0; t < TAPS; ++t) {
                const double x = t - BEFORE - frac; // distance to the point
                const double sinc = x == 0.0 ? 1.0 : std::sin(PI * x) / (PI * x);
                const double window = 0.5 + 0.5 * std::cos(PI * x / (TAPS / 2 + 1));
                f[p][t] = sinc * window;
            }
        }
        return f;
    }();
    return filters;
}

// No point is louder than the loudest sample under its taps times the sum of
// its filter's magnitudes; the margin covers the rounding of the sums.
double tapGain()
{
    static const double gain = [] {
        double g = 1.0; // the sample itself
        for (int p = 1; p < PHASES; ++p) {
            double s = 0;
            for (const double c : interpolators()[p])
                s += std::abs(c);
            g = std::max(g, s);
        }
        return g * (1.0 + 1e-9);
    }();
    return gain;
}

} // namespace

float TruePeak::at(const float *x, qsizetype n, qsizetype i)
{
    const auto &filters = interpolators();
    const qsizetype first = i - BEFORE;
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
    return float(peak);
}

double TruePeak::runBound(const float *x, qsizetype n, qsizetype from)
{
    const qsizetype begin = std::max<qsizetype>(0, from - BEFORE);
    const qsizetype end = std::min<qsizetype>(n, from + RUN + TAPS - BEFORE - 1);
    float loudest = 0;
    for (qsizetype k = begin; k < end; ++k)
        loudest = std::max(loudest, std::abs(x[k]));
    return loudest * tapGain();
}

void TruePeak::run(const float *x, qsizetype n, qsizetype from, float *out)
{
    const qsizetype first = from - BEFORE;
    if (first < 0 || first + RUN + TAPS - 1 > n) {
        for (qsizetype i = from; i < std::min(n, from + RUN); ++i)
            out[i - from] = at(x, n, i);
        return;
    }
    // Every tap inside: the same sums as at(), in the same order for each
    // point, several points side by side.
    using Lanes = double __attribute__((vector_size(4 * sizeof(double))));
    constexpr int LANES = 4;
    constexpr int GROUPS = RUN / LANES;
    static_assert(RUN % LANES == 0);
    const auto &filters = interpolators();
    double in[RUN + TAPS - 1];
    for (qsizetype k = 0; k < RUN + TAPS - 1; ++k)
        in[k] = x[first + k];
    double peak[RUN];
    for (qsizetype i = 0; i < RUN; ++i)
        peak[i] = std::abs(x[from + i]);
    for (int p = 1; p < PHASES; ++p) {
        Lanes sum[GROUPS] = {};
        for (int t = 0; t < TAPS; ++t) {
            const double c = filters[p][t];
            const Lanes tap = {c, c, c, c};
            for (int g = 0; g < GROUPS; ++g) {
                Lanes v;
                std::memcpy(&v, in + g * LANES + t, sizeof v);
                sum[g] += v * tap;
            }
        }
        for (int g = 0; g < GROUPS; ++g) {
            for (int l = 0; l < LANES; ++l)
                peak[g * LANES + l] = std::max(peak[g * LANES + l], std::abs(sum[g][l]));
        }
    }
    for (qsizetype i = 0; i < RUN; ++i)
        out[i] = float(peak[i]);
}

float TruePeak::highest(const float *x, qsizetype n)
{
    // The loudest sample first: runs that cannot pass it are not filtered.
    float top = 0;
    for (qsizetype k = 0; k < n; ++k)
        top = std::max(top, std::abs(x[k]));
    for (qsizetype from = 0; from < n; from += RUN) {
        if (runBound(x, n, from) <= top)
            continue;
        float points[RUN];
        run(x, n, from, points);
        for (qsizetype i = 0; i < std::min(RUN, n - from); ++i)
            top = std::max(top, points[i]);
    }
    return top;
}
