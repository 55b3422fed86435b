// Stamps every change of a band of an X server's screen, read from outside
// the app: polls it with XShm about every millisecond and prints, for each
// poll that differs from the one before, its CLOCK_MONOTONIC stamp in ns.
//
//   vembrik-screen-stamps TOP HEIGHT
//
// Prints "ready" once the first poll is in, then one stamp a line until a
// line (or the end) on stdin. The band is the screen's full width, HEIGHT
// rows from TOP: a page sliding sideways changes all of it every frame.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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
    Display *display = XOpenDisplay(nullptr);
    if (argc < 3 || !display || !XShmQueryExtension(display)) {
        std::fprintf(stderr,
                     "usage: vembrik-screen-stamps TOP HEIGHT (on an X display with XShm)\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int width = DisplayWidth(display, screen);
    const int top = std::clamp(std::atoi(argv[1]), 0, DisplayHeight(display, screen) - 1);
    const int height = std::clamp(std::atoi(argv[2]), 1, DisplayHeight(display, screen) - top);
    XShmSegmentInfo shm{};
    XImage *image = XShmCreateImage(display, DefaultVisual(display, screen),
                                    unsigned(DefaultDepth(display, screen)), ZPixmap, nullptr, &shm,
                                    unsigned(width), unsigned(height));
    if (!image) {
        std::fprintf(stderr, "vembrik-screen-stamps: no shared image\n");
        return 1;
    }
    const size_t bytes = size_t(image->bytes_per_line) * size_t(height);
    shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char *>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(display, &shm);
    XSync(display, False);
    // Gone with the last detach, whatever way the watch ends.
    shmctl(shm.shmid, IPC_RMID, nullptr);

    std::vector<char> last(bytes);
    std::vector<int64_t> stamps;
    stamps.reserve(1 << 20);
    bool first = true;
    const int64_t deadline = nowNs() + int64_t(600) * 1000000000;
    while (nowNs() < deadline && !stdinSpoke()) {
        XShmGetImage(display, root, image, 0, top, ~0UL);
        const int64_t ns = nowNs();
        if (first || std::memcmp(last.data(), image->data, bytes) != 0) {
            std::memcpy(last.data(), image->data, bytes);
            if (first) {
                std::printf("ready\n");
                std::fflush(stdout);
                first = false;
            } else {
                stamps.push_back(ns);
            }
        }
        usleep(500);
    }
    XShmDetach(display, &shm);
    shmdt(shm.shmaddr);
    XCloseDisplay(display);
    for (int64_t ns : stamps)
        std::printf("%lld\n", static_cast<long long>(ns));
    return 0;
}
