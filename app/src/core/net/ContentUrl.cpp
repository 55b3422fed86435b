#include "net/ContentUrl.h"

#include "appdata/AppSettings.h"

QString ContentUrl::base()
{
    // A base set without its trailing "/" would glue the path onto its last folder.
    QString base = AppSettings::SITE_FTP();
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

QString ContentUrl::remoteUrl(const QString &relativePath)
{
    return base() + relativePath;
}
