#pragma once

#include <QAccessible>
#include <QList>
#include <QRectF>
#include <QString>

class QQuickItem;
class QQuickWindow;

// What the screen audit and the screen-reader audit both read of a window:
// which roles a learner acts on, what is shown, and where items lie.
namespace AuditItems {

// Roles a learner can act on.
bool isInteractive(QAccessible::Role role);

// A Korean name has at least one Hangul syllable.
bool hasHangul(const QString &text);

// An element that a reader would offer as showing in the window.
bool onShow(QAccessibleInterface *iface, QQuickWindow *window);

// A short path of object names and the QML type, for a failure message.
QString describe(const QQuickItem *item);

// Children in the order they are drawn: by z, then as declared.
QList<QQuickItem *> paintOrder(QQuickItem *item);

// The visible items under item, as drawn, back to front.
void walk(QQuickItem *item, QList<QQuickItem *> &out);

// Every visible item of the window, as drawn.
QList<QQuickItem *> itemsOnShow(QQuickWindow *window);

// The item's rectangle in the scene.
QRectF sceneRect(const QQuickItem *item);

} // namespace AuditItems
