/*
 * Runs a chain of page turns in which each step schedules the next: a turn starts the slide, the
 * per-frame check notices the target page at rest, and a delayed report prints the figures and
 * queues the following turn. The target page and the start and end stamps carry the state between
 * them, with -1 and 0 meaning not set.
 */
#include "SlideFloor.h"

#include "../../probe/ProbeItems.h"
#include "../PagerDrag.h"
#include "../SlideFrames.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int PAGES = 10;
// As the probe: the frames after the rest kept, the time a page rests.
constexpr int REVEAL_MS = 700;

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

} // namespace

SlideFloor::SlideFloor(QQuickWindow *window)
    : QObject(window), _window(window), _frames(new SlideFrames(window))
{
    _cards = ProbeItems::findNamed(window->contentItem(), QStringLiteral("cards"));
    connect(window, &QQuickWindow::afterAnimating, this, &SlideFloor::onAnimated);
    // As long as the app's pager takes to open.
    QTimer::singleShot(2500, this, &SlideFloor::turn);
}

void SlideFloor::turn()
{
    // On page 9 going forward, 9 + 1 reaches PAGES, so the direction flips and the target is 8; on
    // page 0 going back it becomes 1.
    if (_page + _direction < 0 || _page + _direction >= PAGES)
        _direction = -_direction;
    _target = _page + _direction;
    _endNs = 0;
    _frames->clear();
    if (envInt("PAGETURN_DRAG", 0)) {
        // Zero keeps onAnimated waiting until the drag's first move delivers the real start.
        _startNs = 0;
        PagerDrag::start(_window, _cards, _direction, [this](long long ns) { _startNs = ns; });
        return;
    }
    _startNs = SlideFrames::nowNs();
    _cards->setProperty("currentIndex", _target);
}

void SlideFloor::onAnimated()
{
    // A set _endNs stops later frames at rest from scheduling a second report for the same slide.
    if (_target < 0 || _endNs || !_startNs || !SlideFrames::atRest(_cards, _target))
        return;
    _endNs = SlideFrames::nowNs();
    QTimer::singleShot(REVEAL_MS, this, &SlideFloor::report);
}

void SlideFloor::report()
{
    const SlideFrames::Intervals gaps = _frames->intervals(_startNs, _endNs);
    std::fprintf(stderr,
                 "slide %d to %d play-at 0.0 slide-ms %.1f frames %lld longest %.1f "
                 "turn-call 0.00 play-call 0.00 audible -1.0 main-at -1.0 start-ns %lld "
                 "play-ns %lld end-ns %lld\n",
                 _turns, _target, double(_endNs - _startNs) / 1e6,
                 static_cast<long long>(gaps.slide.size()), gaps.longest(), _startNs, _startNs,
                 _endNs);
    gaps.print();
    _page = _target;
    _target = -1;
    if (++_turns >= envInt("PAGETURN_TURNS", 18)) {
        std::fflush(stderr);
        QCoreApplication::exit(0);
        return;
    }
    // REVEAL_MS has already passed since the rest began, so by default 1200 - 700 = 500 ms remain;
    // short settings still wait 100 ms.
    QTimer::singleShot(std::max(100, envInt("PAGETURN_REST_MS", 1200) - REVEAL_MS), this,
                       &SlideFloor::turn);
}
