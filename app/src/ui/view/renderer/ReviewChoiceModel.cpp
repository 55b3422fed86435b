/*
 * Serves a fixed table of review choices to a view as a flat list and tracks which one is
 * selected. The static lookups turn an index into a picture name or a spoken name, and data()
 * answers through them, passing in whether the row is the selected one. setSelected() is the sole
 * writer of the selection and tells the view which rows to redraw. An index outside the table
 * gives an empty string or an empty variant.
 */
#include "view/renderer/ReviewChoiceModel.h"

namespace {

struct Choice
{
    // The suffix is added in picture(), so one entry serves both states.
    const char *picture; // without its _n / _s
    const char *name;
};

// Row order is the index that callers pass to setSelected() and get back from selected().
const Choice CHOICES[ReviewChoiceModel::COUNT] = {
    {"PuBtnDay", "1일 뒤 복습"},
    {"PuBtnWeek", "1주일 뒤 복습"},
    {"PuBtnMonth", "30일 뒤 복습"},
};

bool valid(int index)
{
    return index >= 0 && index < ReviewChoiceModel::COUNT;
}

} // namespace

ReviewChoiceModel::ReviewChoiceModel(QObject *parent) : QAbstractListModel(parent) {}

void ReviewChoiceModel::setSelected(int index)
{
    if (!valid(index))
        index = -1;
    if (index == _selected)
        return;
    // The old row is kept so that both it and the new one are redrawn. Going from 0 to 2 signals
    // rows 0 and 2; going from 0 to 7 stores -1 and signals row 0 alone.
    const int before = _selected;
    _selected = index;
    for (int row : {before, index}) {
        if (valid(row))
            emit dataChanged(this->index(row), this->index(row), {PictureRole, SelectedRole});
    }
}

QString ReviewChoiceModel::picture(int index, bool selected)
{
    if (!valid(index))
        return QString();
    return QLatin1String(CHOICES[index].picture) +
           (selected ? QLatin1String("_s") : QLatin1String("_n"));
}

// The names are Korean text, so they are decoded as UTF-8, while the picture names are plain ASCII
// and go through Latin-1.
QString ReviewChoiceModel::accessibleName(int index)
{
    return valid(index) ? QString::fromUtf8(CHOICES[index].name) : QString();
}

QStringList ReviewChoiceModel::pictureNames()
{
    QStringList names;
    for (int index = 0; index < COUNT; ++index)
        names << picture(index, false) << picture(index, true);
    return names;
}

int ReviewChoiceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : COUNT;
}

QVariant ReviewChoiceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !valid(index.row()))
        return {};
    const int row = index.row();
    switch (role) {
    case PictureRole:
        return picture(row, row == _selected);
    case AccessibleNameRole:
        return accessibleName(row);
    case SelectedRole:
        return row == _selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReviewChoiceModel::roleNames() const
{
    return {{PictureRole, "picture"},
            {AccessibleNameRole, "accessibleName"},
            {SelectedRole, "selected"}};
}
