#pragma once

#include <QString>

// Facts of the device and the build, read once.
class DeviceInfo
{
public:
    // The version declared in the app's package, read once and then cached.
    static QString version();
    // Forgets the cached version (tests switch platforms).
    static void reset();
};
