#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// A modal alert with a title, a message and one or more buttons.
class AlertService : public QObject
{
    Q_OBJECT
public:
    // Button index passed to onClose when a cancellable alert is dismissed.
    static constexpr int CANCELLED = -1;
    using CloseCallback = std::function<void(int buttonIndex)>;

    using QObject::QObject;
    ~AlertService() override = default;

    // onClose runs once, with the index of the pressed button or CANCELLED. It
    // is dropped if context is destroyed first; a null context never is.
    virtual void show(const QString &title, const QString &message, const QStringList &buttons,
                      bool cancellable, QObject *context, CloseCallback onClose) = 0;

    // For alerts drawn by the app: the UI reports the tapped button, or
    // CANCELLED for a dismissal. Native backends ignore it.
    Q_INVOKABLE virtual void answer(int buttonIndex) { Q_UNUSED(buttonIndex); }

signals:
    // Emitted by backends that draw the alert in the app, one alert at a time.
    void alertRequested(const QString &title, const QString &message, const QStringList &buttons,
                        bool cancellable);
    // The alert last requested has been answered and must disappear.
    void alertClosed();
};
