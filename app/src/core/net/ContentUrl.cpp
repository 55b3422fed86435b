#include "net/ContentUrl.h"

#include "appdata/AppSettings.h"

QString ContentUrl::base()
{
    return AppSettings::SITE_FTP();
}

QString ContentUrl::remoteUrl(const QString &relativePath)
{
    return base() + relativePath;
}
