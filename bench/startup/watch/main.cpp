// Reads an X server's screen from outside the app under test: polls it with
// XShm about every millisecond and keeps each frame that differs from the one
// before, subsampled, stamped with CLOCK_MONOTONIC (the launcher's clock).
//
//   vembrik-screen-watch [STEP]
//
// Prints "ready" once the desktop's frame is in, then watches until a line on
// stdin: "LAUNCH_NS WAIT_END_NS QUIT_NS [SHOTS_DIR]" (WAIT_END_NS 0 for a
// window without a splash wait). Prints what the screen showed as
// "name value" lines (FrameAnalysis). STEP (default 2) subsamples both ways.
#include "FrameAnalysis.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int64_t nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool stdinSpoke()
{
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const int step = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    Display *display = XOpenDisplay(nullptr);
    if (!display || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "vembrik-screen-watch: no X display with XShm\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    XShmSegmentInfo shm{};
    XImage *image = XShmCreateImage(display, DefaultVisual(display, screen),
                                    unsigned(DefaultDepth(display, screen)), ZPixmap, nullptr, &shm,
                                    unsigned(width), unsigned(height));
    if (!image || image->bits_per_pixel != 32) {
        std::fprintf(stderr, "vembrik-screen-watch: needs a 24-bit screen\n");
        return 1;
    }
    shm.shmid =
        shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char *>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(display, &shm);
    XSync(display, False);
    // Gone with the last detach, whatever way the watch ends.
    shmctl(shm.shmid, IPC_RMID, nullptr);

    const int w = (width + step - 1) / step;
    const int h = (height + step - 1) / step;
    std::vector<FrameAnalysis::Frame> frames;
    std::vector<unsigned char> sample(size_t(w) * size_t(h) * 3);
    const int64_t deadline = nowNs() + int64_t(60) * 1000000000;
    while (nowNs() < deadline && !stdinSpoke()) {
        XShmGetImage(display, root, image, 0, 0, ~0UL);
        // The reply is in: the screen as it was a moment ago.
        const int64_t ns = nowNs();
        unsigned char *out = sample.data();
        for (int y = 0; y < height; y += step) {
            const auto *row = reinterpret_cast<const uint32_t *>(
                image->data + size_t(y) * size_t(image->bytes_per_line));
            for (int x = 0; x < width; x += step) {
                const uint32_t px = row[x];
                *out++ = (px >> 16) & 0xff;
                *out++ = (px >> 8) & 0xff;
                *out++ = px & 0xff;
            }
        }
        if (frames.empty() || frames.back().rgb != sample) {
            frames.push_back({ns, sample});
            if (frames.size() == 1) {
                std::printf("ready\n");
                std::fflush(stdout);
            }
        }
        usleep(500);
    }
    XShmDetach(display, &shm);
    shmdt(shm.shmaddr);
    XCloseDisplay(display);

    std::string line;
    std::getline(std::cin, line);
    std::istringstream in(line);
    FrameAnalysis::Events events;
    std::string shots;
    if (!(in >> events.launchNs >> events.waitEndNs >> events.quitNs)) {
        std::fprintf(stderr, "vembrik-screen-watch: no events given\n");
        return 1;
    }
    in >> shots;
    const size_t count = frames.size();
    const FrameAnalysis analysis(std::move(frames), w, h);
    const FrameAnalysis::Result r = analysis.analyse(events);
    std::printf("frames %zu\nfirst-pixel %.1f\nroom-pixel %.1f\nsettled %.1f\n"
                "blank-frames %d\nlongest-blank-ms %.1f\nlongest-blank-frames %d\n"
                "shots %d\nblank-shots %d\nshots-before-first-pixel %d\n",
                count, r.firstPixelMs, r.roomPixelMs, r.settledMs, r.blankFrames, r.longestBlankMs,
                r.longestBlankFrames, r.shots, r.blankShots, r.shotsBeforeFirstPixel);
    if (!shots.empty())
        analysis.writeShots(events, r, shots);
    return 0;
}
