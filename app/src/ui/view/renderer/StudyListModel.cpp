/*
 * Keeps study list rows and their selection marks in two parallel lists and announces each change
 * with the roles it affects. clear() and append() change both lists together, which data() relies
 * on when it reads the same row from each. Background pictures and pronunciation labels are worked
 * out by StudyListRenderer on each read, so a change of mode or state needs only a signal, not a
 * stored picture.
 */
#include "view/renderer/StudyListModel.h"

#include "view/renderer/StudyListRenderer.h"

int StudyListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_items.size());
}

QVariant StudyListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _items.size())
        return {};
    const int row = index.row();
    const StudyListItem &item = _items.at(row);
    switch (role) {
    case TitleRole:
        return item.title;
    case PronRole:
        return StudyListRenderer::pronLabel(item.pron);
    case TransRole:
        return item.trans;
    case BackgroundRole:
        // Depends on the mode, the row's parity, the studied mark and the selection, so every
        // method that changes one of these for existing rows also announces BackgroundRole.
        return StudyListRenderer::background(_selection, row, item.isComplete, _selected.at(row));
    case SelectedRole:
        return _selected.at(row);
    case CompleteRole:
        return item.isComplete;
    case IdxWordRole:
        return item.idxWord;
    default:
        return {};
    }
}

QHash<int, QByteArray> StudyListModel::roleNames() const
{
    return {{TitleRole, "title"},           {PronRole, "pron"},         {TransRole, "trans"},
            {BackgroundRole, "background"}, {SelectedRole, "selected"}, {CompleteRole, "complete"},
            {IdxWordRole, "idxWord"}};
}

void StudyListModel::clear()
{
    if (_items.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(_items.size()) - 1);
    _items.clear();
    _selected.clear();
    endRemoveRows();
}

void StudyListModel::append(const StudyListItem &item)
{
    const int row = int(_items.size());
    beginInsertRows(QModelIndex(), row, row);
    _items.append(item);
    // A new row starts unselected, and its mark must be added before endInsertRows(), when the
    // view may start reading it.
    _selected.append(false);
    endInsertRows();
}

// Only the mode changes; the marks stay as they are, so a caller that wants them gone also calls
// clearSelection().
void StudyListModel::setSelectionMode(bool selection)
{
    if (_selection == selection)
        return;
    _selection = selection;
    redrawAll({BackgroundRole});
}

bool StudyListModel::setSelected(int position, bool selected)
{
    if (position < 0 || position >= _items.size())
        return false;
    if (_selected.at(position) != selected) {
        _selected[position] = selected;
        const QModelIndex at = index(position);
        emit dataChanged(at, at, {SelectedRole, BackgroundRole});
    }
    // True means the position exists, even if the mark already had that value and nothing was
    // signalled.
    return true;
}

void StudyListModel::clearSelection()
{
    // Going through setSelected() signals just the rows that were marked.
    for (int i = 0; i < _selected.size(); ++i)
        setSelected(i, false);
}

void StudyListModel::setAllComplete(bool complete)
{
    for (StudyListItem &item : _items)
        item.isComplete = complete;
    redrawAll({CompleteRole, BackgroundRole});
}

void StudyListModel::redrawAll(const QList<int> &roles)
{
    // An empty list has no valid first or last index to announce.
    if (!_items.isEmpty())
        emit dataChanged(index(0), index(int(_items.size()) - 1), roles);
}
