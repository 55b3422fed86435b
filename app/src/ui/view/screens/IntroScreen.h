#pragma once

#include "view/screens/BaseScreen.h"

#include <QtQml/qqmlregistration.h>

struct PromotionEntry;
class ADContainer;

// The navigator's root screen: the one-time migration, restoring the lesson,
// on to the study room, and the promotion check.
class IntroScreen : public BaseScreen
{
    Q_OBJECT
    QML_NAMED_ELEMENT(IntroScreenBackend)

public:
    explicit IntroScreen(QObject *parent = nullptr);

    void initialize() override;
    // Builds the promotion pop-up for entry; it joins the pop-up layer, centred,
    // once its picture is in, and is dropped if the picture never comes.
    static ADContainer *showPromotion(const PromotionEntry &entry);

private:
    void readMonthTable();
    void databaseFailed();
};
