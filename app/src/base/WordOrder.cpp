/*
 * Builds the table that maps a word's position in the course to its file number. The hand-set
 * order comes first, and the remaining numbers follow in ascending order. ContentPaths names files
 * from this table, so changing the order changes which files a position leads to.
 */
#include "base/WordOrder.h"

#include <array>

namespace {

// The editorial order of the first 172 words.
constexpr std::array<int, 172> FIXED_ORDER = {
    0,   27,  170, 25,  8,   161, 164, 85,  86,  92,  247, 278, 97,  252, 4,   380, 434, 420,
    159, 491, 387, 485, 3,   23,  17,  34,  1,   5,   16,  21,  28,  2,   13,  68,  62,  67,
    31,  70,  75,  76,  6,   7,   83,  84,  63,  93,  64,  11,  71,  19,  160, 168, 162, 72,
    87,  91,  89,  222, 218, 9,   172, 173, 336, 339, 352, 354, 370, 371, 372, 219, 163, 88,
    65,  66,  24,  22,  96,  94,  95,  165, 220, 337, 338, 341, 343, 12,  14,  74,  90,  171,
    169, 209, 211, 340, 376, 382, 210, 213, 214, 212, 18,  69,  73,  166, 167, 215, 216, 342,
    344, 356, 357, 381, 383, 391, 392, 15,  20,  217, 221, 345, 346, 358, 359, 384, 385, 393,
    394, 397, 398, 360, 361, 399, 386, 388, 362, 363, 395, 396, 364, 365, 389, 390, 366, 367,
    347, 348, 368, 369, 26,  29,  349, 350, 30,  32,  421, 33,  373, 423, 424, 374, 375, 425,
    426, 428, 432, 35,  36,  351, 353, 355, 223, 422};

QVector<int> build()
{
    QVector<int> seq;
    seq.reserve(WordOrder::WORD_COUNT);
    std::array<bool, WordOrder::WORD_COUNT> used{};
    for (int n : FIXED_ORDER) {
        seq.append(n);
        // The index is not range-checked, so each fixed number must lie below WORD_COUNT. It must
        // also appear once only, or the table would grow longer than WORD_COUNT.
        used[size_t(n)] = true;
    }
    // Then every number not used above, ascending.
    for (int n = 0; n < WordOrder::WORD_COUNT; ++n) {
        // The smallest number absent from the fixed list is 10 and the next is 37, so they land at
        // positions 172 and 173.
        if (!used[size_t(n)])
            seq.append(n);
    }
    return seq;
}

} // namespace

const QVector<int> &WordOrder::table()
{
    // Built once, on the first call; the reference stays valid until static objects are destroyed.
    static const QVector<int> seq = build();
    return seq;
}
