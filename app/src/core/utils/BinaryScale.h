#pragma once

#include <QStringList>

// Progress masks between their stored integer and their digit-list form.
class BinaryScale
{
public:
    // Digits joined and read in base 2, first element highest; "0"/"1" texts.
    static int toDecimal(const QStringList &digits);
    // The value plus 2^numLength in base 2, leading 1 dropped, as one-character texts.
    static QStringList toArrBinary(int val, int numLength = 10);
};
