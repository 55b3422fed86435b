#pragma once

#include <QRectF>
#include <QSizeF>

// The 640-unit-wide design space of a screen and the stage fitted into it.
struct DesignSpace
{
    static constexpr int UNITS_WIDE = 640;

    double ratio = 1.0;       // screen pixels per design unit
    int width = UNITS_WIDE;   // design width
    int height = 0;           // design height raised to the next whole number
    double stageHeight = 0.0; // exact design height: the stage is 640 x this
    QRectF viewport;          // the stage fitted into the screen, in screen pixels

    static DesignSpace fromScreen(const QSizeF &screen);
    // The stage fitted into the screen: aspect kept, nothing cut off, centred.
    static QRectF fitStage(const QSizeF &stage, const QSizeF &screen);
};
