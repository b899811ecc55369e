/*
 * Bounds an explosion's radius and strength before storing them, and keeps the squared radius in
 * step with the radius.
 */
#include "scene/explosion.h"

#include "scene/value_limits.h"

namespace ZRK {

void Explosion::SetRadius(float radius) {
    // The negated test also catches NaN, which becomes the smallest radius.
    if (!(radius >= 0.00001f)) radius = 0.00001f;
    if (radius > kMaxExplosionRadius) radius = kMaxExplosionRadius;
    mRadius = radius;
    mRadiusSquared = static_cast<float>(static_cast<double>(radius) * static_cast<double>(radius));
}

void Explosion::SetStrength(float strength) {
    if (!ClampSetting(strength, -kMaxExplosionStrength, kMaxExplosionStrength)) strength = 0;
    mStrength = strength;
}

}  // namespace ZRK
