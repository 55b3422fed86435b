#pragma once

#include <QString>

// Text formatters of the update check and the review countdowns.
class NumberFormat
{
public:
    // "1.2.3" -> 123; anything that is not digits once the dots are gone -> 0.
    static int versionToInt(const QString &version);
    // Whole seconds as "hh:mm"; leftover seconds are dropped.
    static QString secondToHour3(qint64 seconds);
    // Compares dotted versions part by part as numbers: <0, 0 or >0.
    static int compareVersions(const QString &a, const QString &b);
};
