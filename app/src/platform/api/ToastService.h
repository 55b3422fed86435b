#pragma once

#include <QObject>
#include <QString>

// Short messages that disappear by themselves.
class ToastService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ToastService() override = default;

    Q_INVOKABLE virtual void show(const QString &text) = 0;
    // Takes back a toast whose reason has gone (shown or still waiting).
    // Native backends cancel their own toast.
    virtual void withdraw(const QString &text) { emit toastWithdrawn(text); }

signals:
    // Backends that draw the toast in the app ask the UI to draw it; native
    // backends never emit it.
    void toastRequested(const QString &text);
    void toastWithdrawn(const QString &text);
};
