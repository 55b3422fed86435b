#pragma once

#include "appdata/StudyListItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The rows of the study list as the view shows them: added one by one as they
// load, redrawn in place when the mode, the selection or the studied marks
// change.
class StudyListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the study list screen")

public:
    enum Roles {
        TitleRole = Qt::UserRole + 1,
        PronRole,
        TransRole,
        BackgroundRole,
        SelectedRole,
        CompleteRole,
        IdxWordRole
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void clear();
    void append(const StudyListItem &item);
    void setSelectionMode(bool selection);
    // Marks one row; false when the position is outside the list.
    bool setSelected(int position, bool selected);
    void clearSelection();
    // Every row shows as not studied (or as studied).
    void setAllComplete(bool complete);

    bool selectionMode() const { return _selection; }
    bool isSelected(int position) const { return _selected.value(position, false); }
    const QList<StudyListItem> &items() const { return _items; }

private:
    void redrawAll(const QList<int> &roles);

    QList<StudyListItem> _items;
    QList<bool> _selected;
    bool _selection = false;
};
