#pragma once

#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;
class Root;
class SlideFrames;
class StudyItemScreen;

// Drives the running app from the study room into set 1's pager and turns
// its pages forth and back, pressing play on each new page while it still
// slides in (as a learner who pages on and plays at once). With
// PAGETURN_MODE=drag the pages are dragged instead (play pressed ahead: a
// drag locks the dock), with PAGETURN_MODE=playall the dock plays the set
// through and turns the pages itself. Prints, on stderr, each slide's frame
// intervals from the frames the window swapped and the CLOCK_MONOTONIC
// stamps of the slide and the sound's start.
class PageTurnProbe : public QObject
{
    Q_OBJECT

public:
    static void install(QQuickWindow *window, Root *root);

private:
    PageTurnProbe(QQuickWindow *window, QObject *parent);

    void waitForRoom();
    void pressSet();
    void waitForList();
    void waitForPager();
    void turn();
    void playAll();
    void autoTurned();
    void onAnimated();
    void report();
    void finish(int code);

    QQuickWindow *_window;
    QQuickItem *_navigatorView = nullptr;
    QPointer<StudyItemScreen> _pager;
    QQuickItem *_cards = nullptr;
    int _turns = 0;
    int _target = -1;
    int _direction = 1;
    qint64 _startNs = 0;
    qint64 _playNs = 0;
    qint64 _endNs = 0;
    qint64 _audibleNs = 0;
    qint64 _mainNs = 0;
    qint64 _lastTickNs = 0;
    double _turnCallMs = 0;
    double _playCallMs = 0;
    bool _played = false;
    bool _pressedAhead = false;

    SlideFrames *_frames;
};
