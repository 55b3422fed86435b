#pragma once

#include <functional>

class QQuickItem;
class QQuickWindow;

// A finger's drag over a horizontal pager, as touch events: pressed in its
// middle, moved every 16 ms and let go still moving, past the turn's
// threshold, towards the next page (direction 1) or the one before (-1).
// moved is called with the first move's stamp (SlideFrames::nowNs).
namespace PagerDrag {
void start(QQuickWindow *window, QQuickItem *pager, int direction,
           std::function<void(long long)> moved);
}
