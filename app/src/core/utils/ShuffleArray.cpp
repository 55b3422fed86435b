/*
 * Draws positions from one engine shared by all callers, so every draw moves the sequence on for
 * the others.
 */
#include "utils/ShuffleArray.h"

#include <QRandomGenerator>

std::mt19937 &ShuffleArray::generator()
{
    static std::mt19937 engine(QRandomGenerator::system()->generate());
    return engine;
}

int ShuffleArray::pick(int count)
{
    if (count <= 0)
        return 0;
    // Both bounds are included: count 5 draws 0 to 4.
    std::uniform_int_distribution<int> position(0, count - 1);
    return position(generator());
}

void ShuffleArray::seed(std::uint32_t value)
{
    generator().seed(value);
}

void ShuffleArray::seedFromSystem()
{
    generator().seed(QRandomGenerator::system()->generate());
}
