/*
 * Checks a window by geometry, by accessible tree and by the pixels of a screenshot. Controls are
 * found in two ways, as interactive accessible elements and as drawn items that take touches, and
 * accessibilityProblems() sets one against the other. Contrast is read from the shot: measure()
 * takes the commonest colour of a box as background and the pixel that contrasts most with it as
 * foreground. Positions are in scene units and are scaled to the shot before pixels are read, so
 * the shot has to show the window in the state being checked.
 */
#include "ScreenAudit.h"

#include "AuditItems.h"
#include "theme/BaseTheme.h"

#include <QAccessible>
#include <QFont>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace ScreenAudit {

using namespace AuditItems;

namespace {

// Names that are the Latin words printed on the control itself.
const QStringList LATIN_NAMES = {QStringLiteral("My List")};

// Descends into children that are themselves left out, because a control may sit inside a
// container with no interactive role. The depth limit ends the descent if the tree should ever
// loop.
void collect(QAccessibleInterface *iface, QQuickWindow *window, QList<QAccessibleInterface *> &out,
             int depth)
{
    if (!iface || depth > 200)
        return;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        if (!child)
            continue;
        if (onShow(child, window) && isInteractive(child->role()))
            out.append(child);
        collect(child, window, out, depth + 1);
    }
}

// Beside the item form, not hiding it.
using AuditItems::describe;

QString describe(QAccessibleInterface *iface)
{
    // An element whose object is not a Quick item has no path of names, so its accessible name has
    // to identify it.
    if (auto *item = qobject_cast<QQuickItem *>(iface->object()))
        return describe(item);
    return QStringLiteral("element \"") + iface->text(QAccessible::Name) + QStringLiteral("\"");
}

double unitsPerPixel(QQuickWindow *window)
{
    // Turns scene pixels into design units: in a window half of DESIGN_WIDTH wide the factor is 2,
    // and an area 30 pixels wide counts as 60 units.
    return DESIGN_WIDTH / window->width();
}

// Judges size alone, so a full-window background qualifies as well as an overlay. Callers that
// want the layer which stops touches also test for a mouse area.
bool isBlocker(QQuickItem *item, QQuickWindow *window)
{
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return r.width() >= window->width() * 0.95 && r.height() >= window->height() * 0.95;
}

bool hasTapHandler(const QQuickItem *item)
{
    // A tap handler is not an item, so it shows up among the QObject children and not in
    // childItems().
    const QObjectList children = item->children();
    return std::any_of(children.cbegin(), children.cend(),
                       [](const QObject *o) { return o->inherits("QQuickTapHandler"); });
}

bool takesTouches(const QQuickItem *item)
{
    return item->inherits("QQuickMouseArea") || item->inherits("QQuickAbstractButton") ||
           hasTapHandler(item);
}

// The scene rect where a control takes touches: its mask, or for a button
// that only names itself, the touch areas inside it.
QRectF touchRect(QQuickItem *item)
{
    QQuickItem *area = item;
    // A containment mask replaces the item's own bounds for hit testing: a 40 x 40 picture with a
    // 96 x 96 mask is measured as 96 x 96.
    if (auto *mask = qobject_cast<QQuickItem *>(item->containmentMask()))
        area = mask;
    QRectF own = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
    if (takesTouches(item))
        return own;
    QRectF inner;
    const QList<QQuickItem *> children = item->childItems();
    // Only direct children that take touches are joined in. A 60 x 60 named button around a
    // centred 100 x 100 touch area comes out as 100 x 100; with no such child the button's own
    // rectangle stands.
    for (QQuickItem *child : children) {
        if (child->isVisible() && takesTouches(child))
            inner |= touchRect(child);
    }
    return inner.isNull() ? own : inner | own;
}

bool isControl(QQuickItem *item)
{
    // A disabled item takes no input, so neither its size nor its name is held against it.
    if (!item->isEnabled())
        return false;
    if (takesTouches(item))
        return true;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    // An item with no touch handling of its own still counts if it presents itself as a button,
    // since its touch areas may be children.
    return iface && iface->role() == QAccessible::Button;
}

