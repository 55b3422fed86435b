#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class SetItem;

// The set buttons of one strip page. Rows are the page's buttons, which keep
// their place; a button's change shows as a change of its row.
class SetButtonModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the study room's strip")

public:
    enum Roles {
        ItemRole = Qt::UserRole + 1,
        PictureRole,
        TitleRole,
        StatusTextRole,
        GlowRole,
        PlaceholderRole
    };

    explicit SetButtonModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setItems(const QList<SetItem *> &items);
    const QList<SetItem *> &items() const { return _items; }

private:
    void itemChanged(SetItem *item);

    QList<SetItem *> _items;
};
