#pragma once

#include <QString>

// Which content the cache holds. The course builder stamps the remote
// settings file with a content version ("contentVersion", optional: older
// servers and apps do without); the stamp joins it to the content base. When
// a start finds another stamp than the one stored, the cached texts and
// sounds are of another course or an older build of it: they are dropped and
// fetched again on use.
class ContentStamp
{
public:
    static inline const QString VERSION_KEY = QStringLiteral("contentVersion");

    // The stamp of a settings file's content version at a content base: a
    // whole number below 2^48, so that the store keeps it exactly.
    static double stampOf(const QString &settingsText, const QString &base);
    // Compares with the stored stamp and stores the new one; drops the cache
    // when they differ. A first stamp (none stored) is taken as it is. True
    // when the cache was dropped.
    static bool refresh(const QString &settingsText, const QString &base);
};
