#pragma once

#include <QList>

#include <cstdint>
#include <random>

// Random order for the quiz. One generator for the whole run, seeded from the
// system unless a test seeds it for a repeatable run.
class ShuffleArray
{
public:
    // Takes the elements out of list, one uniformly chosen position at a time,
    // and returns them in the order taken; list is left empty.
    template<typename T> static QList<T> setArray(QList<T> &list)
    {
        QList<T> result;
        result.reserve(list.size());
        while (!list.isEmpty())
            result.append(list.takeAt(pick(int(list.size()))));
        return result;
    }

    // A uniform position in [0, count); 0 when count is not positive.
    static int pick(int count);
    static void seed(std::uint32_t value);
    // Back to a seed from the system.
    static void seedFromSystem();

private:
    static std::mt19937 &generator();
};
