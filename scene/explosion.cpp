#include "scene/explosion.h"

namespace ZRK {

void Explosion::SetRadius(float radius) {
    if (!(radius >= 0.00001f)) radius = 0.00001f;
    mRadius = radius;
    mRadiusSquared = static_cast<float>(static_cast<double>(radius) * static_cast<double>(radius));
}

}  // namespace ZRK
