/*
 * Reduces the content version and content base to one number and uses it to tell whether the cache
 * still fits. refresh gets the new stamp from stampOf, empties the cache through CacheCleaner if
 * another stamp was stored, and only then stores the new one.
 */
#include "manager/ContentStamp.h"

#include "appdata/LocalSaveData.h"
#include "manager/CacheCleaner.h"
#include "manager/ManagerLog.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

double ContentStamp::stampOf(const QString &settingsText, const QString &base)
{
    const QJsonValue value =
        QJsonDocument::fromJson(settingsText.toUtf8()).object().value(VERSION_KEY);
    // A numeric version is written with 17 digits, so different doubles give different texts.
    // Without a usable version the stamp depends on the base alone.
    const QString version = value.isString()   ? value.toString()
                            : value.isDouble() ? QString::number(value.toDouble(), 'g', 17)
                                               : QString();
    const QByteArray digest = QCryptographicHash::hash(
        (base + QLatin1Char('\n') + version).toUtf8(), QCryptographicHash::Sha256);
    double stamp = 0;
    // The first six digest bytes, highest first: bytes 1 and 2 alone would give 1 * 256 + 2 = 258.
    for (int i = 0; i < 6; ++i)
        stamp = stamp * 256 + uchar(digest.at(i));
    return stamp;
}

bool ContentStamp::refresh(const QString &settingsText, const QString &base)
{
    const double stamp = stampOf(settingsText, base);
    const double stored = LocalSaveData::contentStamp();
    // NaN equals nothing, so a missing stamp passes on to the isnan test.
    if (stored == stamp)
        return false;
    bool dropped = false;
    if (!std::isnan(stored)) {
        dropped = CacheCleaner::deleteAllNow();
        qCInfo(lcContent) << "the content changed (another version or content base):"
                          << (dropped ? "stored texts and sounds dropped"
                                      : "the cache could not be emptied");
        // Kept as it was, so the next start tries again.
        if (!dropped)
            return false;
    }
    LocalSaveData::setContentStamp(stamp);
    return dropped;
}
