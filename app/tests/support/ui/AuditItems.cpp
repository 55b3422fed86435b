/*
 * Reads a window for the audits: which accessible roles can be acted on, and which items are
 * drawn, in what order and where. walk() goes down through paintOrder() and lists a parent before
 * its descendants, so a position in the list from itemsOnShow() can be compared to tell what lies
 * in front.
 */
#include "AuditItems.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

#include <algorithm>

namespace AuditItems {

bool isInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Link:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::ComboBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

bool hasHangul(const QString &text)
{
    // The range is the precomposed syllables, so a lone jamo does not count.
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
}

bool onShow(QAccessibleInterface *iface, QQuickWindow *window)
{
    // Accessible rectangles are in screen coordinates, so the window's is mapped there too.
    // Partial overlap is enough.
    const QRect onScreen(window->mapToGlobal(QPoint(0, 0)), window->size());
    return iface->isValid() && !iface->state().invisible && iface->rect().intersects(onScreen);
}

QString describe(const QQuickItem *item)
{
    QStringList parts;
    // Climbs until three names are found, skipping unnamed items. A class name like
    // TapArea_QMLTYPE_12 is cut to TapArea, giving "page > list > row [TapArea]".
    for (const QQuickItem *it = item; it; it = it->parentItem()) {
        if (!it->objectName().isEmpty())
            parts.prepend(it->objectName());
        if (parts.size() >= 3)
            break;
    }
    QString type = QString::fromLatin1(item->metaObject()->className());
    type.remove(QRegularExpression(QStringLiteral("_QML(TYPE)?_[0-9]+$")));
    return parts.join(QStringLiteral(" > ")) + QStringLiteral(" [") + type + QStringLiteral("]");
}

// Children in the order they are drawn: by z, then as declared.
QList<QQuickItem *> paintOrder(QQuickItem *item)
{
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    return children;
}

void walk(QQuickItem *item, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : paintOrder(item)) {
        // A hidden or fully transparent item takes its subtree with it.
        if (!child->isVisible() || child->opacity() <= 0)
            continue;
        out.append(child);
        walk(child, out);
    }
}

QList<QQuickItem *> itemsOnShow(QQuickWindow *window)
{
    QList<QQuickItem *> items;
    walk(window->contentItem(), items);
    return items;
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace AuditItems
