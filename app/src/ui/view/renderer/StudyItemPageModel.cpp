/*
 * Lists the pager's cards as rows, each giving its card pointer and its position. The cards are
 * borrowed: replacing the list drops the pointers without deleting anything.
 */
#include "view/renderer/StudyItemPageModel.h"

#include "view/container/StudyItemContainer.h"

int StudyItemPageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_cards.size());
}

QVariant StudyItemPageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _cards.size())
        return {};
    switch (role) {
    case CardRole:
        return QVariant::fromValue(_cards.at(index.row()));
    case PageIndexRole:
        return index.row();
    default:
        return {};
    }
}

QHash<int, QByteArray> StudyItemPageModel::roleNames() const
{
    return {{CardRole, "card"}, {PageIndexRole, "pageIndex"}};
}

void StudyItemPageModel::setCards(const QList<StudyItemContainer *> &cards)
{
    // All old rows go before any new one comes, so the view rebuilds its pages even for a card
    // present in both lists. Empty lists are skipped because a row range from 0 to -1 is not
    // valid.
    if (!_cards.isEmpty()) {
        beginRemoveRows({}, 0, int(_cards.size()) - 1);
        _cards.clear();
        endRemoveRows();
    }
    if (cards.isEmpty())
        return;
    beginInsertRows({}, 0, int(cards.size()) - 1);
    _cards = cards;
    endInsertRows();
}
