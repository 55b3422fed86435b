/*
 * Serves device facts from public fields, read afresh on each call, so a change made in the middle
 * of a test takes effect at once. The defaults let a test set only what it cares about.
 */
#pragma once

#include "platform/api/DeviceInfoService.h"

// Answers whatever the test sets.
class FakeDeviceInfoService : public DeviceInfoService
{
    Q_OBJECT
public:
    using DeviceInfoService::DeviceInfoService;

    QString manufacturer() const override { return manufacturerText; }
    QSize fullScreenSize() const override { return screenSize; }
    QString appVersion() const override { return version; }

    QString manufacturerText = QStringLiteral("Fake Android");
    QSize screenSize{1080, 1920};
    QString version = QStringLiteral("1.0.0");
};
