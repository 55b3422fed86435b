#include "view/renderer/AttendanceStampModel.h"

AttendanceStampModel::AttendanceStampModel(const QList<double> &scores, QObject *parent)
    : QAbstractListModel(parent)
{
    for (double score : scores)
        _pictures.append(stampPicture(score));
}

int AttendanceStampModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_pictures.size());
}

QVariant AttendanceStampModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _pictures.size())
        return {};
    switch (role) {
    case PictureRole:
        return _pictures.at(index.row());
    case DayRole:
        return index.row();
    default:
        return {};
    }
}

QHash<int, QByteArray> AttendanceStampModel::roleNames() const
{
    return {{PictureRole, "picture"}, {DayRole, "day"}};
}

QString AttendanceStampModel::stampPicture(double score)
{
    if (score == 1)
        return QStringLiteral("puAttendance1");
    if (score == 0)
        return QStringLiteral("puAttendance2");
    return QString();
}

QStringList AttendanceStampModel::pictureNames()
{
    return {stampPicture(1), stampPicture(0)};
}
