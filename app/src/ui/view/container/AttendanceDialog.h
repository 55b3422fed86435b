#pragma once

#include "view/renderer/AttendanceStampModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The attendance card: the stamps of the seven days before today and one
// confirm button, which removes the card.
class AttendanceDialog : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AttendanceDialogBackend)
    QML_UNCREATABLE("Opened by the study room")
    Q_PROPERTY(AttendanceStampModel *stamps READ stamps CONSTANT)

public:
    static constexpr int DAYS_SHOWN = 7;
    static inline const QString TITLE = QStringLiteral("최근 일주일 출결표");
    static inline const QString CONFIRM_LABEL = QStringLiteral("확     인");

    explicit AttendanceDialog(QObject *parent = nullptr);

    // One row a day before today, oldest first.
    AttendanceStampModel *stamps() const { return _stamps; }

    void show();
    // Opens a new card and clears the day's attendance flag.
    static void open();
    Q_INVOKABLE void pressConfirm();

signals:
    void closed();

private:
    AttendanceStampModel *_stamps;
    bool _done = false;
};
