#pragma once

#include <functional>

class VembrikEnglish;

// The desktop program: command line, settings file, platform backends, start.
// beforeRun lets another program (a benchmark) attach to the entry object.
class AppMain
{
public:
    static int run(int argc, char *argv[],
                   const std::function<void(VembrikEnglish &)> &beforeRun = {});
};
