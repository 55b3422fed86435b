#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>

// The 640-unit-wide design space of a screen and the stage fitted into it.
struct DesignSpace
{
    static constexpr int UNITS_WIDE = 640;
    // A phone's screen is at most this wide in portrait, in logical pixels
    // (Linux phones 360 to 412; a small tablet's narrow side is 600 and up).
    static constexpr int PHONE_WIDTH_MAX = 599;

    double ratio = 1.0;       // screen pixels per design unit
    int width = UNITS_WIDE;   // design width
    int height = 0;           // design height raised to the next whole number
    double stageHeight = 0.0; // exact design height: the stage is 640 x this
    QRectF viewport;          // the stage fitted into the screen, in screen pixels

    static DesignSpace fromScreen(const QSizeF &screen);
    // The stage fitted into the screen: aspect kept, nothing cut off, centred.
    static QRectF fitStage(const QSizeF &stage, const QSizeF &screen);
    // The window a start opens when none is asked for: on a portrait phone
    // the screen's free area, as the phone's shell gives the app all of it;
    // elsewhere (a desktop, a phone held sideways) the desktop window, whose
    // stage the window letterboxes wherever it is resized to.
    static QSize startWindow(const QSize &available, const QSize &desktopWindow);
};
