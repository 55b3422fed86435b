#pragma once

#include "view/renderer/LessonListItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The lesson list's rows: text and background picture of each lesson, updated
// in place as scores arrive and a row is chosen.
class LessonListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the lesson list")

public:
    enum Roles {
        TextRole = Qt::UserRole + 1,
        BackgroundRole,
        TextureRole,
        ScoreRole,
        SpokenNameRole
    };

    explicit LessonListModel(int lessons, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<LessonListItem> &items() const { return _items; }
    void setScore(int lesson, int score);
    // The row drawn as chosen; -1 for none.
    void setSelected(int row);
    int selected() const { return _selected; }

private:
    void rowChanged(int row);

    QList<LessonListItem> _items;
    int _selected = -1;
};
