#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The attendance card's stamps: one row a day before today, oldest first, with
// its stamp picture (empty for a day of the first week that was not attended).
class AttendanceStampModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the attendance card")

public:
    enum Roles { PictureRole = Qt::UserRole + 1, DayRole };

    AttendanceStampModel(const QList<double> &scores, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The stamp of a day's score: attended, missed in the first week, or none.
    static QString stampPicture(double score);
    static QStringList pictureNames();

private:
    QList<QString> _pictures;
};
