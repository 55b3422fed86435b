#pragma once

#include "view/screens/BaseScreen.h"

// The backend of a screen still to come: the back key sends its back signal.
class PlaceholderScreen : public BaseScreen
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PlaceholderScreenBackend)
    Q_PROPERTY(QString backSignal MEMBER _backSignal NOTIFY backSignalChanged)

public:
    using BaseScreen::BaseScreen;

    void backKey() override { emit navigate(_backSignal); }

signals:
    void backSignalChanged();

private:
    QString _backSignal = QStringLiteral("complete");
};