bool insideWindow(QQuickItem *item, QQuickWindow *window)
{
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // Overlapping the window is enough; an item parked fully outside is left out of the checks.
    return r.intersects(QRectF(0, 0, window->width(), window->height()));
}

// The item itself or one around it is a screen-reader control.
bool readable(QQuickItem *item)
{
    // Climbing lets a bare touch area pass when the button around it is what the screen reader
    // offers.
    for (QQuickItem *it = item; it; it = it->parentItem()) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(it);
        if (iface && isInteractive(iface->role()))
            return true;
    }
    return false;
}

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. Each channel is made
// linear before the weighted sum; alpha is ignored.
double luminance(const QColor &c)
{
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// How many pixels of each opaque colour the region of the shot holds.
QHash<QRgb, int> colourCounts(const QImage &shot, const QRegion &region)
{
    QHash<QRgb, int> counts;
    // The rectangles of a QRegion do not overlap, so no pixel is counted twice. Each is cut to the
    // shot, because reading a pixel outside the image is invalid.
    for (const QRect &r : region) {
        const QRect box = r.intersected(shot.rect());
        for (int py = box.top(); py <= box.bottom(); ++py) {
            for (int px = box.left(); px <= box.right(); ++px)
                ++counts[shot.pixel(px, py) | 0xFF000000u];
        }
    }
    return counts;
}

QRgb commonestOf(const QHash<QRgb, int> &counts)
{
    // An empty count gives 0, which QColor turns into black. Between colours with equal counts the
    // first one met wins, and QHash does not fix that order.
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return best;
}

// The commonest colour of the box against the pixel furthest from it.
TextContrast measure(const QImage &shot, const QRect &box, const QColor &expected = QColor())
{
    const QHash<QRgb, int> counts = colourCounts(shot, QRegion(box));
    TextContrast c;
    c.background = QColor(commonestOf(counts));
    // A box of a single colour keeps ratio 1 and an unset foreground, as no pixel differs from the
    // background.
    c.ratio = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double r = contrastRatio(QColor(it.key()), c.background);
        if (r > c.ratio) {
            c.ratio = r;
            c.foreground = QColor(it.key());
        }
    }
    if (expected.isValid()) {
        // The text's colour as drawn over the background at its opacity.
        const double a = expected.alphaF();
        // White at opacity 0.6 over black gives 255 * 0.6 = 153 in each channel.
        auto mix = [&](int fg, int bg) { return int(std::lround(fg * a + bg * (1 - a))); };
        const QColor drawn(mix(expected.red(), c.background.red()),
                           mix(expected.green(), c.background.green()),
                           mix(expected.blue(), c.background.blue()));
        // One pixel within 40 of the drawn colour in all three channels is enough; for 153 that
        // means 113 to 193. The slack allows for smoothed glyph edges. It tells whether the text's
        // own colour turns up in the box, as the foreground may come from something else drawn
        // there.
        c.shown = std::any_of(counts.keyBegin(), counts.keyEnd(), [&](QRgb rgb) {
            const QColor p(rgb);
            return std::max({std::abs(p.red() - drawn.red()), std::abs(p.green() - drawn.green()),
                             std::abs(p.blue() - drawn.blue())}) <= 40;
        });
    }
    return c;
}

// The painted box of a text, in scene coordinates.
QRectF textRect(const QQuickItem *item)
{
    // The content is limited to the item's size and then placed by alignment: 80 wide in an item
    // of 200 starts at 60 when centred, at 120 when right-aligned and at 0 otherwise. Leaving out
    // the empty sides keeps the measured background close to the glyphs.
    const double cw = std::min(item->property("contentWidth").toDouble(), item->width());
    const double ch = std::min(item->property("contentHeight").toDouble(), item->height());
    const int h = item->property("horizontalAlignment").toInt();
    const int v = item->property("verticalAlignment").toInt();
    const double x = (h & Qt::AlignHCenter) ? (item->width() - cw) / 2
                     : (h & Qt::AlignRight) ? item->width() - cw
                                            : 0;
    const double y = (v & Qt::AlignVCenter)  ? (item->height() - ch) / 2
                     : (v & Qt::AlignBottom) ? item->height() - ch
                                             : 0;
    return item->mapRectToScene(QRectF(x, y, cw, ch));
}

