// A live explosion: pushes the toys within its radius on every tick until its
// lifetime (when it has one) runs out.
#pragma once

#include <cstdint>

#include "foundation/vector.h"

namespace ZRK {

class Explosion {
public:
    VectorF mCentre = VectorF(0, 0);
    float mRadius = 1.0f;          // at least 0.00001
    float mRadiusSquared = 1.0f;   // radius * radius, computed in double
    float mStrength = 0;           // impulse scale at the centre
    uint8_t mSkipLineOfSight = 1;  // 0: terrain may hide a point from the centre
    uint8_t mHasLifetime = 0;
    float mLifetime = 0;           // seconds left
    uint8_t mExpired = 0;

    // Sets the radius (raised to 0.00001 at least, held at 1e5 at most) and its square.
    void SetRadius(float radius);
    // Sets the strength, held inside +-1e10 (NaN pushes nothing).
    void SetStrength(float strength);
};

}  // namespace ZRK
