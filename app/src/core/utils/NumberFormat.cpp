/*
 * Converts version texts and durations, keeping no state. versionToInt forgets where the parts
 * ended, so "1.2.10" gives 1210 and "1.3" gives 13, while compareVersions ranks 1.3 higher.
 */
#include "utils/NumberFormat.h"

#include <QStringList>

int NumberFormat::versionToInt(const QString &version)
{
    QString digits = version;
    digits.remove(QLatin1Char('.'));
    if (digits.isEmpty())
        return 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    // Digits beyond the 64-bit range fail here and give 0; 4294967297 fits but wraps to 1 below.
    const qlonglong value = digits.toLongLong(&ok);
    // A 32-bit conversion: wraps like an int cast of the decimal number.
    return ok ? int(qint32(quint32(quint64(value)))) : 0;
}

QString NumberFormat::secondToHour3(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    // Two digits are a minimum: 3725 seconds give "01:02", 360000 give "100:00".
    return QStringLiteral("%1:%2")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'));
}

int NumberFormat::compareVersions(const QString &a, const QString &b)
{
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    const int n = int(qMax(pa.size(), pb.size()));
    for (int i = 0; i < n; ++i) {
        // A missing part counts as 0, so "1.2" equals "1.2.0".
        const qlonglong x = i < pa.size() ? pa.at(i).trimmed().toLongLong() : 0;
        const qlonglong y = i < pb.size() ? pb.at(i).trimmed().toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}
