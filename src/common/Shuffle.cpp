/*
 * Draws numbers from one shared seed and shuffles index arrays with them. Each RandomInt call
 * advances RandSeed, so the numbers drawn depend on the seed and on the order of the calls.
 */
#include "common/Shuffle.h"

#include <utility>

std::uint32_t RandSeed = 0;

// ---- shuffle ------------------------------------------------------------------------------------

std::int32_t RandomInt(std::int32_t n) {
    RandSeed = RandSeed * 134775813u + 1u;
    const std::uint64_t product = static_cast<std::uint64_t>(RandSeed) * static_cast<std::uint32_t>(n);
    return static_cast<std::int32_t>(product >> 32);
}

void ShuffleIntAry(TIntAry& ary) {
    if (ary.size() < 2) return;
    const auto high = static_cast<std::int32_t>(ary.size() - 1);
    for (std::int32_t pass = 0; pass <= high; ++pass) {
        // Both indices fall in 1..high, so index 0 stays put until the final swap.
        const std::int32_t a = RandomInt(high) + 1;
        const std::int32_t b = RandomInt(high) + 1;
        std::swap(ary[a], ary[b]);
    }
    std::swap(ary[0], ary[high]);
}
