#pragma once

#include "platform/api/AlertService.h"

#include <QList>
#include <QPointer>

// Alerts drawn by the app's overlay: it shows each alertRequested and reports
// the tapped button through answer(). Alerts asked for while one is open wait
// their turn.
class DesktopAlertService : public AlertService
{
    Q_OBJECT
public:
    using AlertService::AlertService;

    void show(const QString &title, const QString &message, const QStringList &buttons,
              bool cancellable, QObject *context, CloseCallback onClose) override;
    void answer(int buttonIndex) override;

    bool isShowing() const { return !_queue.isEmpty(); }

private:
    struct Alert
    {
        QString title;
        QString message;
        QStringList buttons;
        bool cancellable = false;
        bool hasContext = false;
        QPointer<QObject> context;
        CloseCallback onClose;
    };

    void request(const Alert &alert);

    QList<Alert> _queue;
    bool _closing = false;
};