double effectiveOpacity(const QQuickItem *item)
{
    // Opacity multiplies down the tree: a text at 0.5 inside a panel at 0.8 is drawn at 0.4.
    double opacity = 1;
    for (const QQuickItem *it = item; it; it = it->parentItem())
        opacity *= it->opacity();
    return opacity;
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QList<QAccessibleInterface *> interactiveElements(QQuickWindow *window)
{
    QList<QAccessibleInterface *> out;
    // The window's own interface is the starting point and is not listed; without one the list
    // stays empty.
    collect(QAccessible::queryAccessibleInterface(window), window, out, 0);
    return out;
}

QAccessibleInterface *element(QQuickWindow *window, const QString &name)
{
    const QList<QAccessibleInterface *> all = interactiveElements(window);
    // The last one drawn is on top.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        // The name has to match exactly, including spaces.
        if ((*it)->text(QAccessible::Name) == name)
            return *it;
    }
    return nullptr;
}

bool press(QAccessibleInterface *element)
{
    QAccessibleActionInterface *actions = element ? element->actionInterface() : nullptr;
    // Asks for the press action by name, so an element that offers only toggle or increase gives
    // false.
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

QStringList accessibilityProblems(QQuickWindow *window)
{
    QStringList problems;
    // First pass, over what the screen reader is offered: each element needs a Korean name as it
    // is spoken and an action that fits its role.
    for (QAccessibleInterface *iface : interactiveElements(window)) {
        const QString name = iface->text(QAccessible::Name);
        const QString where = describe(iface);
        if (name.trimmed().isEmpty()) {
            problems << where +
                            QStringLiteral(": no Accessible.name (say what it does, in Korean)");
            // Without a name the checks below would only repeat the same problem in other words.
            continue;
        }
        // One Hangul syllable is enough, so mixed names pass. A purely Latin name passes only if
        // it is listed in LATIN_NAMES.
        if (!hasHangul(name) && !LATIN_NAMES.contains(name))
            problems << where + QStringLiteral(": name \"") + name +
                            QStringLiteral("\" is not Korean");
        // A name that spokenText() would change was written for the eye, not for speech.
        if (BaseTheme::spokenText(name) != name)
            problems << where + QStringLiteral(": name \"") + name +
                            QStringLiteral("\" has spread syllables; use Theme.spokenText()");
        // A slider is moved, not pressed.
        const bool adjustable =
            iface->role() == QAccessible::Slider || iface->role() == QAccessible::SpinBox;
        const QString wanted = adjustable ? QAccessibleActionInterface::increaseAction()
                                          : QAccessibleActionInterface::pressAction();
        QAccessibleActionInterface *actions = iface->actionInterface();
        if (!actions || !actions->actionNames().contains(wanted))
            problems << where + QStringLiteral(": \"") + name + QStringLiteral("\" has no ") +
                            wanted +
                            QStringLiteral(" action (a Button, CheckBox, RadioButton or Link "
                                           "role with Accessible.onPressAction)");
    }
    // Second pass, from the other side: drawn items that take touches must have an interactive
    // element at or around them. Full-window touch layers are left out, since they catch touches
    // for what lies above them and are not controls in their own right.
    for (QQuickItem *item : itemsOnShow(window)) {
        if (!isControl(item) || isBlocker(item, window) || !insideWindow(item, window))
            continue;
        if (!readable(item))
            problems << describe(item) +
                            QStringLiteral(
                                ": takes taps but a screen reader cannot see it (give it "
                                "or its control an Accessible.role and name)");
    }
    return problems;
}

QStringList touchProblems(QQuickWindow *window)
{
    QStringList problems;
    const double units = unitsPerPixel(window);
    for (QQuickItem *item : itemsOnShow(window)) {
        if (!isControl(item) || isBlocker(item, window) || !insideWindow(item, window))
            continue;
        // Measures the area that takes touches, not the picture, so a small icon with a large mask
        // passes.
        const QRectF r = touchRect(item);
        const double w = r.width() * units;
        const double h = r.height() * units;
        // Half a unit for rounding of the window's scale.
        if (w < MIN_TOUCH - 0.5 || h < MIN_TOUCH - 0.5)
            problems << describe(item) +
                            QStringLiteral(": touch area %1 x %2 design units, needs at least "
                                           "%3 x %3 (grow the touch area, e.g. TapArea; the "
                                           "picture may stay small)")
                                .arg(w, 0, 'f', 0)
                                .arg(h, 0, 'f', 0)
                                .arg(MIN_TOUCH);
    }
    return problems;
}

QList<TextContrast> textContrasts(QQuickWindow *window, const QImage &shot)
{
    QList<TextContrast> out;
    const QList<QQuickItem *> items = itemsOnShow(window);
    // Only what is drawn above the topmost full-window blocker is in front.
    qsizetype first = 0;
    // The last match wins: a blocker at index 7 makes 8 the first item measured. Texts beneath it
    // are dimmed or covered, so their pixels would say nothing about their own colours.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (isBlocker(items.at(i), window) && items.at(i)->inherits("QQuickMouseArea"))
            first = i + 1;
    }
    // The shot may have more pixels than the window has units. A 2160-wide shot of a 1080-wide
    // window gives 2, and a text at x = 100 is read from pixel 200.
    const double sx = double(shot.width()) / window->width();
    const double sy = double(shot.height()) / window->height();
    for (qsizetype i = first; i < items.size(); ++i) {
        QQuickItem *item = items.at(i);
        if (!item->inherits("QQuickText"))
            continue;
        const QString text = item->property("text").toString();
        if (text.trimmed().isEmpty())
            continue;
        const QRectF scene = textRect(item);
        // Rounds outward to whole pixels, so that the glyphs' edges stay in the box, and cuts off
        // what lies outside the shot.
        const QRect box =
            QRectF(scene.x() * sx, scene.y() * sy, scene.width() * sx, scene.height() * sy)
                .toAlignedRect()
                .intersected(shot.rect());
        // Text outside the shot ends up with an empty box here, and a single row or column of
        // pixels is too little to measure.
        if (box.width() < 2 || box.height() < 2)
            continue;
        QColor expected = item->property("color").value<QColor>();
        // The colour's own alpha is combined with the opacity of the item and its ancestors,
        // giving measure() the strength at which the text is really drawn.
        expected.setAlphaF(expected.alphaF() * effectiveOpacity(item));
        TextContrast c = measure(shot, box, expected);
        c.text = text;
        const QFont font = item->property("font").value<QFont>();
        // A bold face can be loaded as a family of its own without the bold flag being set, so the
        // family name is looked at too.
        const bool bold = font.bold() || font.weight() >= QFont::DemiBold ||
                          font.family().contains(QStringLiteral("Bold"), Qt::CaseInsensitive);
        // Size alone does not lower the limit: a large text in a regular weight is still held to
        // TEXT_CONTRAST.
        c.required =
            bold && font.pixelSize() >= LARGE_BOLD_SIZE ? LARGE_TEXT_CONTRAST : TEXT_CONTRAST;
        out.append(c);
    }
    return out;
}

} // namespace ScreenAudit

