// The seeded random generator every simulated object owns: the minimal-standard
// multiplicative congruential generator (Park and Miller), stepped with
// Schrage's method so that no intermediate value overflows 32-bit arithmetic.
// A plain value: copying it copies the sequence.
#pragma once

#include <cstdint>

namespace ZRK {

class RandomGenerator {
public:
    int32_t mStartingSeed = 1;  // a restart copies it back into mSeed
    int32_t mSeed = 1;          // current state, 1..m-1 after a step
    int32_t mA = 16807;         // multiplier
    int32_t mM = 2147483647;    // modulus, 2^31 - 1
    int32_t mQ = 127773;        // m div a
    int32_t mR = 2836;          // m mod a
    double mScale = 1.0 / 2147483647.0;  // turns a seed into a fraction

    // Advances the seed; true when the new seed is not 0.
    bool Step();
    // Steps; an integer in [0, n) for n >= 1.
    int32_t GetInt(int32_t n);
    // Steps; a float strictly between 0 and 1.
    float GetFloat();
    // Steps; (hi - lo) * fraction + lo.
    float GetFloatInRange(float lo, float hi);
    // Steps; fraction * x.
    float GetFloatScaled(float x);

private:
    // Steps; the new seed times the scale, rounded to float.
    float StepFraction();
};

}  // namespace ZRK
