#pragma once

#include <QByteArray>
#include <QtGlobal>

// One byte range of a Range header, inclusive at both ends.
struct ByteRange
{
    enum class Kind { Whole, Part, Unsatisfiable };

    Kind kind = Kind::Whole;
    qint64 first = 0;
    qint64 last = -1;

    qint64 length() const { return last - first + 1; }

    // A missing or malformed header, another unit, or several ranges give
    // the whole file (a server may ignore Range); a single range beyond the
    // end gives Unsatisfiable.
    static ByteRange parse(const QByteArray &header, qint64 size);
};
