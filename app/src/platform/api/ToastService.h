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

signals:
    // Backends that draw the toast in the app ask the UI to draw it; native
    // backends never emit it.
    void toastRequested(const QString &text);
};