namespace ScreenAudit {

TextContrast pictureContrast(QQuickWindow *window, const QImage &shot, QQuickItem *item)
{
    // The same scaling as for texts, but over the whole item, and with no expected colour to look
    // for. The result rests on the commonest colour and the one furthest from it, whichever parts
    // of the picture they belong to.
    const double sx = double(shot.width()) / window->width();
    const double sy = double(shot.height()) / window->height();
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRect box =
        QRectF(scene.x() * sx, scene.y() * sy, scene.width() * sx, scene.height() * sy)
            .toAlignedRect()
            .intersected(shot.rect());
    return measure(shot, box);
}

} // namespace ScreenAudit

namespace ScreenAudit {

namespace {

bool isPopUp(const QQuickItem *item)
{
    // Climbs the class chain, because a dialog derived from PopUpView has a class name of its own.
    // Comparing only the start allows for the suffix that QML adds to type names.
    for (const QMetaObject *m = item->metaObject(); m; m = m->superClass()) {
        if (QByteArray(m->className()).startsWith("PopUpView"))
            return true;
    }
    return false;
}

bool inPopUp(const QQuickItem *item)
{
    // The item itself counts, as well as its ancestors.
    for (const QQuickItem *it = item; it; it = it->parentItem()) {
        if (isPopUp(it))
            return true;
    }
    return false;
}

// A pop-up's view, or an item that says its children stay inside it.
bool isPanel(const QQuickItem *item)
{
    // An item without this property gives an invalid value, which reads as false.
    return item->property("holdsItsItems").toBool() || isPopUp(item);
}

// Scrolled content is cut by its clipping view on purpose.
bool insideClip(const QQuickItem *item)
{
    // Starts at the parent, so a clipping list is itself still checked. Both conditions are
    // needed: a flickable that does not clip lets its content spill visibly, and other clipping
    // items are not scrolled.
    for (const QQuickItem *it = item->parentItem(); it; it = it->parentItem()) {
        if (it->clip() && it->inherits("QQuickFlickable"))
            return true;
    }
    return false;
}

bool contains(const QRectF &outer, const QRectF &inner)
{
    // A pixel's slack for the window's scale.
    return outer.adjusted(-1, -1, 1, 1).contains(inner);
}

// What is drawn above the topmost full-window touch blocker (the overlay
// under a dialog): what the learner sees in front.
QList<QQuickItem *> itemsInFront(QQuickWindow *window)
{
    const QList<QQuickItem *> items = itemsOnShow(window);
    qsizetype first = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (isBlocker(items.at(i), window) && items.at(i)->inherits("QQuickMouseArea"))
            first = i + 1;
    }
    // Empty when the blocker is the last item drawn; the whole list when there is none.
    return items.mid(first);
}

bool within(const QQuickItem *item, const QQuickItem *ancestor)
{
    // An item counts as being within itself.
    for (const QQuickItem *it = item; it; it = it->parentItem()) {
        if (it == ancestor)
            return true;
    }
    return false;
}

QColor commonest(const QImage &shot, const QRegion &region)
{
    // Parts of the region outside the shot are ignored; if nothing is left the answer is black.
    return QColor(commonestOf(colourCounts(shot, region)));
}

} // namespace

