#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a run of screen frames showed, as a learner would put it: when the app's
// first pixels came, when the study room's first pixels came, when the screen
// settled, and which frames were blank (one flat colour: a bare stage, an
// unpainted window).
class FrameAnalysis
{
public:
    struct Frame
    {
        int64_t ns = 0;
        std::vector<unsigned char> rgb;
    };

    struct Events
    {
        int64_t launchNs = 0;
        // The app's splash wait over; 0 for a window without one.
        int64_t waitEndNs = 0;
        // The app was told to quit; the second before it is the settled screen.
        int64_t quitNs = 0;
    };

    // ms since launch; -1 when it never happened.
    struct Result
    {
        double firstPixelMs = -1;
        double roomPixelMs = -1;
        double settledMs = -1;
        int blankFrames = 0;
        double longestBlankMs = 0;
        int longestBlankFrames = 0;
        int shots = 0;
        int blankShots = 0;
        int shotsBeforeFirstPixel = 0;
    };

    static constexpr int SHOT_MS = 50;
    // At least this share of one colour makes a frame blank.
    static constexpr double BLANK_SHARE = 0.9;

    // frames[0] is the screen before the launch.
    FrameAnalysis(std::vector<Frame> frames, int width, int height);

    Result analyse(const Events &events) const;
    // The frames on screen every SHOT_MS from the launch to the settled screen,
    // as PPM files in dir.
    void writeShots(const Events &events, const Result &result, const std::string &dir) const;

    static double flatShare(const Frame &frame);

private:
    double msOf(const Events &events, int64_t ns) const;
    bool differsFromDesktop(const Frame &frame) const;
    // Index of the frame on screen at ns.
    size_t frameAt(int64_t ns) const;

    std::vector<Frame> _frames;
    int _width;
    int _height;
};
