#include "utils/BinaryScale.h"

int BinaryScale::toDecimal(const QStringList &digits)
{
    const QString joined = digits.join(QString());
    bool ok = false;
    const int value = joined.toInt(&ok, 2);
    return ok ? value : 0;
}

QStringList BinaryScale::toArrBinary(int val, int numLength)
{
    const qint64 sum = qint64(val) + (qint64(1) << numLength);
    const QString bits = QString::number(sum, 2);
    QStringList digits;
    // Characters 1 to 10 of the text, as the mask always has ten items.
    for (int i = 1; i <= 10 && i < bits.size(); ++i)
        digits << QString(bits.at(i));
    return digits;
}
