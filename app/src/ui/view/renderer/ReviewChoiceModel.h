#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The review chooser's buttons: one day, one week, thirty days, with the
// picture each shows (normal or selected) and its spoken name. At most one is
// selected.
class ReviewChoiceModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the review-time chooser")

public:
    static constexpr int COUNT = 3;

    enum Roles { PictureRole = Qt::UserRole + 1, AccessibleNameRole, SelectedRole };

    explicit ReviewChoiceModel(QObject *parent = nullptr);

    // -1 when none is.
    int selected() const { return _selected; }
    // Any index outside the choices clears the selection.
    void setSelected(int index);

    static QString picture(int index, bool selected);
    static QString accessibleName(int index);
    // Every picture the buttons can show.
    static QStringList pictureNames();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    int _selected = -1;
};
