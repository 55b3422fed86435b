/*
 * Converts between paths relative to the storage root, absolute paths and prefixed URLs. Both
 * absolute and relativeOf run the part-by-part check and answer with an empty string when it
 * fails. toUrl only joins the prefix, so a bad path is turned down when its URL is read back.
 */
#include "net/StoragePath.h"

#include "appdata/AppSettings.h"

#include <QDir>
#include <QStringList>

bool StoragePath::isValidRelative(const QString &relativePath)
{
    if (relativePath.isEmpty() || relativePath.startsWith(QLatin1Char('/')))
        return false;
    if (relativePath.contains(QLatin1Char('\\')) || relativePath.contains(QChar(0)))
        return false;
    QStringList parts = relativePath.split(QLatin1Char('/'));
    // "word/a/" splits into "word", "a" and "". Just one trailing empty part is dropped, so "a//"
    // still fails on the empty part that remains.
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

QString StoragePath::absolute(const QString &relativePath)
{
    if (!isValidRelative(relativePath))
        return {};
    const QString root = QDir::cleanPath(AppSettings::storageRoot());
    if (root.isEmpty())
        return {};
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + relativePath);
    // Belt and braces: the cleaned path must still lie below the root.
    if (!path.startsWith(root + QLatin1Char('/')))
        return {};
    return path;
}

QString StoragePath::toUrl(const QString &relativePath)
{
    return URL_PREFIX + relativePath;
}

bool StoragePath::isStorageUrl(const QString &url)
{
    return url.startsWith(URL_PREFIX);
}

QString StoragePath::relativeOf(const QString &url)
{
    if (!isStorageUrl(url))
        return {};
    // "app-storage:/word/a.mp3" leaves "word/a.mp3"; a second slash after the prefix would leave
    // an absolute path, which is rejected.
    const QString rel = url.mid(URL_PREFIX.size());
    return isValidRelative(rel) ? rel : QString();
}
