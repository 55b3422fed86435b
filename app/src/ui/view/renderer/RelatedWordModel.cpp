/*
 * Serves a card's words as rows and turns a button press on a row into the pressed() signal with
 * its word.
 */
#include "view/renderer/RelatedWordModel.h"

int RelatedWordModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_words.size());
}

QVariant RelatedWordModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _words.size())
        return {};
    switch (role) {
    case WordRole:
        return _words.at(index.row());
    case HasLabelRole:
        // An empty word still keeps its row; this role tells the view that it has no label.
        return !_words.at(index.row()).isEmpty();
    default:
        return {};
    }
}

QHash<int, QByteArray> RelatedWordModel::roleNames() const
{
    return {{WordRole, "word"}, {HasLabelRole, "hasLabel"}};
}

void RelatedWordModel::setWords(const QStringList &words)
{
    // Filled once a card; an earlier list goes as a whole.
    if (!_words.isEmpty()) {
        beginRemoveRows({}, 0, int(_words.size()) - 1);
        _words.clear();
        endRemoveRows();
    }
    // An empty list would give the row range 0 to -1, which beginInsertRows() does not accept.
    if (words.isEmpty())
        return;
    beginInsertRows({}, 0, int(words.size()) - 1);
    _words = words;
    endInsertRows();
}

void RelatedWordModel::press(int index)
{
    // An index outside the list is ignored, so no signal is sent.
    if (index >= 0 && index < _words.size())
        emit pressed(_words.at(index));
}
