#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QAccessibleInterface;
class QQuickItem;
class QQuickWindow;

// What the learner and a screen reader meet on the window as it is shown,
// checked against the app's rules. Walks whatever screen is up, so a new
// screen is covered without naming its items.
namespace ScreenAudit {

// The smallest touch area, both ways, in design units (48 dp).
constexpr double MIN_TOUCH = 85;
constexpr double DESIGN_WIDTH = 640;
constexpr double TEXT_CONTRAST = 4.5;
constexpr double LARGE_TEXT_CONTRAST = 3.0;
// Bold text from this size (design units) counts as large.
constexpr int LARGE_BOLD_SIZE = 24;

// Interactive screen-reader elements on show, in tree order.
QList<QAccessibleInterface *> interactiveElements(QQuickWindow *window);
// The first element on show with that name, or null.
QAccessibleInterface *element(QQuickWindow *window, const QString &name);
// Presses an element the way the desktop's screen-reader bridge does.
bool press(QAccessibleInterface *element);

// Every interactive element needs a Korean name said without spread
// syllables, an interactive role and a press action; every control a
// finger can touch must be such an element or lie inside one.
QStringList accessibilityProblems(QQuickWindow *window);
// Every control (a MouseArea, a TapHandler's item, a button) takes a touch
// area of at least MIN_TOUCH x MIN_TOUCH design units. Full-window touch
// blockers (overlays, the spinner) are not controls.
QStringList touchProblems(QQuickWindow *window);

struct TextContrast
{
    QString text;
    double ratio = 0;
    double required = 0;
    QColor foreground;
    QColor background;
    // False when the text's own colour is nowhere in its box: something
    // opaque lies over it (a card over the word bar), so it is not measured.
    bool shown = true;
};
// The contrast of every text on show, measured on the window's pixels: the
// most common colour in the text's painted box is its background, the pixel
// furthest from it the text.
QList<TextContrast> textContrasts(QQuickWindow *window, const QImage &shot);
double contrastRatio(const QColor &a, const QColor &b);
// The same measure over a picture that carries its own words (the test
// button's "TEST"): its commonest colour against the pixel furthest from it.
TextContrast pictureContrast(QQuickWindow *window, const QImage &shot, QQuickItem *item);

// No painted item of the screen is cut by the window's edge or reaches out
// of the pop-up (or other panel that says it holds its items) it lies in, and
// no text is larger than its box. Scrolled content inside a clipping view and
// items parked wholly off the window are left alone.
QStringList clipProblems(QQuickWindow *window);
// Every toast on show covers no control and no text of a pop-up in front,
// and its body stands out from what lies around it by at least TEXT_CONTRAST.
QStringList toastProblems(QQuickWindow *window, const QImage &shot);

} // namespace ScreenAudit
