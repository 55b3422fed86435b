#pragma once

#include <QObject>

class QQuickItem;
class QQuickWindow;
class SlideFrames;

// Turns the floor window's pages forth and back as the page-turn probe turns
// the app's (by the index as a key does, or with PAGETURN_DRAG=1 by a drag)
// and prints each slide's frame intervals in the probe's lines.
class SlideFloor : public QObject
{
    Q_OBJECT

public:
    explicit SlideFloor(QQuickWindow *window);

private:
    void turn();
    void onAnimated();
    void report();

    QQuickWindow *_window;
    QQuickItem *_cards = nullptr;
    SlideFrames *_frames;
    int _turns = 0;
    int _page = 0;
    int _target = -1;
    int _direction = 1;
    long long _startNs = 0;
    long long _endNs = 0;
};
