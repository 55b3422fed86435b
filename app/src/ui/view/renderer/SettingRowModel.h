#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The rows of the settings menu, top to bottom: label, icon, and either an
// arrow (the row opens something) or a switch showing a stored flag.
class SettingRowModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings screen")

public:
    enum Row {
        TutorRow,
        AlarmRow,
        BackgroundPlayRow,
        WakeScreenRow,
        FeedbackRow,
        RatingRow,
        RemoveCacheRow,
        ROW_COUNT
    };
    Q_ENUM(Row)

    enum Roles {
        LabelRole = Qt::UserRole + 1,
        IconRole,  // picture name
        ArrowRole, // picture name of the arrow, shown on rows without a switch
        HasSwitchRole,
        CheckedRole,
        SwitchTextRole, // "ON" / "OFF"
    };

    static inline const QString ARROW_PICTURE = QStringLiteral("StIconArrow");
    static inline const QString ON_TEXT = QStringLiteral("ON");
    static inline const QString OFF_TEXT = QStringLiteral("OFF");

    explicit SettingRowModel(QObject *parent = nullptr);

    static QString label(int row);
    static QString icon(int row);
    static bool hasSwitch(int row);
    // Every picture the rows show.
    static QStringList pictureNames();

    bool isChecked(int row) const;
    // Updates the row in place.
    void setChecked(int row, bool checked);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    bool _checked[ROW_COUNT] = {};
};
