#pragma once

#include <cstdint>
#include <vector>

// A list of indices to permute.
using TIntAry = std::vector<std::int32_t>;

// ---- shuffle ------------------------------------------------------------------------------------

// The generator's seed: 0 at program start and never taken from the clock, so every run draws the
// same numbers.
extern std::uint32_t RandSeed;
// A number in 0..n-1 (0 when n is 0).
std::int32_t RandomInt(std::int32_t n);
// Permutes the array in place; the element at index 0 always ends up last.
void ShuffleIntAry(TIntAry& ary);
