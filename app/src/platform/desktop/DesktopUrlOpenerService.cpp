/*
 * Hands a URL to the system and returns whether that worked; a failure logs only the scheme, which
 * keeps the rest of the URL out of the log.
 */
#include "platform/desktop/DesktopUrlOpenerService.h"

#include "platform/api/PlatformLog.h"

#include <QDesktopServices>

bool DesktopUrlOpenerService::openAllowedUrl(const QUrl &url)
{
    const bool opened = QDesktopServices::openUrl(url);
    if (!opened)
        qCWarning(lcPlatform) << "the system could not open a" << url.scheme() << "URL";
    return opened;
}
