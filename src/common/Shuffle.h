#pragma once

#include <cstdint>
#include <vector>

// A list of indices to permute.
using TIntAry = std::vector<std::int32_t>;

// ---- shuffle ------------------------------------------------------------------------------------

// The generator's seed. The program sets it once at start, before the first board is dealt: from the
// clock, so that every run draws other numbers, or from the configuration's LayoutSeed, which makes
// every run draw the same ones (0 gives the boards the game has always dealt first). Before that it is 0.
extern std::uint32_t RandSeed;
// A number in 0..n-1 (0 when n is 0).
std::int32_t RandomInt(std::int32_t n);
// Permutes the array in place; the element at index 0 always ends up last.
void ShuffleIntAry(TIntAry& ary);
