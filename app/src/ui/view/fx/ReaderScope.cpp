/*
 * Puts a layer of the screen into the accessible tree and takes it out again. The first scope
 * built registers scopeFactory, through which Qt makes a ReaderScopeAccessible when it queries a
 * scope. That object keeps no list of its own: each question is answered from the item tree and
 * the scope's current shut and only values. The setters therefore store the new value first and
 * then send events, so that a reader asking again gets the new answer.
 */
#include "ReaderScope.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QMetaType>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqml.h>

namespace {

// The scope as the accessible tree sees it: a pane whose children are the
// accessible items inside it, as Qt Quick gathers them, or none while shut.
class ReaderScopeAccessible : public QAccessibleObject
{
public:
    explicit ReaderScopeAccessible(ReaderScope *scope) : QAccessibleObject(scope), _scope(scope) {}

    bool isValid() const override { return !_scope.isNull(); }
    QWindow *window() const override { return _scope ? _scope->window() : nullptr; }

    // Climbs past items that have no accessible side, so the parent is the nearest ancestor that
    // has one. The climb ends at the window's content item, where the window itself becomes the
    // parent.
    QAccessibleInterface *parent() const override
    {
        if (!_scope)
            return nullptr;
        QQuickWindow *w = _scope->window();
        for (QQuickItem *p = _scope->parentItem(); p; p = p->parentItem()) {
            if (w && p == w->contentItem())
                break;
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(p))
                return iface;
        }
        return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    }

    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QQuickItem *> items = children();
        return index >= 0 && index < items.size()
                   ? QAccessible::queryAccessibleInterface(items.at(index))
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        auto *item = child ? qobject_cast<QQuickItem *>(child->object()) : nullptr;
        return item ? int(children().indexOf(item)) : -1;
    }
    // Takes screen coordinates. The children are tried last to first because, at equal z, a later
    // sibling is painted over an earlier one and should win where they overlap.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QList<QQuickItem *> items = children();
        for (auto it = items.crbegin(); it != items.crend(); ++it) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(*it);
            if (iface && iface->rect().contains(x, y))
                return iface;
        }
        return nullptr;
    }

    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Pane; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !_scope || _scope->shut() || !_scope->isVisible() || !_scope->window() ||
                      !_scope->window()->isVisible();
        return s;
    }
    QRect rect() const override
    {
        if (!_scope || !_scope->window())
            return {};
        // toAlignedRect rounds outward, so no part of the item is cut off: a left edge of 10.4
        // with width 20 becomes left 10, width 21. The window's global origin is then added, as
        // accessible rectangles are in screen coordinates.
        const QRectF scene = _scope->mapRectToScene(_scope->boundingRect());
        return scene.toAlignedRect().translated(_scope->window()->mapToGlobal(QPoint(0, 0)));
    }

private:
    // The nearest accessible items below, in the order Qt Quick offers them.
    static void gather(QQuickItem *item, QList<QQuickItem *> &out)
    {
        const QList<QQuickItem *> items = item->childItems();
        for (QQuickItem *child : items) {
            // An item with an accessible side is taken and not searched further, since what lies
            // inside it is for its own interface to report. Other items are looked through.
            if (QAccessible::queryAccessibleInterface(child))
                out.append(child);
            else
                gather(child, out);
        }
    }
    // Built afresh on each call, so an index holds only until the items or the scope's state
    // change. Shut comes before only: a shut scope has no children even while only is set.
    QList<QQuickItem *> children() const
    {
        QList<QQuickItem *> out;
        if (!_scope || _scope->shut())
            return out;
        if (QQuickItem *only = _scope->only()) {
            if (QAccessible::queryAccessibleInterface(only))
                out.append(only);
            else
                gather(only, out);
            return out;
        }
        gather(_scope, out);
        return out;
    }

    // Turns null when the item is destroyed, which makes isValid() false; the other methods test
    // it before use.
    QPointer<ReaderScope> _scope;
};

// The cast relies on the class name matching. Null lets Qt try its other factories, and an
// interface returned here belongs to Qt's accessibility cache.
QAccessibleInterface *scopeFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("ReaderScope"))
        return new ReaderScopeAccessible(static_cast<ReaderScope *>(object));
    return nullptr;
}

} // namespace

ReaderScope::ReaderScope(QQuickItem *parent) : QQuickItem(parent)
{
    // A function-local static, so the factory is installed once however many scopes are built.
    static const bool installed = [] {
        QAccessible::installFactory(scopeFactory);
        return true;
    }();
    Q_UNUSED(installed)
}

void ReaderScope::componentComplete()
{
    QQuickItem::componentComplete();
    // Qt Quick asks an item for its accessible side only once the item has
    // its Accessible attachment; the items inside then name it as parent.
    const QMetaType attached = QMetaType::fromName("QQuickAccessibleAttached*");
    // The lookup goes by name; without a registered type there is no meta-object and the
    // attachment is skipped. The final true creates the attachment if the item has none yet.
    if (const QMetaObject *meta = attached.metaObject())
        qmlAttachedPropertiesObject(this, qmlAttachedPropertiesFunction(this, meta), true);
}

void ReaderScope::setShut(bool shut)
{
    if (_shut == shut)
        return;
    _shut = shut;
    emit shutChanged();
    // With no accessibility client active, the events would have no listener.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent shown(this, shut ? QAccessible::ObjectHide : QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    announceChildren();
}

// Null lifts the limit. _only is also null once the item it pointed to is destroyed, and the whole
// scope counts again.
void ReaderScope::setOnly(QQuickItem *only)
{
    if (_only == only)
        return;
    _only = only;
    emit onlyChanged();
    if (QAccessible::isActive())
        announceChildren();
}

void ReaderScope::announceChildren()
{
    QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
}
