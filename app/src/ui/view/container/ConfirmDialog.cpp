/*
 * Shows a question and runs the callback of the button pressed, if one was set. Both buttons end
 * in finish(), which lets only the first press through, announces closed and takes the dialog off
 * the pop-up layer.
 */
#include "view/container/ConfirmDialog.h"

#include "view/container/PopUpManager.h"

ConfirmDialog::ConfirmDialog(const QString &title, const QString &content, int height,
                             const QString &labelYes, bool hasNo, QObject *parent)
    : QObject(parent)
    , _title(title)
    , _content(content)
    , _height(height)
    , _labelYes(labelYes)
    , _hasNo(hasNo)
{}

void ConfirmDialog::setNoCallback(std::function<void()> fn)
{
    // Without a no button the no callback can never run.
    if (_hasNo)
        _noCallback = std::move(fn);
}

void ConfirmDialog::show()
{
    PopUpManager::instance()->addPopUp(
        this, QUrl(QStringLiteral("qrc:/Vembrik/qml/container/ConfirmDialog.qml")));
}

void ConfirmDialog::pressYes()
{
    finish(_yesCallback);
}

void ConfirmDialog::pressNo()
{
    if (_hasNo)
        finish(_noCallback);
}

// The callback is taken by value, so the copy survives the clearing of both members.
void ConfirmDialog::finish(std::function<void()> callback)
{
    if (_finished)
        return;
    _finished = true;
    // Cleared before the callback runs, so a second press runs nothing.
    _yesCallback = nullptr;
    _noCallback = nullptr;
    if (callback)
        callback();
    emit closed();
    PopUpManager *layer = PopUpManager::instance();
    // The callback or a closed() handler may already have taken the dialog off the layer, for
    // instance through removeAll().
    if (layer->isOpen(this))
        layer->removePopUp(this);
}
