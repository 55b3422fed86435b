#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class SetButtonModel;
class SetItem;

// The study room's strip: one row a page of set buttons. Pages keep their
// place when the month is redrawn; only pages beyond the new count go.
class StripPageModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the study room")

public:
    enum Roles { SetsRole = Qt::UserRole + 1, PageIndexRole };

    StripPageModel(int setsPerPage, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The buttons in strip order, setsPerPage to a page.
    void setItems(const QList<SetItem *> &items);

private:
    int _setsPerPage;
    QList<SetButtonModel *> _pages;
};
