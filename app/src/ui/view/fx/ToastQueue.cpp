/*
 * Shows toasts one after another: push() fills the queue, and next() moves its head into _current
 * and starts the timer, whose timeout calls next() again. An empty _current means that nothing is
 * showing.
 */
#include "view/fx/ToastQueue.h"

#include "platform/api/Platform.h"

#include <QQmlEngine>

ToastQueue::ToastQueue(QObject *parent) : QObject(parent)
{
    _timer.setSingleShot(true);
    _timer.setInterval(SHOW_MS);
    connect(&_timer, &QTimer::timeout, this, &ToastQueue::next);
}

ToastQueue *ToastQueue::instance()
{
    static ToastQueue *queue = new ToastQueue;
    return queue;
}

ToastQueue *ToastQueue::create(QQmlEngine *, QJSEngine *)
{
    ToastQueue *queue = instance();
    QQmlEngine::setObjectOwnership(queue, QQmlEngine::CppOwnership);
    return queue;
}

void ToastQueue::attach()
{
    if (_attached == Platform::toast())
        return;
    _attached = Platform::toast();
    _queue.clear();
    _current.clear();
    connect(Platform::toast(), &ToastService::toastRequested, this, &ToastQueue::push);
    connect(Platform::toast(), &ToastService::toastWithdrawn, this, &ToastQueue::withdraw);
}

void ToastQueue::push(const QString &text)
{
    if (text.isEmpty())
        return;
    _queue.append(text);
    if (_current.isEmpty())
        next();
}

void ToastQueue::withdraw(const QString &text)
{
    // Queued copies go first, so next() cannot bring the same text straight back.
    _queue.removeAll(text);
    if (_current == text) {
        // next() starts the timer only for a new text, so the old run must be ended here in case
        // the queue is empty.
        _timer.stop();
        next();
    }
}

void ToastQueue::next()
{
    _current = _queue.isEmpty() ? QString() : _queue.takeFirst();
    if (!_current.isEmpty())
        _timer.start();
    emit changed();
}
