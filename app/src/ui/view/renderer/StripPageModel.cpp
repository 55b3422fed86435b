/*
 * Splits a flat list of set buttons into pages, each a SetButtonModel that is itself handed to the
 * view as a row's data. setItems() drops surplus pages, refills the ones that stay, then adds new
 * ones. A refilled page reports its changes through its own model, so its row here needs no
 * signal.
 */
#include "view/renderer/StripPageModel.h"

#include "view/renderer/SetButtonModel.h"

StripPageModel::StripPageModel(int setsPerPage, QObject *parent)
    : QAbstractListModel(parent), _setsPerPage(setsPerPage)
{}

int StripPageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_pages.size());
}

QVariant StripPageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _pages.size())
        return {};
    switch (role) {
    case SetsRole:
        return QVariant::fromValue(_pages.at(index.row()));
    case PageIndexRole:
        return index.row();
    default:
        return {};
    }
}

QHash<int, QByteArray> StripPageModel::roleNames() const
{
    return {{SetsRole, "sets"}, {PageIndexRole, "pageIndex"}};
}

void StripPageModel::setItems(const QList<SetItem *> &items)
{
    // Only full pages count: 16 buttons at 8 a page make 2 pages. The page size must not be zero.
    const int count = int(items.size()) / _setsPerPage;
    if (count < _pages.size()) {
        // Going from 5 pages to 3 removes rows 3 to 4. The pages are owned here and deleted from
        // the end, so the earlier rows keep their models.
        beginRemoveRows({}, count, int(_pages.size()) - 1);
        while (_pages.size() > count)
            delete _pages.takeLast();
        endRemoveRows();
    }
    for (int p = 0; p < _pages.size(); ++p)
        _pages.at(p)->setItems(items.mid(p * _setsPerPage, _setsPerPage));
    if (count > _pages.size()) {
        beginInsertRows({}, int(_pages.size()), count - 1);
        while (_pages.size() < count) {
            auto *page = new SetButtonModel(this);
            // The page count before the append is the new page's number, so it gives the offset of
            // its first button.
            page->setItems(items.mid(_pages.size() * _setsPerPage, _setsPerPage));
            _pages.append(page);
        }
        endInsertRows();
    }
}
