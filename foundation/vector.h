// Geometric value types: float and integer 2-D vectors.
// Plain, trivially copyable classes; default construction leaves fields unset.
#pragma once

#include <cstdint>

namespace ZRK {

class VectorF {
public:
    float mX;
    float mY;

    VectorF() = default;
    VectorF(float x, float y) : mX(x), mY(y) {}
};

class VectorI {
public:
    int32_t mX;
    int32_t mY;

    VectorI() = default;
    VectorI(int32_t x, int32_t y) : mX(x), mY(y) {}
    VectorI operator-(const VectorI& o) const { return VectorI(mX - o.mX, mY - o.mY); }
    VectorI operator+(const VectorI& o) const { return VectorI(mX + o.mX, mY + o.mY); }
};

}  // namespace ZRK
