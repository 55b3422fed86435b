#pragma once

#include <QList>
#include <QStringList>

class QAccessibleInterface;
class QQuickItem;
class QQuickWindow;

// What a screen reader meets beyond names and roles: the texts on show, what
// lies under a pop-up, the lists' rows and the keyboard's reach. Like
// ScreenAudit, each rule walks whatever screen is up.
namespace ReaderAudit {

// Every element of the accessible tree, in tree order (shut layers left out).
QList<QAccessibleInterface *> treeElements(QQuickWindow *window);
// The element on show whose item or one around it has that object name.
QAccessibleInterface *elementOf(QQuickWindow *window, const QString &objectName);

// Every text drawn in front is offered: as an element of its own named as
// shown, or inside a control whose name says it.
QStringList unreadTexts(QQuickWindow *window);
// Under an open pop-up, dialog or page (a full-window touch blocker), no
// interactive element beneath is offered as showing.
QStringList offeredBeneath(QQuickWindow *window);
// A list offers every row its view holds, not only the ones in view.
QStringList listProblems(QQuickWindow *window);
// Every interactive element in front lies on the Tab chain.
QStringList unreachableByTab(QQuickWindow *window);

// Runs the element's default action (its first: Toggle, Press) as the
// desktop's bridge does.
bool doDefaultAction(QAccessibleInterface *element);

} // namespace ReaderAudit
