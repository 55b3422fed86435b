#pragma once

#include <QByteArray>

#include <charconv>

// Appends a decimal number without the temporary array QByteArray::number
// builds: the answer's head and the access log write several a request.
inline QByteArray &appendDecimal(QByteArray &out, qint64 value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return out.append(digits, qsizetype(end - digits));
}
