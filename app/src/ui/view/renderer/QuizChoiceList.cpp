/*
 * Keeps the choices and the chosen row for the view. A tap only emits picked(); the mark moves
 * when setSelected() is called, and setChoices() clears it for the next question.
 */
#include "view/renderer/QuizChoiceList.h"

void QuizChoiceList::setChoices(const QStringList &choices)
{
    const int oldCount = int(_choices.size());
    const int newCount = int(choices.size());
    // Cleared before the row signals, so a view reading during them finds no row selected.
    _selected = -1;
    if (newCount > oldCount) {
        beginInsertRows(QModelIndex(), oldCount, newCount - 1);
        _choices = choices;
        endInsertRows();
    } else if (newCount < oldCount) {
        // Only the surplus at the end is removed: from 5 choices to 3, rows 3 and 4 go, and rows 0
        // to 2 are reported below as changed.
        beginRemoveRows(QModelIndex(), newCount, oldCount - 1);
        _choices = choices;
        endRemoveRows();
    } else {
        _choices = choices;
    }
    const int kept = qMin(oldCount, newCount);
    // The number picture depends on the row alone, so kept rows need only these two roles
    // refreshed.
    if (kept > 0)
        emit dataChanged(index(0), index(kept - 1), {TextRole, SelectedRole});
}

void QuizChoiceList::setSelected(int row)
{
    if (row < -1 || row >= _choices.size() || row == _selected)
        return;
    const int old = _selected;
    _selected = row;
    // The old row is told only if there was one, since -1 has no valid index.
    if (old >= 0)
        emit dataChanged(index(old), index(old), {SelectedRole});
    if (row >= 0)
        emit dataChanged(index(row), index(row), {SelectedRole});
}

QString QuizChoiceList::numberPicture(int row)
{
    return QStringLiteral("list_num_%1").arg(row + 1);
}

int QuizChoiceList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_choices.size());
}

QVariant QuizChoiceList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _choices.size())
        return {};
    switch (role) {
    case NumberPictureRole:
        return numberPicture(index.row());
    case TextRole:
        return _choices.at(index.row());
    case SelectedRole:
        return index.row() == _selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> QuizChoiceList::roleNames() const
{
    return {
        {NumberPictureRole, "numberPicture"}, {TextRole, "choiceText"}, {SelectedRole, "selected"}};
}
