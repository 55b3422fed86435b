#pragma once

#include <functional>

class VembrikEnglish;

// The desktop program: command line, settings file, platform backends, start.
// beforeRun lets another program (a benchmark) attach to the entry object.
class AppMain
{
public:
    // The exit code of a refused command line.
    static constexpr int EXIT_USAGE = 2;
    // --size bounds, in pixels a side.
    static constexpr int MIN_WINDOW_SIDE = 200;
    static constexpr int MAX_WINDOW_SIDE = 8192;

    static int run(int argc, char *argv[],
                   const std::function<void(VembrikEnglish &)> &beforeRun = {});
};