QStringList clipProblems(QQuickWindow *window)
{
    // Three checks for each painted item: against the window, against the nearest panel around it,
    // and for a text against its own box. One item can be reported by more than one of them.
    QStringList problems;
    const QRectF screen(0, 0, window->width(), window->height());
    for (QQuickItem *item : itemsOnShow(window)) {
        // Only what paints; touch areas may reach past what they belong to.
        if (!(item->flags() & QQuickItem::ItemHasContents) || item->width() <= 0 ||
            item->height() <= 0 || isBlocker(item, window) || insideClip(item))
            continue;
        const QRectF r = sceneRect(item);
        // Parked out of sight (a dock below the screen, a page beside it).
        if (!r.intersects(screen))
            continue;
        // The item overlaps the window at this point, so this finds partial cuts. In a 1080-wide
        // window an item from 1000 to 1100 is reported, while one ending at 1081 is within the
        // slack.
        if (!contains(screen, r))
            problems << describe(item) +
                            QStringLiteral(": cut by the window's edge (%1, %2, %3 x %4 px)")
                                .arg(r.x(), 0, 'f', 0)
                                .arg(r.y(), 0, 'f', 0)
                                .arg(r.width(), 0, 'f', 0)
                                .arg(r.height(), 0, 'f', 0);
        for (const QQuickItem *it = item->parentItem(); it; it = it->parentItem()) {
            if (!isPanel(it))
                continue;
            if (!contains(sceneRect(it), r))
                problems << describe(item) + QStringLiteral(": reaches out of its panel ") +
                                describe(it);
            // Only the nearest panel is compared; a panel inside another is checked against the
            // outer one on its own turn.
            break;
        }
        if (item->inherits("QQuickText") &&
            !QString(item->property("text").toString()).trimmed().isEmpty()) {
            const double cw = item->property("contentWidth").toDouble();
            const double ch = item->property("contentHeight").toDouble();
            const bool elided = item->property("truncated").toBool();
            // Elided text is shortened on purpose and passes. Otherwise a box 200 wide takes
            // content up to 201, in the item's own units before scaling.
            if (!elided && (cw > item->width() + 1 || ch > item->height() + 1))
                problems << describe(item) + QStringLiteral(": text \"") +
                                item->property("text").toString().left(30) +
                                QStringLiteral("\" spills its box (%1 x %2 in %3 x %4)")
                                    .arg(cw, 0, 'f', 0)
                                    .arg(ch, 0, 'f', 0)
                                    .arg(item->width(), 0, 'f', 0)
                                    .arg(item->height(), 0, 'f', 0);
        }
    }
    return problems;
}

