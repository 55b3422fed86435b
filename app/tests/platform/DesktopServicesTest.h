/*
 * Declares the desktop service tests as private slots, which Qt Test finds through the meta-object
 * and runs in turn, taking table rows from the matching _data slot.
 */
#pragma once

#include <QObject>

class DesktopServicesTest : public QObject
{
    Q_OBJECT
private slots:
    void alertRunsOnCloseOnceForAValidAnswer_data();
    void alertRunsOnCloseOnceForAValidAnswer();
    void alertCallbackIsDroppedWithItsContext();
    void alertsWaitTheirTurn();
    void urlSchemes_data();
    void urlSchemes();
    void appStateFollowsTheActiveWindow();
    void deviceInfo();
    void backgroundAndAudioModeAreRecorded();
    void toastKeepsTheLatestTexts();
    void registryServesInstalledOrDesktopServices();
};
