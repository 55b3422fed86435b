/*
 * Compares what a window draws with what its accessible tree offers, and reports each mismatch as
 * a line of text. The tree comes from treeElements() and the drawn items from itemsOnShow(); an
 * element is tied to its item through the object behind it. topBlocker() splits the drawn items
 * into those in front of an open pop-up and those beneath, and the checks judge one side or the
 * other by position in that list. An empty result means that the check found nothing to report.
 */
#include "ReaderAudit.h"

#include "AuditItems.h"
#include "theme/BaseTheme.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace ReaderAudit {

using namespace AuditItems;

namespace {

// Appends each element before its own children, which gives tree order; the starting element is
// not listed. The depth limit ends the descent if the tree should ever loop.
void collect(QAccessibleInterface *iface, QList<QAccessibleInterface *> &out, int depth)
{
    if (!iface || depth > 200)
        return;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        if (!child)
            continue;
        out.append(child);
        collect(child, out, depth + 1);
    }
}

QQuickItem *itemOf(QAccessibleInterface *iface)
{
    // Null when the element stands for something other than a Quick item, such as the window.
    return qobject_cast<QQuickItem *>(iface->object());
}

// Where the topmost full-window touch blocker (a pop-up's overlay, the
// dictionary page, the movie) lies in the drawing order; -1 without one.
qsizetype topBlocker(QQuickWindow *window, const QList<QQuickItem *> &items)
{
    qsizetype top = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        QQuickItem *item = items.at(i);
        const QRectF r = sceneRect(item);
        // Size decides, with 5% of slack: in a 1080 x 1920 window an enabled mouse area of at
        // least 1026 x 1824 blocks. A later match replaces an earlier one, which leaves the
        // topmost.
        if (item->inherits("QQuickMouseArea") && item->isEnabled() &&
            r.width() >= window->width() * 0.95 && r.height() >= window->height() * 0.95)
            top = i;
    }
    return top;
}

QString squeezed(const QString &text)
{
    // Both sides of a comparison lose their whitespace, so line breaks and spacing in a label
    // cannot cause a mismatch.
    QString out = text;
    out.remove(QRegularExpression(QStringLiteral("\\s")));
    return out;
}

} // namespace

QList<QAccessibleInterface *> treeElements(QQuickWindow *window)
{
    QList<QAccessibleInterface *> out;
    collect(QAccessible::queryAccessibleInterface(window), out, 0);
    return out;
}

QAccessibleInterface *elementOf(QQuickWindow *window, const QString &objectName)
{
    for (QAccessibleInterface *iface : treeElements(window)) {
        if (!onShow(iface, window))
            continue;
        // Climbs from the element's item to the first ancestor that has an accessible interface of
        // its own. That ancestor's name is still compared before the climb stops, but names
        // further out are not, or a page's name would match whichever element came first in it.
        for (QQuickItem *it = itemOf(iface); it; it = it->parentItem()) {
            if (it->objectName() == objectName)
                return iface;
            // Only the item or the delegate right around it names it.
            if (QAccessible::queryAccessibleInterface(it) && it != itemOf(iface))
                break;
        }
    }
    return nullptr;
}

QStringList unreadTexts(QQuickWindow *window)
{
    QSet<QObject *> offered;
    QList<QAccessibleInterface *> controls;
    for (QAccessibleInterface *iface : treeElements(window)) {
        if (!onShow(iface, window))
            continue;
        // An element of whatever role counts as offered, so a heading or static text speaks for
        // itself. Only interactive ones can speak for a label inside them.
        offered.insert(iface->object());
        if (isInteractive(iface->role()))
            controls.append(iface);
    }
    const QList<QQuickItem *> items = itemsOnShow(window);
    const QRectF screen(0, 0, window->width(), window->height());
    QStringList problems;
    // Starts just past the blocker: with one at 12 the first text looked at is 13 or later, and
    // without one -1 + 1 starts at 0. Texts beneath a pop-up are not judged.
    for (qsizetype i = topBlocker(window, items) + 1; i < items.size(); ++i) {
        QQuickItem *item = items.at(i);
        if (!item->inherits("QQuickText"))
            continue;
        const QString text = item->property("text").toString();
        if (text.trimmed().isEmpty() || !sceneRect(item).intersects(screen))
            continue;
        const QString shown = squeezed(BaseTheme::spokenText(text));
        if (offered.contains(item)) {
            QAccessibleInterface *own = QAccessible::queryAccessibleInterface(item);
            // The name says what is shown, and may say more (a stamp's weekday
            // with whether the day was attended).
            if (!squeezed(own->text(QAccessible::Name)).contains(shown))
                problems << describe(item) + QStringLiteral(": shows \"") + text.simplified() +
                                QStringLiteral("\" but is named \"") +
                                own->text(QAccessible::Name) + QStringLiteral("\"");
            continue;
        }
        // A control's label: the control's name says it (a Latin label on a
        // control named in Korean is said in Korean). The label lies inside the
        // control, or inside its touch area beside it. Scene rectangles: Qt
        // 6.4's accessible rect ignores the scale of the items around.
        const QPointF centre = sceneRect(item).center();
        // A label belongs to a control that is its ancestor, or to one whose parent holds the
        // label too and whose rectangle covers the label's centre. The second case is a touch area
        // declared next to its text.
        const bool named = std::any_of(controls.cbegin(), controls.cend(), [&](auto *c) {
            QQuickItem *control = itemOf(c);
            const bool inside =
                control && (control->isAncestorOf(item) ||
                            (control->parentItem() && control->parentItem()->isAncestorOf(item) &&
                             sceneRect(control).contains(centre)));
            // A text with Hangul must appear in the control's name; one without it only has to lie
            // inside.
            return inside &&
                   (!hasHangul(text) || squeezed(c->text(QAccessible::Name)).contains(shown));
        });
        if (!named)
            problems << describe(item) + QStringLiteral(": shows \"") + text.simplified() +
                            QStringLiteral("\" but a screen reader is not offered it (give it "
                                           "Accessible.role StaticText or Heading and its "
                                           "text as name, or name it in its control)");
    }
    return problems;
}

