#include "base/StudyTextRules.h"

StudyItem StudyTextRules::extractStudyItem(const QString &text)
{
    StudyItem item;
    const qsizetype f = text.indexOf(QLatin1Char('\n'));
    const qsizetype lineEnd = f < 0 ? text.size() : f;
    // Only a bracket on the head line is a pronunciation; explanations may
    // hold brackets of their own.
    qsizetype a = text.indexOf(QLatin1Char('['));
    if (a >= lineEnd)
        a = -1;
    const qsizetype b = a > 0 ? text.indexOf(QLatin1Char(']'), a) : -1;

    item.title = a > 0 ? text.left(a) : text.left(lineEnd);
    if (a > 0)
        item.pron = text.mid(a + 1, (b > a && b < lineEnd ? b : lineEnd) - a - 1);
    if (f < 0)
        return item; // a single line: no translation, no content

    const qsizetype t0 = f + 2;
    if (t0 > text.size())
        return item;
    qsizetype t1 = t0 + 2 > text.size() ? -1 : text.indexOf(QLatin1Char('\n'), t0 + 2);
    if (t1 < 0)
        t1 = text.size();
    item.trans = text.mid(t0, t1 - t0);
    const qsizetype c =
        (item.trans.size() > 1 && item.trans.at(1) == QLatin1Char('\n')) ? t1 + 1 : t1 + 2;
    if (c < text.size())
        item.content = text.mid(c);
    return item;
}
