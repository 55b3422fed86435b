#pragma once

#include "view/renderer/ReviewChoiceModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The review-time chooser: one day, one week or thirty days. It only reports
// the answer (ReviewBooking books it), emits close once and leaves its removal
// to the caller.
class AlarmSettingDialog : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AlarmSettingDialogBackend)
    QML_UNCREATABLE("Created by the screen that asks for a review time")
    Q_PROPERTY(bool isSimple READ isSimple CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(ReviewChoiceModel *choices READ choices CONSTANT)

public:
    static constexpr int CHOICES = 3;
    static inline const QString CONFIRM_LABEL = QStringLiteral("확     인");

    // idxSelected is the set's repeat count; above 3 counts as 3.
    explicit AlarmSettingDialog(int idxSelected, bool isSimple = false, QObject *parent = nullptr);

    bool isSimple() const { return _isSimple; }
    QString title() const;
    QString message() const;
    // -1 when nothing is chosen.
    int selectedIndex() const { return _choices->selected(); }
    // The buttons, with the pictures they show.
    ReviewChoiceModel *choices() const { return _choices; }

    // Slides the chooser in on the pop-up layer.
    void show();

    // A tap on a choice; a tap on the selected one clears it.
    Q_INVOKABLE void tapChoice(int index);
    Q_INVOKABLE void pressConfirm();
    Q_INVOKABLE void pressClose();

signals:
    // The chosen moment in seconds since 1970; NaN for no choice; -1 for the close button.
    void close(double moment);
    void selectedIndexChanged();

private:
    bool _isSimple;
    ReviewChoiceModel *_choices;
    bool _done = false;
};
