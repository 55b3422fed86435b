/*
 * Reduces Qt's application states to foreground or background and signals only the changes between
 * the two.
 */
#include "platform/desktop/DesktopAppStateService.h"

#include "platform/api/PlatformLog.h"

#include <QGuiApplication>

DesktopAppStateService::DesktopAppStateService(QObject *parent) : AppStateService(parent)
{
    // Without a GUI application there is no window to leave: always foreground.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The starting state is read without a signal; applyState() reports later changes.
        _foreground = QGuiApplication::applicationState() == Qt::ApplicationActive;
        connect(app, &QGuiApplication::applicationStateChanged, this,
                &DesktopAppStateService::applyState);
    }
}

void DesktopAppStateService::applyState(Qt::ApplicationState state)
{
    const bool foreground = state == Qt::ApplicationActive;
    // Going from inactive to hidden is background both times, so nothing is emitted.
    if (foreground == _foreground)
        return;
    // Stored before the signal, so that a slot asking isForeground() gets the new answer.
    _foreground = foreground;
    qCDebug(lcPlatform) << "app state:" << state;
    if (foreground)
        emit enteredForeground();
    else
        emit enteredBackground();
}
