#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What every screen's controller shares: it asks to move on by sending the id
// of the wanted screen, or the completion signal, and is disposed when replaced.
class BaseScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ScreenBackend)

public:
    using QObject::QObject;

    // Called by the navigator when the screen is shown.
    Q_INVOKABLE virtual void initialize() {}
    // The phone's back key (Escape on the desktop).
    Q_INVOKABLE virtual void backKey() {}
    // Called when the screen is replaced; stops whatever is still running.
    Q_INVOKABLE virtual void dispose() {}

signals:
    // A screen id of the navigator, or its completion signal.
    void navigate(const QString &signal);
};
