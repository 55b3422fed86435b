/*
 * Compares the builder's loudness meter, limiter and true-peak filter with slow, direct versions
 * of the same arithmetic kept in the reference namespace. fixture() makes a repeatable sound by
 * name; sameAsReference measures it, limits it, compares both results and measures the limited
 * sound again. pointsAndBounds goes a level lower and checks the filtered points and the bound of
 * each run. The reference borrows the look-ahead and release time from SoundLevel, so a change to
 * those constants moves both sides together.
 */
#include "LoudnessMeter.h"
#include "SoundLevel.h"
#include "TruePeak.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The meter and the limiter written the plain way, every point of every
// sample filtered and every window scanned: what the builder's must give bit
// for bit, since a sound's bytes are part of its build record.
namespace reference {

constexpr int PHASES = 4;
constexpr int TAPS = 12;

// One weight of a windowed sinc that reads the sound phase/4 of a sample after the current one.
// With phase 0 the weight is 1 at t = 5 and practically 0 elsewhere. The raised cosine would reach
// zero at x = ±7, and x runs from -5.75 to 6, so no tap is lost to the window.
double tap(int phase, int t)
{
    const double x = t - (TAPS / 2 - 1) - double(phase) / PHASES;
    const double sinc = x == 0.0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
    return sinc * (0.5 + 0.5 * std::cos(M_PI * x / (TAPS / 2 + 1)));
}

QVector<float> points(const QVector<float> &x)
{
    std::array<std::array<double, TAPS>, PHASES> f{};
    for (int p = 0; p < PHASES; ++p)
        for (int t = 0; t < TAPS; ++t)
            f[p][t] = tap(p, t);
    QVector<float> out(x.size());
    // Each point is the largest magnitude among the sample itself and the three positions between
    // it and the next one. Phase 0 is the sample, so the loop over phases starts at 1.
    for (qsizetype i = 0; i < x.size(); ++i) {
        double peak = std::abs(x[i]);
        for (int p = 1; p < PHASES; ++p) {
            double sum = 0;
            for (int t = 0; t < TAPS; ++t) {
                // Taps beyond either end count as silence. For i = 0, k runs from -5 to 6, so the
                // first five taps are left out.
                const qsizetype k = i - (TAPS / 2 - 1) + t;
                if (k >= 0 && k < x.size())
                    sum += x[k] * f[p][t];
            }
            peak = std::max(peak, std::abs(sum));
        }
        out[i] = float(peak);
    }
    return out;
}

double truePeak(const QVector<float> &x)
{
    const QVector<float> p = points(x);
    const float top = p.isEmpty() ? 0.0f : *std::max_element(p.begin(), p.end());
    // Silence and an empty sound have no logarithm and get -100; a peak of 1.0 gives 0 dB.
    return top > 0 ? 20.0 * std::log10(top) : -100.0;
}

double integrated(const QVector<float> &samples, int rate)
{
    const qsizetype block = rate * 4 / 10;
    const qsizetype hop = rate / 10;
    // A sound shorter than one 400 ms block is padded with silence to a full block, so there is at
    // least one to measure: 4000 samples at 22050 Hz become 8820.
    const qsizetype length = std::max<qsizetype>(samples.size(), block);
    struct Biquad
    {
        double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
        double step(double x)
        {
            // The order matters: z1 takes the old z2 before z2 is replaced.
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };
    // The filter coefficients are worked out from the rate, because the table uses both 22050 and
    // 48000 Hz.
    const double k = std::tan(M_PI * 1681.974450955533 / rate);
    const double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                 (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                 (1.0 - k / q + k * k) / a0};
    const double hk = std::tan(M_PI * 38.13547087602444 / rate);
    const double hq = 0.5003270373238773;
    const double h0 = 1.0 + hk / hq + hk * hk;
    Biquad high{1.0, -2.0, 1.0, 2.0 * (hk * hk - 1.0) / h0, (1.0 - hk / hq + hk * hk) / h0};
    std::vector<double> squares;
    for (qsizetype i = 0; i < length; ++i) {
        const double x = i < samples.size() ? samples[i] : 0.0;
        const double y = high.step(shelf.step(x));
        squares.push_back(y * y);
    }
    std::vector<double> blocks;
    // Blocks start every 100 ms and overlap by three quarters. A tail too short for a full block
    // is not measured.
    for (qsizetype start = 0; start + block <= length; start += hop) {
        double sum = 0;
        for (qsizetype i = start; i < start + block; ++i)
            sum += squares[size_t(i)];
        blocks.push_back(sum / block);
    }
    auto loudness = [](double z) { return -0.691 + 10.0 * std::log10(z); };
    // Averages the power of the blocks louder than the gate, not their decibels. The test for z >
    // 0 keeps silent blocks away from the logarithm.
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
    // The second gate lies 10 below the loudness that passed the first, so quiet passages do not
    // pull the result down.
    const double gated = gatedMean(loudness(ungated) - 10.0);
    return gated > 0 ? loudness(gated) : -70.0;
}

QVector<float> limited(const QVector<float> &samples, int rate, double gainDb, double ceilingDb)
{
    const float gain = float(std::pow(10.0, gainDb / 20.0));
    const float ceiling = float(std::pow(10.0, ceilingDb / 20.0));
    QVector<float> y;
    for (const float s : samples)
        y.append(s * gain);
    const QVector<float> p = points(y);
    // With no point over the ceiling the sound is returned with the gain alone and the envelope
    // never touches it. The rows with limits false rely on this.
    if (std::all_of(p.begin(), p.end(), [ceiling](float v) { return v <= ceiling; }))
        return y;
    const qsizetype n = y.size();
    const qsizetype ahead = SoundLevel::lookAhead(rate);
    std::vector<double> need;
    // The factor that brings a point down to the ceiling: at -2 dB the ceiling is about 0.794, so
    // a point of 1.0 needs 0.794 and one of 0.5 needs 1.
    for (qsizetype i = 0; i < n; ++i)
        need.push_back(p[i] > ceiling ? ceiling / p[i] : 1.0);
    std::vector<double> least;
    // The smallest factor from here to ahead samples on, both ends included, so the gain starts to
    // fall before the peak arrives.
    for (qsizetype i = 0; i < n; ++i)
        least.push_back(
            *std::min_element(need.begin() + i, need.begin() + std::min(n, i + ahead + 1)));
    const double release = std::exp(-1.0 / (SoundLevel::RELEASE_S * rate));
    double sum = 0;
    double envelope = 1.0;
    for (qsizetype i = 0; i < n; ++i) {
        sum += least[size_t(i)];
        if (i >= ahead)
            sum -= least[size_t(i - ahead)];
        // The mean of the last ahead minima. Each of those windows includes sample i, so the mean
        // is no larger than what i needs and smoothing does not let a peak through. Near the start
        // fewer minima exist, and the mean is also held to the current one.
        const double smooth = i >= ahead ? sum / ahead : std::min(sum / (i + 1), least[size_t(i)]);
        // Falls at once with smooth but rises slowly: from 0.8 towards 1.0 with a release of 0.9
        // the next value is 0.82.
        envelope = std::min(smooth, smooth + (envelope - smooth) * release);
        y[i] = float(y[i] * envelope);
    }
    return y;
}

} // namespace reference

// Bit for bit, not within a tolerance.
bool same(double a, double b)
{
    // Comparing with == would take 0.0 and -0.0 for equal and reject two identical NaNs.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

QVector<float> fixture(const QString &kind, qsizetype n, int rate)
{
    QVector<float> x(n, 0.0f);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator random(27);
    for (qsizetype i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        if (kind == u"silence"_qs)
            x[i] = 0.0f;
        else if (kind == u"clip"_qs)
            x[i] = (i / 37) % 2 ? 1.0f : -1.0f;
        else if (kind == u"voice"_qs)
            x[i] = float(0.6 * std::sin(2 * M_PI * 180 * t) + 0.3 * std::sin(2 * M_PI * 1260 * t));
        else if (kind == u"noise"_qs)
            x[i] = float(random.generateDouble() * 1.6 - 0.8);
        else
            x[i] = float(0.01 * std::sin(2 * M_PI * 300 * t)); // a quiet bed under a peak
    }
    // The peaks are set after the loop, over the quiet bed. With n = 1 the start and the end are
    // the same sample.
    if (n > 0 && kind == u"peak at the start"_qs)
        x[0] = 1.0f;
    if (n > 0 && kind == u"peak at the end"_qs)
        x[n - 1] = -1.0f;
    if (n > 0 && kind == u"peak inside"_qs)
        x[n / 2] = 0.9f;
    return x;
}

} // namespace

// The builder's meter and limiter against the plain reference, on sounds
// chosen for their edges: nothing, everything at full scale, one peak where
// the filter's taps run off an end, and sounds shorter than the look-ahead
// or the filter.
class SoundLevelTest : public QObject
{
    Q_OBJECT

private slots:
    void sameAsReference_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("gainDb");
        QTest::addColumn<bool>("limits"); // the limiter changes the sound
        QTest::addRow("silence") << u"silence"_qs << 4000 << 22050 << 20.0 << false;
        QTest::addRow("clip") << u"clip"_qs << 4000 << 22050 << 0.0 << true;
        // The gain makes the square wave about 0.355 high, which leaves room under 0.794 for the
        // overshoot between samples.
        QTest::addRow("clip, turned down under the ceiling")
            << u"clip"_qs << 4000 << 22050 << -9.0 << false;
        QTest::addRow("single peak at the start")
            << u"peak at the start"_qs << 3000 << 48000 << 0.0 << true;
        QTest::addRow("single peak at the end")
            << u"peak at the end"_qs << 3000 << 48000 << 0.0 << true;
        QTest::addRow("single peak inside") << u"peak inside"_qs << 3000 << 22050 << 3.0 << true;
        QTest::addRow("window longer than the sound")
            << u"peak inside"_qs << 5 << 22050 << 0.0 << true;
        QTest::addRow("one sample") << u"peak at the end"_qs << 1 << 22050 << 0.0 << true;
        QTest::addRow("shorter than a run of the bound")
            << u"voice"_qs << 13 << 48000 << 6.0 << true;
        QTest::addRow("voice pushed into the limiter")
            << u"voice"_qs << 9000 << 22050 << 8.0 << true;
        QTest::addRow("noise pushed into the limiter")
            << u"noise"_qs << 9000 << 48000 << 6.0 << true;
    }
    void sameAsReference()
    {
        QFETCH(QString, kind);
        QFETCH(int, samples);
        QFETCH(int, rate);
        QFETCH(double, gainDb);
        QFETCH(bool, limits);
        const QVector<float> x = fixture(kind, samples, rate);
        const double ceilingDb = -2.0;

        const LoudnessMeter::Result m = LoudnessMeter::measure(x, rate);
        QVERIFY2(same(m.truePeak, reference::truePeak(x)),
                 qPrintable(u"%1 against %2"_qs.arg(m.truePeak).arg(reference::truePeak(x))));
        QVERIFY2(
            same(m.integrated, reference::integrated(x, rate)),
            qPrintable(u"%1 against %2"_qs.arg(m.integrated).arg(reference::integrated(x, rate))));

        const QVector<float> expected = reference::limited(x, rate, gainDb, ceilingDb);
        const QVector<float> got = SoundLevel::limited(x, rate, gainDb, ceilingDb);
        QCOMPARE(got, expected);
        // The gain is applied with the same float factor as in the reference, so a difference from
        // got can come from the limiter alone.
        QVector<float> gained = x;
        for (float &v : gained)
            v *= float(std::pow(10.0, gainDb / 20.0));
        QCOMPARE(got != gained, limits);
        // The limited sound is measured the same way again.
        QVERIFY(same(LoudnessMeter::measure(got, rate).truePeak, reference::truePeak(got)));
        QVERIFY(same(LoudnessMeter::integrated(got, rate), reference::integrated(got, rate)));
    }

