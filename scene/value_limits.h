// The ranges in which the simulation's float arithmetic holds, and the helpers
// that keep the values scene files, robot files and scripts hand to toys and
// joints inside them. Every range is far wider than any value a sound scene
// uses, so that only broken values are ever changed.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/vector.h"

namespace ZRK {

// Largest density and thickness: mass and inertia of the largest toy stay far below the float range.
const float kMaxDensity = 1e5f;
// Largest and smallest picture-shape scale a toy may be made with.
const float kMaxShapeScale = 100.0f;
const float kMinShapeScale = 0.01f;
// Largest distance from the origin of a joint anchor or world point, in world units.
const float kMaxJointReach = 1e6f;
// Largest absolute value of a joint's drive settings (motor, spring, friction,
// brake, throttle) and of a gear ratio.
const float kMaxDriveValue = 1e6f;
const float kMaxGearRatio = 1e3f;
// Largest distance from the origin of a terrain object's handle (a corner or
// an edge's vector) that a scene file may give, in world units: room for a
// sky far beyond the world, far below the sizes at which float arithmetic
// and the grids of a drawn object stop holding.
const float kMaxTerrainReach = 1e7f;
// Largest explosion radius and strength.
const float kMaxExplosionRadius = 1e5f;
const float kMaxExplosionStrength = 1e10f;

// True for a number that is neither infinite nor NaN.
inline bool IsFiniteValue(float value) { return std::isfinite(value); }
inline bool IsFiniteVector(const VectorF& v) { return std::isfinite(v.mX) && std::isfinite(v.mY); }

// 1 for a value that is infinite or NaN: its exponent bits are all set.
inline uint32_t NotFiniteBit(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return static_cast<uint32_t>((bits & 0x7f800000u) == 0x7f800000u);
}

// Whether every value is finite (without a branch per value): a solve whose
// results would not all be leaves the toys as they are.
template <typename... Values>
inline bool AllFinite(Values... values) {
    return (0u | ... | NotFiniteBit(static_cast<float>(values))) == 0;
}

// A terrain point kept within kMaxTerrainReach on each axis; a component
// that is not a number takes the fallback's.
inline void BoundTerrainPoint(VectorF& point, const VectorF& fallback) {
    float* values[2] = {&point.mX, &point.mY};
    const float fallbacks[2] = {fallback.mX, fallback.mY};
    for (int i = 0; i < 2; ++i) {
        float& v = *values[i];
        if (v != v) v = fallbacks[i];
        if (v != v) v = 0.0f;
        if (v > kMaxTerrainReach) v = kMaxTerrainReach;
        if (v < -kMaxTerrainReach) v = -kMaxTerrainReach;
    }
}

// The value kept inside [lo, hi]; false (value untouched) for NaN.
inline bool ClampSetting(float& value, float lo, float hi) {
    if (value != value) return false;
    if (value < lo) value = lo;
    if (value > hi) value = hi;
    return true;
}

}  // namespace ZRK
