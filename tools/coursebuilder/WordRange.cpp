/*
 * Turns text such as "3-7" or "12" into an inclusive index range, and leaves the result untouched
 * when it refuses the text.
 */
#include "WordRange.h"

#include <QRegularExpression>

bool WordRange::parse(const QString &text, int maxIndex, WordRange *out)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,4})\\s*(?:-\\s*(\\d{1,4})\\s*)?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    const int a = m.captured(1).toInt();
    const int b = m.captured(2).isEmpty() ? a : m.captured(2).toInt();
    // With maxIndex 999, "5-2" fails on order and "990-1000" on the bound.
    if (a > b || b > maxIndex)
        return false;
    out->first = a;
    out->last = b;
    return true;
}
