/*
 * Declares the desktop answers about device and build, computed on each call with nothing stored.
 */
#pragma once

#include "platform/api/DeviceInfoService.h"

class DesktopDeviceInfoService : public DeviceInfoService
{
    Q_OBJECT
public:
    using DeviceInfoService::DeviceInfoService;

    QString manufacturer() const override;
    QSize fullScreenSize() const override;
    QString appVersion() const override;
};
