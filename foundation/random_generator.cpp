#include "foundation/random_generator.h"

#include <cmath>

namespace ZRK {

bool RandomGenerator::Step() {
    int32_t hi = mSeed / mQ;
    int32_t lo = mSeed % mQ;
    mSeed = mA * lo - mR * hi;
    if (mSeed <= 0) mSeed += mM;
    return mSeed != 0;
}

int32_t RandomGenerator::GetInt(int32_t n) {
    Step();
    int64_t s = mSeed < 0 ? 0 : mSeed;
    return static_cast<int32_t>(s * static_cast<int64_t>(n) / static_cast<int64_t>(mM));
}

float RandomGenerator::StepFraction() {
    Step();
    return static_cast<float>(static_cast<double>(mSeed) * mScale);
}

float RandomGenerator::GetFloat() {
    float fraction = StepFraction();
    // The seeds closest to m round up to 1.0f; callers scale the fraction into
    // an index, so keep it below 1.
    if (fraction >= 1.0f) fraction = std::nextafter(1.0f, 0.0f);
    return fraction;
}

float RandomGenerator::GetFloatInRange(float lo, float hi) {
    float fraction = StepFraction();
    float span = hi - lo;
    float scaled = span * fraction;
    return scaled + lo;
}

float RandomGenerator::GetFloatScaled(float x) {
    float fraction = StepFraction();
    return fraction * x;
}

}  // namespace ZRK
