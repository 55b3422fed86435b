#pragma once

#include <QObject>
#include <atomic>

class QQuickWindow;
class QWindow;
class Root;
class VembrikEnglish;

// Start-up timing for the benchmark, attached to the entry object before it
// runs. Prints to stderr, in ms since the launcher's monotonic stamp
// (VEMBRIK_LAUNCH_NS, CLOCK_MONOTONIC before exec):
//   splash-frame  the first splash painted
//   wait-end      the fixed splash wait over (Root starts)
//   room-frame    the first swapped frame showing the study room
//   room-shown    the study room fully shown (its fade done) and touchable
// then quits. With VEMBRIK_SKIP_MOVIE set, a first run's movie ends at once.
class FirstFrameReporter : public QObject
{
    Q_OBJECT

public:
    static void attach(VembrikEnglish &entry);

    // ms since the launcher's stamp, or -1 without one.
    static double msSinceLaunch();

private:
    explicit FirstFrameReporter(VembrikEnglish &entry);
    void watchSplash(QWindow *window);
    void watchWindow(QQuickWindow *window, Root *root);
    void watchNavigator(Root *root);
    void checkShown();
    void print(const char *what, double ms);

    VembrikEnglish &_entry;
    QQuickWindow *_window = nullptr;
    Root *_root = nullptr;
    // Set on the UI thread, read on the render thread.
    std::atomic<bool> _studyRoomShown{false};
    std::atomic<bool> _synced{false};
    std::atomic<bool> _roomFrame{false};
    bool _splashReported = false;
    bool _done = false;
};
