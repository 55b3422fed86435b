/*
 * Declares Qt Test slots around keeping the screen awake; path_data() fills the table that drives
 * inhibitsOnceAndReleases().
 */
#pragma once

#include <QObject>

class ScreenAwakeServiceTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void path_data();
    void inhibitsOnceAndReleases_data() { path_data(); }
    void inhibitsOnceAndReleases();
    void quickTogglesEndReleased();
    void destructionReleases();
    void withoutScreenSaverRecordsAndLogsOnce();
};
