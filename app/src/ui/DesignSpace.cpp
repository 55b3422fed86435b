/*
 * Works out design units, stage placement and start window from the sizes passed in, without
 * asking a screen itself.
 */
#include "DesignSpace.h"

#include <algorithm>
#include <cmath>

DesignSpace DesignSpace::fromScreen(const QSizeF &screen)
{
    DesignSpace ds;
    if (screen.width() <= 0 || screen.height() <= 0)
        return ds;
    // A 1080 x 2340 screen gives ratio 1.6875, stageHeight about 1386.67 and height 1387.
    ds.ratio = screen.width() / UNITS_WIDE;
    ds.stageHeight = screen.height() * UNITS_WIDE / screen.width();
    // Guard the ceiling against rounding noise of an exact quotient.
    ds.height = int(std::ceil(ds.stageHeight - 1e-9));
    ds.viewport = fitStage(QSizeF(UNITS_WIDE, ds.stageHeight), screen);
    return ds;
}

QRectF DesignSpace::fitStage(const QSizeF &stage, const QSizeF &screen)
{
    if (stage.isEmpty())
        return QRectF();
    // The smaller scale lets both sides fit: a 640 x 960 stage in 1280 x 960 keeps scale 1, with
    // 320 pixels free left and right.
    const double scale = std::min(screen.width() / stage.width(), screen.height() / stage.height());
    const QSizeF fitted(stage.width() * scale, stage.height() * scale);
    return QRectF(
        QPointF((screen.width() - fitted.width()) / 2, (screen.height() - fitted.height()) / 2),
        fitted);
}

QSize DesignSpace::startWindow(const QSize &available, const QSize &desktopWindow)
{
    const bool phone = available.width() > 0 && available.width() <= PHONE_WIDTH_MAX &&
                       available.height() > available.width();
    return phone ? available : desktopWindow;
}
