// The ranges in which the simulation's float arithmetic holds, and the helpers
// that keep the values scene files, robot files and scripts hand to toys and
// joints inside them. Every range is far wider than any value a sound scene
// uses, so that only broken values are ever changed.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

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
// Largest explosion radius and strength.
const float kMaxExplosionRadius = 1e5f;
const float kMaxExplosionStrength = 1e10f;

// True for a number that is neither infinite nor NaN.
inline bool IsFiniteValue(float value) { return std::isfinite(value); }
inline bool IsFiniteVector(const VectorF& v) { return std::isfinite(v.mX) && std::isfinite(v.mY); }

// Whether every value is finite: a solve whose results would not all be
// leaves the toys as they are.
inline bool AllFinite(std::initializer_list<float> values) {
    // Without a branch per value: a value is finite when its exponent bits
    // are not all set.
    uint32_t notFinite = 0;
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof(bits));
        notFinite |= static_cast<uint32_t>((bits & 0x7f800000u) == 0x7f800000u);
    }
    return notFinite == 0;
}

// The value kept inside [lo, hi]; false (value untouched) for NaN.
inline bool ClampSetting(float& value, float lo, float hi) {
    if (value != value) return false;
    if (value < lo) value = lo;
    if (value > hi) value = hi;
    return true;
}

}  // namespace ZRK
