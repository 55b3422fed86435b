/*
 * Collects a monotonic stamp for every swapped frame and turns them into millisecond intervals
 * around one slide. The render thread appends stamps while another thread may clear or copy them,
 * so one mutex guards the list. A caller clears before a slide and asks for the intervals with its
 * start and end stamps.
 */
#include "SlideFrames.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

SlideFrames::SlideFrames(QQuickWindow *window) : QObject(window)
{
    _frames.reserve(1 << 16);
    // Swapped on the render thread; stamped there.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            const qint64 ns = nowNs();
            std::lock_guard<std::mutex> lock(_lock);
            _frames.append(ns);
        },
        Qt::DirectConnection);
}

qint64 SlideFrames::nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool SlideFrames::atRest(QQuickItem *pager, int page)
{
    const qreal x = pager->property("contentX").toReal() - pager->property("originX").toReal();
    // Half a pixel of tolerance absorbs rounding in the position; page 2 of a 640 wide pager rests
    // at 1279.5 to 1280.5.
    return !pager->property("moving").toBool() && std::abs(x - page * pager->width()) <= 0.5;
}

void SlideFrames::clear()
{
    std::lock_guard<std::mutex> lock(_lock);
    _frames.clear();
}

SlideFrames::Intervals SlideFrames::intervals(qint64 startNs, qint64 endNs) const
{
    QVector<qint64> frames;
    {
        std::lock_guard<std::mutex> lock(_lock);
        frames = _frames;
    }
    Intervals out;
    qint64 last = startNs;
    bool resting = false;
    for (qint64 f : std::as_const(frames)) {
        if (f <= startNs)
            continue;
        (resting ? out.rest : out.slide).append(double(f - last) / 1e6);
        last = f;
        // Set after filing, so the first frame at or past the end still counts as slide: start 0,
        // end 30, frames at 10, 26, 42, 58 ms give slide 10, 16, 16 and rest 16.
        resting = resting || f >= endNs;
    }
    return out;
}

double SlideFrames::Intervals::longest() const
{
    return slide.isEmpty() ? 0 : *std::max_element(slide.begin(), slide.end());
}

void SlideFrames::Intervals::print() const
{
    for (double g : slide)
        std::fprintf(stderr, "gap %.3f\n", g);
    for (double g : rest)
        std::fprintf(stderr, "rest-gap %.3f\n", g);
}