QStringList toastProblems(QQuickWindow *window, const QImage &shot)
{
    QStringList problems;
    // Uses only what lies above the topmost blocker, so with a dialog open the page beneath cannot
    // be reported as covered. If the toast itself is not in that part, nothing is checked.
    const QList<QQuickItem *> front = itemsInFront(window);
    const double sx = double(shot.width()) / window->width();
    const double sy = double(shot.height()) / window->height();
    for (QQuickItem *toast : front) {
        if (toast->objectName() != QLatin1String("toast"))
            continue;
        const QRectF r = sceneRect(toast);
        for (QQuickItem *item : front) {
            // The toast's own text and touch areas lie on it by design.
            if (within(item, toast) || item == toast)
                continue;
            // A dialog's words, not a page's (a long card's text may lie under it).
            const bool text = item->inherits("QQuickText") &&
                              !item->property("text").toString().trimmed().isEmpty() &&
                              inPopUp(item);
            // Controls count wherever they are in front, in a dialog or on a page, because a
            // covered control cannot be seen properly.
            const bool control = isControl(item) && !isBlocker(item, window);
            if (!text && !control)
                continue;
            // A text is compared by its painted box, so a wide label whose empty side runs under
            // the toast is not reported. A control is compared by the area that takes touches.
            const QRectF other = text ? textRect(item) : touchRect(item);
            if (other.intersects(r))
                problems << QStringLiteral("the toast covers ") + describe(item);
        }
        // Its body against what lies around it, a few pixels out.
        const QRect body = QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy)
                               .toAlignedRect()
                               .intersected(shot.rect());
        // Half the height is the largest radius that rounded ends can have, so cutting that much
        // off each side keeps the corners out of the sample. A body of 600 x 80 pixels leaves 520
        // x 72.
        const int radius = int(std::ceil(r.height() * sy / 2));
        const QRect inner = body.adjusted(radius, 4, -radius, -4);
        // A band 8 pixels wide, from 4 to 12 pixels outside the body. The gap of 4 keeps the
        // smoothed edge out of the surrounding colour.
        const QRegion ring =
            QRegion(body.adjusted(-12, -12, 12, 12)) - QRegion(body.adjusted(-4, -4, 4, 4));
        // The commonest colour stands for the fill, because the toast's letters cover fewer pixels
        // than the body behind them.
        const QColor fill = commonest(shot, QRegion(inner));
        const QColor around = commonest(shot, ring);
        const double ratio = contrastRatio(fill, around);
        qInfo().noquote() << QStringLiteral("toast body %1 on %2: %3:1")
                                 .arg(fill.name(), around.name())
                                 .arg(ratio, 0, 'f', 2);
        // The body is held to the same limit as text, so that the toast stands out from whatever
        // page it appears on.
        if (ratio < TEXT_CONTRAST)
            problems << QStringLiteral("the toast %1 on %2: %3:1, needs %4:1")
                            .arg(fill.name(), around.name())
                            .arg(ratio, 0, 'f', 2)
                            .arg(TEXT_CONTRAST);
    }
    return problems;
}

} // namespace ScreenAudit
