#pragma once

#include <QObject>
#include <QSize>
#include <QString>

// What the app needs to know about the device and its own build.
class DeviceInfoService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~DeviceInfoService() override = default;

    // The maker and system text; contains "iOS" on iOS and "Mac" on macOS.
    virtual QString manufacturer() const = 0;
    // The whole screen in device-independent pixels; empty when there is none.
    virtual QSize fullScreenSize() const = 0;
    // The version declared by the app's package, dotted digits.
    virtual QString appVersion() const = 0;
};
