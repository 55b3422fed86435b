/*
 * Exposes a list of set buttons to a view and turns each button's own signals into row changes.
 * data() reads straight from the button at the row, so nothing about it is cached here. setItems()
 * swaps the list and moves the signal connections from the old buttons to the new ones; from then
 * on itemChanged() reports a button's change.
 */
#include "view/renderer/SetButtonModel.h"

#include "view/renderer/SetItem.h"

SetButtonModel::SetButtonModel(QObject *parent) : QAbstractListModel(parent) {}

int SetButtonModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_items.size());
}

QVariant SetButtonModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _items.size())
        return {};
    SetItem *item = _items.at(index.row());
    switch (role) {
    case ItemRole:
        return QVariant::fromValue(item);
    case PictureRole:
        return item->picture();
    case TitleRole:
        return item->title();
    case StatusTextRole:
        return item->statusText();
    case GlowRole:
        return item->glow();
    case PlaceholderRole:
        return item->placeholder();
    default:
        return {};
    }
}

QHash<int, QByteArray> SetButtonModel::roleNames() const
{
    return {{ItemRole, "item"},   {PictureRole, "picture"},
            {TitleRole, "title"}, {StatusTextRole, "statusText"},
            {GlowRole, "glow"},   {PlaceholderRole, "placeholder"}};
}

void SetButtonModel::setItems(const QList<SetItem *> &items)
{
    if (items == _items)
        return;
    // Every connection from an old button to this model goes, lambdas included since this is their
    // context object. Without it a button kept in the new list would be connected twice and report
    // each change twice.
    for (SetItem *item : std::as_const(_items))
        disconnect(item, nullptr, this, nullptr);
    // Same length: the rows stay and show other buttons.
    if (items.size() == _items.size()) {
        _items = items;
        // The lists differ but are equally long, so there is at least one row and both indexes are
        // valid.
        emit dataChanged(index(0), index(int(_items.size()) - 1));
    } else {
        beginResetModel();
        _items = items;
        endResetModel();
    }
    for (SetItem *item : std::as_const(_items)) {
        connect(item, &SetItem::statusChanged, this, [this, item] { itemChanged(item); });
        connect(item, &SetItem::glowChanged, this, [this, item] { itemChanged(item); });
    }
}

void SetButtonModel::itemChanged(SetItem *item)
{
    // The row is looked up when the signal arrives. No roles are named, so the view rereads all of
    // them for that row.
    const int row = int(_items.indexOf(item));
    if (row >= 0)
        emit dataChanged(index(row), index(row));
}