    // The points filtered side by side are the points filtered one by one,
    // and the bound a run is passed over on holds for each of them.
    void pointsAndBounds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("samples");
        QTest::addRow("noise") << u"noise"_qs << 200;
        QTest::addRow("clip") << u"clip"_qs << 100;
        QTest::addRow("peak at the end") << u"peak at the end"_qs << 40;
        QTest::addRow("shorter than the filter") << u"voice"_qs << 7;
    }
    void pointsAndBounds()
    {
        QFETCH(QString, kind);
        QFETCH(int, samples);
        const QVector<float> x = fixture(kind, samples, 22050);
        const QVector<float> expected = reference::points(x);
        float top = 0;
        for (qsizetype from = 0; from < x.size(); from += TruePeak::RUN) {
            // The last run may reach past the end of the sound; the loop below stops at the last
            // sample and does not look at the rest.
            float run[TruePeak::RUN];
            TruePeak::run(x.constData(), x.size(), from, run);
            // A bound below a real point would let a search that passes over low runs miss the
            // peak.
            const double bound = TruePeak::runBound(x.constData(), x.size(), from);
            for (qsizetype i = from; i < std::min<qsizetype>(x.size(), from + TruePeak::RUN); ++i) {
                QCOMPARE(run[i - from], expected[i]);
                QCOMPARE(TruePeak::at(x.constData(), x.size(), i), expected[i]);
                QVERIFY2(expected[i] <= bound,
                         qPrintable(u"%1 over %2"_qs.arg(expected[i]).arg(bound)));
                top = std::max(top, expected[i]);
            }
        }
        // top is gathered from the reference points, so this checks the whole search and not just
        // its parts.
        QCOMPARE(TruePeak::highest(x.constData(), x.size()), top);
    }
};

QTEST_GUILESS_MAIN(SoundLevelTest)
#include "tst_soundlevel.moc"
