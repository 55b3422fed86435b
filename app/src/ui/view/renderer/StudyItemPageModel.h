/*
 * Declares a flat list model over card pointers, filled in one go by setCards() and read by a view
 * through roles or by C++ code through cardAt() and count().
 */
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class StudyItemContainer;

// The item pager's pages: one card each, in paging order.
class StudyItemPageModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the item pager")

public:
    enum Roles { CardRole = Qt::UserRole + 1, PageIndexRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setCards(const QList<StudyItemContainer *> &cards);
    // A page outside the list gives null, so callers can probe the neighbours of the first or last
    // page but must check the result.
    StudyItemContainer *cardAt(int page) const { return _cards.value(page, nullptr); }
    int count() const { return int(_cards.size()); }

private:
    // Not owned; the cards must outlive their stay in this list.
    QList<StudyItemContainer *> _cards;
};
