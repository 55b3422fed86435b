/*
 * Reads a Range header against a file size. Malformed headers and lists of ranges fall back to the
 * whole file; a start at or past the end is unsatisfiable. Both ends of a range are inclusive.
 */
#include "ByteRange.h"

namespace {

bool parseNumber(const QByteArray &text, qint64 *out)
{
    // Any 18 digits fit in a qint64, so the conversion cannot overflow.
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    *out = text.toLongLong();
    return true;
}

} // namespace

ByteRange ByteRange::parse(const QByteArray &header, qint64 size)
{
    ByteRange whole;
    whole.last = size - 1;
    const QByteArray h = header.trimmed();
    if (!h.startsWith("bytes="))
        return whole;
    const QByteArray spec = h.mid(6).trimmed();
    if (spec.contains(','))
        return whole;
    const qsizetype dash = spec.indexOf('-');
    if (dash < 0)
        return whole;
    const QByteArray a = spec.left(dash).trimmed();
    const QByteArray b = spec.mid(dash + 1).trimmed();

    ByteRange r;
    r.kind = Kind::Part;
    qint64 x = 0;
    qint64 y = 0;
    if (a.isEmpty()) {
        // Suffix: the last y bytes.
        if (!parseNumber(b, &y))
            return whole;
        if (y == 0 || size == 0)
            return ByteRange{Kind::Unsatisfiable, 0, -1};
        // With size 1000, "-200" gives 800 to 999 and "-5000" starts at 0.
        r.first = qMax<qint64>(0, size - y);
        r.last = size - 1;
        return r;
    }
    if (!parseNumber(a, &x))
        return whole;
    if (b.isEmpty()) {
        y = size - 1;
    } else if (!parseNumber(b, &y) || y < x) {
        return whole;
    }
    if (x >= size)
        return ByteRange{Kind::Unsatisfiable, 0, -1};
    r.first = x;
    // With size 1000, "900-2000" is cut to 900 to 999.
    r.last = qMin(y, size - 1);
    return r;
}
