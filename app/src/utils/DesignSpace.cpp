#include "utils/DesignSpace.h"

#include <algorithm>
#include <cmath>

DesignSpace DesignSpace::fromScreen(const QSizeF &screen)
{
    DesignSpace ds;
    if (screen.width() <= 0 || screen.height() <= 0)
        return ds;
    ds.ratio = screen.width() / DESIGN_WIDTH;
    ds.stageHeight = screen.height() * DESIGN_WIDTH / screen.width();
    // Guard the ceiling against rounding noise of an exact quotient.
    ds.height = int(std::ceil(ds.stageHeight - 1e-9));
    // Fit the stage into the screen, aspect kept, nothing cut off, centred.
    const double scale = std::min(screen.width() / DESIGN_WIDTH, screen.height() / ds.stageHeight);
    const QSizeF fitted(DESIGN_WIDTH * scale, ds.stageHeight * scale);
    ds.viewport = QRectF(
        QPointF((screen.width() - fitted.width()) / 2, (screen.height() - fitted.height()) / 2),
        fitted);
    return ds;
}
