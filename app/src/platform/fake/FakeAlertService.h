#pragma once

#include "platform/api/AlertService.h"

#include <QList>
#include <QPointer>

// Records every alert; a test answers the oldest open one with answer().
class FakeAlertService : public AlertService
{
    Q_OBJECT
public:
    struct Alert
    {
        QString title;
        QString message;
        QStringList buttons;
        bool cancellable = false;
        bool hasContext = false;
        QPointer<QObject> context;
        CloseCallback onClose;
        bool answered = false;
    };

    using AlertService::AlertService;

    void show(const QString &title, const QString &message, const QStringList &buttons,
              bool cancellable, QObject *context, CloseCallback onClose) override
    {
        alerts.append(Alert{title, message, buttons, cancellable, context != nullptr, context,
                            std::move(onClose), false});
        emit alertRequested(title, message, buttons, cancellable);
    }

    // Runs the oldest open alert's callback with buttonIndex (no range check,
    // so a test can pass anything); false when no alert is open.
    void answer(int buttonIndex) override
    {
        for (Alert &alert : alerts) {
            if (alert.answered)
                continue;
            alert.answered = true;
            emit alertClosed();
            if (alert.onClose && (!alert.hasContext || alert.context))
                alert.onClose(buttonIndex);
            return;
        }
    }

    int openCount() const
    {
        int open = 0;
        for (const Alert &alert : alerts)
            open += alert.answered ? 0 : 1;
        return open;
    }

    QList<Alert> alerts;
};
