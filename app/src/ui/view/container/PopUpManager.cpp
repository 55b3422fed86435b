/*
 * Keeps the open pop-ups as rows of a list model, the last row being the top one. addPopUp()
 * appends a row; removePopUp() and removeAll() take rows out and tell the views through the
 * model's begin and end calls. The layer also disposes of what it removes: it calls deleteLater(),
 * so a pop-up may remove itself from within its own method.
 */
#include "view/container/PopUpManager.h"

#include <QQmlEngine>

PopUpManager::PopUpManager(QObject *parent) : QAbstractListModel(parent) {}

PopUpManager *PopUpManager::instance()
{
    static PopUpManager *layer = new PopUpManager;
    return layer;
}

PopUpManager *PopUpManager::create(QQmlEngine *, QJSEngine *)
{
    PopUpManager *layer = instance();
    // Without this the QML engine would own the singleton and delete it on shutdown, while
    // instance() would go on returning the pointer.
    QQmlEngine::setObjectOwnership(layer, QQmlEngine::CppOwnership);
    return layer;
}

void PopUpManager::addPopUp(QObject *popUp, const QUrl &view, Placement placement, bool modal)
{
    // An object has at most one row, so adding an open pop-up again changes neither its place nor
    // its view.
    if (!popUp || isOpen(popUp))
        return;
    Entry entry;
    entry.popUp = popUp;
    entry.view = view;
    entry.modal = modal;
    entry.placement = placement;
    const int row = int(_entries.size());
    // The new row's number is the size before the append, and views must hear of it before the
    // list changes.
    beginInsertRows(QModelIndex(), row, row);
    _entries.append(entry);
    endInsertRows();
    emit countChanged();
}

void PopUpManager::removePopUp(QObject *popUp)
{
    for (int i = 0; i < _entries.size(); ++i) {
        if (_entries.at(i).popUp != popUp)
            continue;
        beginRemoveRows(QModelIndex(), i, i);
        _entries.removeAt(i);
        endRemoveRows();
        emit countChanged();
        // Sent before deletion is scheduled, so handlers still receive a live object.
        emit popUpRemoved(popUp);
        if (popUp)
            popUp->deleteLater();
        return;
    }
}

void PopUpManager::removeAll()
{
    if (_entries.isEmpty())
        return;
    // The signals below go out from a copy: a handler that opens a new pop-up adds it to the
    // emptied list, and this loop leaves it alone.
    const QList<Entry> removed = _entries;
    beginResetModel();
    _entries.clear();
    endResetModel();
    emit countChanged();
    for (const Entry &e : removed) {
        // Null when the pop-up was destroyed elsewhere while its row remained.
        if (e.popUp) {
            emit popUpRemoved(e.popUp);
            e.popUp->deleteLater();
        }
    }
}

bool PopUpManager::isOpen(const QObject *popUp) const
{
    for (const Entry &e : _entries) {
        if (e.popUp == popUp)
            return true;
    }
    return false;
}

QObject *PopUpManager::top() const
{
    return _entries.isEmpty() ? nullptr : _entries.last().popUp.data();
}

int PopUpManager::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent has none to report.
    return parent.isValid() ? 0 : int(_entries.size());
}

QVariant PopUpManager::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _entries.size())
        return {};
    const Entry &e = _entries.at(index.row());
    switch (role) {
    case PopUpRole:
        return QVariant::fromValue(e.popUp.data());
    case ViewRole:
        return e.view;
    case ModalRole:
        return e.modal;
    case PlacementRole:
        return int(e.placement);
    default:
        return {};
    }
}

QHash<int, QByteArray> PopUpManager::roleNames() const
{
    return {{PopUpRole, "popUp"},
            {ViewRole, "view"},
            {ModalRole, "modal"},
            {PlacementRole, "placement"}};
}
