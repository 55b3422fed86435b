/*
 * Turns a time-ordered list of screen frames into start-up times and blank-frame counts. The first
 * frame stands for the desktop, and each later one counts as on screen from its own stamp until
 * the next. After finding the first changed frame, analyse() learns the range of the settled
 * screen and judges earlier frames by how far they lie outside it. writeShots() needs the Result
 * of analyse(), whose settled time tells it where to stop.
 */
#include "FrameAnalysis.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace {

// Channel noise from scaling and blending that does not make a new picture.
constexpr int TOLERANCE = 12;
// A frame within this share of the settled screen's range counts as settled.
constexpr double SETTLED_OUTSIDE = 0.005;
// The room's first pixels: the screen has moved this share of the way to it.
constexpr double ROOM_STEP = 0.1;
// Changes inside this window widen the settled range instead of counting as unsettled.
constexpr int64_t SETTLED_WINDOW_NS = 1000000000;

} // namespace

FrameAnalysis::FrameAnalysis(std::vector<Frame> frames, int width, int height)
    : _frames(std::move(frames)), _width(width), _height(height)
{}

// Counts exact colours, packed into one 24-bit key, with no tolerance: 900 equal samples of 1000
// give 0.9, just enough for BLANK_SHARE. A frame without samples gives 1.0 and so counts as blank.
double FrameAnalysis::flatShare(const Frame &frame)
{
    std::unordered_map<uint32_t, int> counts;
    int most = 0;
    const size_t samples = frame.rgb.size() / 3;
    for (size_t i = 0; i < samples; ++i) {
        const unsigned char *p = &frame.rgb[i * 3];
        const uint32_t colour = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        most = std::max(most, ++counts[colour]);
    }
    return samples ? double(most) / double(samples) : 1.0;
}

double FrameAnalysis::msOf(const Events &events, int64_t ns) const
{
    return double(ns - events.launchNs) / 1e6;
}

// A sample counts once, however many of its channels moved by more than TOLERANCE, and one sample
// in a hundred must differ. Both frames must have the same size, since the desktop is read at the
// same indexes.
bool FrameAnalysis::differsFromDesktop(const Frame &frame) const
{
    const std::vector<unsigned char> &desktop = _frames.front().rgb;
    size_t differing = 0;
    const size_t samples = frame.rgb.size() / 3;
    for (size_t i = 0; i < samples; ++i) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(int(frame.rgb[i * 3 + c]) - int(desktop[i * 3 + c])) > TOLERANCE) {
                ++differing;
                break;
            }
        }
    }
    return double(differing) >= 0.01 * double(samples);
}

// Relies on stamps in ascending order. A time before the first frame gives index 0, the desktop.
size_t FrameAnalysis::frameAt(int64_t ns) const
{
    size_t at = 0;
    while (at + 1 < _frames.size() && _frames[at + 1].ns <= ns)
        ++at;
    return at;
}

