#pragma once

#include <QString>

// An inclusive range of word indexes.
struct WordRange
{
    int first = 0;
    int last = 999;

    bool contains(int index) const { return index >= first && index <= last; }
    int size() const { return last - first + 1; }

    // "A-B" or "N"; false for anything else or a range outside 0..maxIndex.
    static bool parse(const QString &text, int maxIndex, WordRange *out);
};
