#include "PagerDrag.h"

#include "SlideFrames.h"

#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr int STEPS = 8;
constexpr int STEP_MS = 16;
// Window pixels a step: 160 in 128 ms, a quick swipe over part of the width.
constexpr int STEP_PX = 20;

QPointingDevice *touchScreen()
{
    // Registered once: the window system keeps every device for the process.
    static QPointingDevice *screen =
        QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return screen;
}

} // namespace

void PagerDrag::start(QQuickWindow *window, QQuickItem *pager, int direction,
                      std::function<void(long long)> moved)
{
    const QPoint from =
        pager->mapToScene(QPointF(pager->width() / 2, pager->height() / 3)).toPoint();
    // One sequence for the whole gesture: it carries the point's last place.
    auto touch = std::make_shared<QTest::QTouchEventSequence>(
        QTest::touchEvent(window, touchScreen(), false));
    touch->press(0, from, window).commit();
    auto *tick = new QTimer(window);
    tick->setTimerType(Qt::PreciseTimer);
    tick->setInterval(STEP_MS);
    auto step = std::make_shared<int>(0);
    QObject::connect(tick, &QTimer::timeout, window, [=] {
        ++*step;
        const QPoint at = from - QPoint(direction * STEP_PX * *step, 0);
        if (*step == 1)
            moved(SlideFrames::nowNs());
        touch->move(0, at, window).commit();
        if (*step < STEPS)
            return;
        touch->release(0, at, window).commit();
        tick->deleteLater();
    });
    tick->start();
}
