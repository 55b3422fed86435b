/*
 * Queues alerts and shows them one at a time. The first in the queue is the open one: show()
 * requests it if nothing else is open, and answer() removes it, runs its callback and requests the
 * next.
 */
#include "platform/desktop/DesktopAlertService.h"

#include "platform/api/PlatformLog.h"

void DesktopAlertService::show(const QString &title, const QString &message,
                               const QStringList &buttons, bool cancellable, QObject *context,
                               CloseCallback onClose)
{
    Alert alert{title,   message,           buttons, cancellable, context != nullptr,
                context, std::move(onClose)};
    // An alert without buttons that cannot be dismissed would never close.
    if (alert.buttons.isEmpty() && !alert.cancellable)
        alert.buttons << QStringLiteral("확인");
    _queue.append(alert);
    if (_queue.size() == 1 && !_closing)
        request(_queue.first());
}

void DesktopAlertService::answer(int buttonIndex)
{
    if (_queue.isEmpty()) {
        qCWarning(lcPlatform) << "alert answer" << buttonIndex << "with no alert open";
        return;
    }
    const Alert &open = _queue.first();
    // An index counts from 0, so two buttons accept 0 and 1; a bad answer leaves the alert open.
    const bool valid = (buttonIndex >= 0 && buttonIndex < open.buttons.size()) ||
                       (buttonIndex == CANCELLED && open.cancellable);
    if (!valid) {
        qCWarning(lcPlatform) << "alert answer" << buttonIndex << "ignored";
        return;
    }
    // Taken out as a copy, because the reference above no longer holds once the queue changes.
    const Alert closed = _queue.takeFirst();
    // An alert that the callback shows waits until the callback is done.
    _closing = true;
    emit alertClosed();
    // A null pointer alone cannot tell a destroyed context from one never given, so hasContext
    // decides: only a destroyed context suppresses the callback.
    if (closed.onClose && (!closed.hasContext || closed.context))
        closed.onClose(buttonIndex);
    _closing = false;
    if (!_queue.isEmpty())
        request(_queue.first());
}

void DesktopAlertService::request(const Alert &alert)
{
    emit alertRequested(alert.title, alert.message, alert.buttons, alert.cancellable);
}