QStringList offeredBeneath(QQuickWindow *window)
{
    const QList<QQuickItem *> items = itemsOnShow(window);
    const qsizetype blocker = topBlocker(window, items);
    // With no blocker nothing lies beneath, so there is nothing to report.
    if (blocker < 0)
        return {};
    QStringList problems;
    for (QAccessibleInterface *iface : treeElements(window)) {
        QQuickItem *item = itemOf(iface);
        if (!item || !isInteractive(iface->role()) || !onShow(iface, window))
            continue;
        // An item that is not drawn has index -1 and is passed over here. With the blocker at 40,
        // an element at 25 is reported, while one at 41 is in front.
        const qsizetype at = items.indexOf(item);
        if (at >= 0 && at < blocker)
            problems << describe(item) + QStringLiteral(": \"") + iface->text(QAccessible::Name) +
                            QStringLiteral("\" lies beneath ") + describe(items.at(blocker)) +
                            QStringLiteral(" but is offered as showing");
    }
    return problems;
}

QStringList listProblems(QQuickWindow *window)
{
    QStringList problems;
    for (QAccessibleInterface *iface : treeElements(window)) {
        QQuickItem *view = itemOf(iface);
        if (iface->role() != QAccessible::List || !view || !onShow(iface, window))
            continue;
        // A view without a count property reads as 0 rows.
        const int rows = view->property("count").toInt();
        int offered = 0;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *row = iface->child(i);
            // Only direct children with an interactive role and a name count as rows. A view of 12
            // rows with one unnamed gives "holds 12 rows, offers 11 named ones".
            if (row && isInteractive(row->role()) && !row->text(QAccessible::Name).isEmpty())
                ++offered;
        }
        if (offered != rows)
            problems << describe(view) + QStringLiteral(": holds %1 rows, offers %2 named ones")
                                             .arg(rows)
                                             .arg(offered);
    }
    return problems;
}

QStringList unreachableByTab(QQuickWindow *window)
{
    QSet<QQuickItem *> chain;
    QQuickItem *start = window->contentItem();
    QQuickItem *at = start->nextItemInFocusChain(true);
    // Follows Tab from the content item until it comes round again. The chain may also enter a
    // loop that leaves out the start, so a repeated item ends the walk, and 2000 steps is the
    // upper limit.
    for (int i = 0; at && at != start && !chain.contains(at) && i < 2000; ++i) {
        chain.insert(at);
        at = at->nextItemInFocusChain(true);
    }
    const QList<QQuickItem *> items = itemsOnShow(window);
    const qsizetype blocker = topBlocker(window, items);
    QStringList problems;
    for (QAccessibleInterface *iface : treeElements(window)) {
        QQuickItem *item = itemOf(iface);
        // Without a blocker the limit is -1 and no index is below it. With one, items beneath it
        // and items not drawn (-1) are skipped. Disabled items are left out because Tab passes
        // over them.
        if (!item || !isInteractive(iface->role()) || !onShow(iface, window) ||
            !item->isEnabled() || items.indexOf(item) < blocker)
            continue;
        if (!chain.contains(item))
            problems << describe(item) + QStringLiteral(": \"") + iface->text(QAccessible::Name) +
                            QStringLiteral("\" cannot be reached with Tab (activeFocusOnTab, "
                                           "and Space/Enter to act)");
    }
    return problems;
}

bool doDefaultAction(QAccessibleInterface *element)
{
    QAccessibleActionInterface *actions = element ? element->actionInterface() : nullptr;
    const QStringList names = actions ? actions->actionNames() : QStringList();
    // False covers a null element, one without an action interface and one with no actions. True
    // says that the action was asked for, not what came of it.
    if (names.isEmpty())
        return false;
    actions->doAction(names.first());
    return true;
}

} // namespace ReaderAudit
