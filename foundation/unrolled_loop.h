// The loop shape of the engine's plain-array operations: four elements per
// pass, then the zero to three that remain, always in plain index order, so
// that every sum and comparison equals the one of a simple loop.
#pragma once

#include <cstdint>

namespace ZRK {

// Calls body(i) for i = begin .. n - 1 in order, four calls per pass.
template <typename Body>
inline void ForEachFourPerPass(int32_t begin, int32_t n, Body body) {
    int32_t i = begin;
    for (; i + 4 <= n; i += 4) {
        body(i);
        body(i + 1);
        body(i + 2);
        body(i + 3);
    }
    for (; i < n; ++i) body(i);
}

}  // namespace ZRK
