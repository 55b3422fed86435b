/*
 * Copies the alert service's requests into properties for the view and passes the tapped button's
 * index back to the service. The alert stays marked as showing until the service itself reports it
 * closed.
 */
#include "view/fx/AlertPresenter.h"

#include "platform/api/Platform.h"

#include <QQmlEngine>

AlertPresenter::AlertPresenter(QObject *parent) : QObject(parent) {}

AlertPresenter *AlertPresenter::instance()
{
    static AlertPresenter *presenter = new AlertPresenter;
    return presenter;
}

AlertPresenter *AlertPresenter::create(QQmlEngine *, QJSEngine *)
{
    AlertPresenter *presenter = instance();
    // The same object serves C++ callers, so the QML engine must not delete it.
    QQmlEngine::setObjectOwnership(presenter, QQmlEngine::CppOwnership);
    return presenter;
}

void AlertPresenter::attach()
{
    // Attaching twice to one service would connect the handlers twice and emit changed twice for
    // each alert.
    if (_attached == Platform::alert())
        return;
    AlertService *service = Platform::alert();
    _attached = service;
    _showing = false;
    connect(service, &AlertService::alertRequested, this,
            [this](const QString &title, const QString &message, const QStringList &buttons, bool) {
                _title = title;
                _message = message;
                _buttons = buttons;
                _showing = true;
                emit changed();
            });
    connect(service, &AlertService::alertClosed, this, [this] {
        _showing = false;
        emit changed();
    });
}

void AlertPresenter::answer(int index)
{
    if (!_showing)
        return;
    Platform::alert()->answer(index);
}
