#pragma once

#include <QObject>
#include <atomic>

class QQuickWindow;
class Root;

// Start-up timing for benchmarks, off unless asked for: with
// VEMBRIK_REPORT_FIRST_FRAME set, prints "first-frame <ms since process start>"
// to stderr once a frame showing the study room has been swapped, and then
// quits when VEMBRIK_QUIT_AFTER_FIRST_FRAME is set too.
class FirstFrameReporter : public QObject
{
    Q_OBJECT

public:
    // Does nothing unless the environment asks for the report.
    static void installIfAsked(QQuickWindow *window, Root *root);

    // Milliseconds since the process began (before the loader ran), or -1.
    static double msSinceProcessStart();

private:
    FirstFrameReporter(QQuickWindow *window, Root *root);
    void watchNavigator(Root *root);
    void report(double ms);

    // Set on the UI thread, read on the render thread.
    std::atomic<bool> _studyRoomShown{false};
    std::atomic<bool> _synced{false};
    std::atomic<bool> _reported{false};
    bool _quit = false;
};