FrameAnalysis::Result FrameAnalysis::analyse(const Events &events) const
{
    Result result;
    size_t first = 0;
    // Index 0 is the desktop and can never be the answer, so it doubles as "not found".
    for (size_t i = 1; i < _frames.size() && !first; ++i) {
        if (_frames[i].ns >= events.launchNs && differsFromDesktop(_frames[i]))
            first = i;
    }
    if (!first)
        return result;
    result.firstPixelMs = msOf(events, _frames[first].ns);

    // The settled screen: each sample's range over the last second before the
    // quit (the room's own animations move within it).
    const size_t last = frameAt(events.quitNs ? events.quitNs : _frames.back().ns);
    // The frame already on screen when the window opens belongs to it: with a quit at 5000 ms, one
    // stamped 3700 ms and still showing at 4000 ms is included.
    const size_t from = frameAt(events.quitNs - SETTLED_WINDOW_NS);
    const size_t values = _frames[first].rgb.size();
    // Starting inverted, low at 255 and high at 0, lets the first frame set both bounds.
    std::vector<unsigned char> low(values, 255);
    std::vector<unsigned char> high(values, 0);
    for (size_t i = std::max(from, first); i <= last; ++i) {
        for (size_t v = 0; v < values; ++v) {
            low[v] = std::min(low[v], _frames[i].rgb[v]);
            high[v] = std::max(high[v], _frames[i].rgb[v]);
        }
    }
    // How far a frame lies outside that range: the share of samples, and the
    // mean distance per value.
    auto outside = [&](const Frame &frame, double *distance) {
        size_t out = 0;
        double sum = 0;
        for (size_t s = 0; s < values / 3; ++s) {
            bool sampleOut = false;
            for (size_t c = 0; c < 3; ++c) {
                const size_t v = s * 3 + c;
                // At most one of the two is positive. With low 100 and high 110, a value of 85 is
                // 3 below (100 - 12 - 85), while 122 is still inside.
                const int below = int(low[v]) - TOLERANCE - int(frame.rgb[v]);
                const int above = int(frame.rgb[v]) - int(high[v]) - TOLERANCE;
                const int excess = std::max({0, below, above});
                sum += excess;
                sampleOut = sampleOut || excess > 0;
            }
            out += sampleOut;
        }
        if (distance)
            *distance = sum / double(values);
        return double(out) / double(values / 3);
    };

    // Walks back from the end and stops at the first frame that strays, so an earlier frame that
    // only happened to match is not taken for the settled one.
    size_t settled = last;
    while (settled > first && outside(_frames[settled - 1], nullptr) <= SETTLED_OUTSIDE)
        --settled;
    result.settledMs = msOf(events, _frames[settled].ns);

    if (events.waitEndNs) {
        const size_t atWait = frameAt(events.waitEndNs);
        double base = 0;
        // The distance at the end of the wait is the yardstick: from a base of 40, the first frame
        // at 36 or less marks the room.
        outside(_frames[atWait], &base);
        for (size_t i = atWait; i <= settled; ++i) {
            double distance = 0;
            outside(_frames[i], &distance);
            if (distance <= (1 - ROOM_STEP) * base) {
                // The frame on screen at the wait's end may carry an earlier stamp; the room is
                // not dated before the wait is over.
                result.roomPixelMs = msOf(events, std::max(_frames[i].ns, events.waitEndNs));
                break;
            }
        }
    }

    int run = 0;
    int64_t runStart = 0;
    for (size_t i = first; i <= settled; ++i) {
        const bool blank = flatShare(_frames[i]) >= BLANK_SHARE;
        if (blank) {
            ++result.blankFrames;
            if (!run++)
                runStart = _frames[i].ns;
        }
        // A run ends at the next frame that is not blank (or at the settled one).
        if (run && (!blank || i == settled)) {
            // Blank frames at 100 and 150 ms followed by a picture at 200 ms make a run of 100 ms
            // and 2 frames. If the settled frame is itself blank, the run is measured only up to
            // its stamp.
            result.longestBlankMs =
                std::max(result.longestBlankMs, double(_frames[i].ns - runStart) / 1e6);
            result.longestBlankFrames = std::max(result.longestBlankFrames, run);
            run = 0;
        }
    }

    // Shots sample by time, not by change, so one long-lasting frame can count several times.
    // Settled at 230 ms gives four: 50, 100, 150 and 200.
    for (int64_t at = events.launchNs + SHOT_MS * 1000000; at <= _frames[settled].ns;
         at += SHOT_MS * 1000000) {
        const size_t i = frameAt(at);
        ++result.shots;
        if (i < first)
            ++result.shotsBeforeFirstPixel;
        else if (flatShare(_frames[i]) >= BLANK_SHARE)
            ++result.blankShots;
    }
    return result;
}

// A negative settled time means no app pixel was seen, so nothing is written. A file that cannot
// be opened is skipped.
void FrameAnalysis::writeShots(const Events &events, const Result &result,
                               const std::string &dir) const
{
    if (result.settledMs < 0)
        return;
    int shot = 0;
    for (int64_t at = events.launchNs + SHOT_MS * 1000000;
         at <= events.launchNs + int64_t(result.settledMs * 1e6); at += SHOT_MS * 1000000) {
        const Frame &frame = _frames[frameAt(at)];
        char name[64];
        // The number is the time since launch in ms, shot-0050 then shot-0100, and it advances
        // even when a file fails to open.
        std::snprintf(name, sizeof name, "/shot-%04d.ppm", (++shot) * SHOT_MS);
        if (FILE *file = std::fopen((dir + name).c_str(), "wb")) {
            std::fprintf(file, "P6\n%d %d\n255\n", _width, _height);
            std::fwrite(frame.rgb.data(), 1, frame.rgb.size(), file);
            std::fclose(file);
        }
    }
}
