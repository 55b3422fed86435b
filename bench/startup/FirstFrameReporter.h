#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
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
//   room-frame    the first swapped frame showing the study room (its fade begun)
//   room-shown    the first swapped frame with the room and its set strip opaque,
//                 the splash gone and the strip touchable (the app quits then
//                 when VEMBRIK_QUIT_AFTER_FIRST_FRAME is set)
//   movie-end     a first run's intro movie ended
// With VEMBRIK_SKIP_MOVIE set, a first run's movie ends at once.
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
    void inspectScene();
    void reportShown(double ms);
    void print(const char *what, double ms);

    VembrikEnglish &_entry;
    QQuickWindow *_window = nullptr;
    Root *_root = nullptr;
    // Set on the UI thread, read on the render thread.
    std::atomic<bool> _studyRoomShown{false};
    // Set on the render thread during a sync.
    QPointer<QQuickItem> _room;
    std::atomic<bool> _roomSynced{false};
    std::atomic<bool> _shownSynced{false};
    std::atomic<bool> _roomFrame{false};
    std::atomic<bool> _shownFrame{false};
    bool _splashReported = false;
};
