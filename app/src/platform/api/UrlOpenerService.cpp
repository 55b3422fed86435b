/*
 * Checks a URL against a fixed list of schemes and passes it to the backend's openAllowedUrl()
 * only when it is on it.
 */
#include "platform/api/UrlOpenerService.h"

#include "platform/api/PlatformLog.h"

bool UrlOpenerService::openUrl(const QUrl &url)
{
    if (!isAllowedUrl(url)) {
        qCWarning(lcPlatform) << "refused to open a URL with scheme" << url.scheme();
        return false;
    }
    return openAllowedUrl(url);
}

bool UrlOpenerService::isAllowedUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    // The path holds the address, so "mailto:?subject=x" is refused.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    // Store pages: Google Play, and the App Store's own schemes.
    return scheme == QLatin1String("market") || scheme == QLatin1String("itms-apps") ||
           scheme == QLatin1String("itms-appss");
}
