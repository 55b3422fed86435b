#pragma once

#include <QObject>
#include <QPoint>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The attendance card: the stamps of the seven days before today and one
// confirm button, which removes the card.
class AttendanceDialog : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AttendanceDialogBackend)
    QML_UNCREATABLE("Opened by the study room")
    Q_PROPERTY(QVariantList stamps READ stamps CONSTANT)

public:
    static constexpr int PANEL_HEIGHT = 605;
    static constexpr int SLIDE_HEIGHT = 620;
    static inline const QString TITLE = QStringLiteral("최근 일주일 출결표");
    static inline const QString CONFIRM_LABEL = QStringLiteral("확     인");

    explicit AttendanceDialog(QObject *parent = nullptr);

    // One entry a day before today, oldest first: {picture, x, y}, with an
    // empty picture for a day of the first week that was not attended.
    QVariantList stamps() const { return _stamps; }
    static QPoint stampOffset(int day);
    static QString stampPicture(double score);

    void show();
    // Opens a new card and clears the day's attendance flag.
    static void open();
    Q_INVOKABLE void pressConfirm();

signals:
    void closed();

private:
    QVariantList _stamps;
    bool _done = false;
};
