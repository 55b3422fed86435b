/*
 * Asks the platform for the app version and keeps the answer; an empty answer counts as not
 * cached, so the next call asks again.
 */
#include "utils/DeviceInfo.h"

#include "platform/api/Platform.h"

namespace {

QString &cachedVersion()
{
    static QString version;
    return version;
}

} // namespace

QString DeviceInfo::version()
{
    if (cachedVersion().isEmpty())
        cachedVersion() = Platform::deviceInfo()->appVersion();
    return cachedVersion();
}

void DeviceInfo::reset()
{
    cachedVersion().clear();
}
