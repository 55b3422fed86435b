#include "TouchInput.h"

#include <QGuiApplication>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// A frame at 60 Hz: the pace of a finger's moves on a phone.
constexpr int FRAME_MS = 16;

} // namespace

TouchInput::TouchInput(QQuickWindow *window) : _window(window) {}

QPointingDevice *TouchInput::device()
{
    // Registered once: the window system keeps every device for the process.
    static QPointingDevice *screen =
        QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return screen;
}

bool TouchInput::tap(const QPointF &at)
{
    if (!_window)
        return false;
    QTest::touchEvent(_window, device()).press(0, at.toPoint(), _window.data());
    QTest::qWait(FRAME_MS);
    QTest::touchEvent(_window, device()).release(0, at.toPoint(), _window.data());
    QTest::qWait(30);
    return true;
}

bool TouchInput::tapItem(QQuickItem *item)
{
    if (!item)
        return false;
    return tap(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
}

bool TouchInput::swipe(const QList<QPointF> &from, const QPointF &by, int steps, End end,
                       int holdMs)
{
    if (!_window || from.isEmpty() || steps < 1)
        return false;
    auto at = [&](int finger, int step) { return (from.at(finger) + by * step / steps).toPoint(); };
    // One sequence for the whole gesture: it carries each point's last place.
    QTest::QTouchEventSequence touch = QTest::touchEvent(_window, device(), false);
    for (int f = 0; f < from.size(); ++f)
        touch.press(f, at(f, 0), _window.data());
    touch.commit();
    for (int step = 1; step <= steps; ++step) {
        QTest::qWait(FRAME_MS);
        for (int f = 0; f < from.size(); ++f)
            touch.move(f, at(f, step), _window.data());
        touch.commit();
    }
    QTest::qWait(holdMs);
    if (end == End::Release) {
        for (int f = 0; f < from.size(); ++f)
            touch.release(f, at(f, steps), _window.data());
        touch.commit();
    } else {
        // What the window system sends when it takes the touch away (a
        // system gesture, a call): every point ends without a release.
        QList<QEventPoint> points;
        for (int f = 0; f < from.size(); ++f) {
            points.append(QEventPoint(f, QEventPoint::State::Released, at(f, steps),
                                      _window->mapToGlobal(at(f, steps))));
        }
        QTouchEvent cancel(QEvent::TouchCancel, device(), Qt::NoModifier, points);
        QGuiApplication::sendEvent(_window.data(), &cancel);
    }
    QTest::qWait(30);
    return true;
}
