#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>

class QPointingDevice;
class QQuickItem;
class QQuickWindow;

// A finger on the window, as a phone's touch screen delivers it: touch events
// from a touch-screen device registered with the window system, so that items
// see touch (and Qt Quick makes mouse events only for those that want them).
// Points are in window coordinates.
class TouchInput
{
public:
    explicit TouchInput(QQuickWindow *window);

    // The process's touch screen, made on first use.
    static QPointingDevice *device();

    enum class End { Release, Cancel };

    // Down and up at one point, as a tap of the finger.
    bool tap(const QPointF &at);
    bool tapItem(QQuickItem *item);
    // Fingers down at `from`, moved together by `by` in `steps` moves a frame
    // apart, held still for holdMs, then lifted or cancelled (as when the
    // system takes the touch). Held, a lift flicks nothing.
    bool swipe(const QList<QPointF> &from, const QPointF &by, int steps = 12,
               End end = End::Release, int holdMs = 16);
    bool swipe(const QPointF &from, const QPointF &by, int steps = 12, End end = End::Release,
               int holdMs = 16)
    {
        return swipe(QList<QPointF>{from}, by, steps, end, holdMs);
    }

private:
    QPointer<QQuickWindow> _window;
};
