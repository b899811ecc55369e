// The 128-byte robot-key record of one tick, and the determinism sample taken
// every 100 ticks to prove that a replay followed the recorded run.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "foundation/array.h"
#include "foundation/vector.h"

namespace ZRK {

// Byte offsets inside a key block. Each key has three bytes: Downed (went down
// in the current frame, first tick only), Down (held) and Upped.
enum KeyBlockOffset {
    kKeyBlockUp = 0,
    kKeyBlockDown = 3,
    kKeyBlockLeft = 6,
    kKeyBlockRight = 9,
    kKeyBlockBrake = 12,
    kKeyBlockAimUp = 15,
    kKeyBlockAimDown = 18,
    kKeyBlockAimPoint = 24,  // VectorF, the mouse in world units
    kKeyBlockShoot = 32,
    kKeyBlockNextRobot = 35,
    kKeyBlockPrevRobot = 36,
    kKeyBlockCameraTarget = 40,  // target x, target y, target zoom
    kKeyBlockSize = 128,
};

struct KeyBlock {
    uint8_t mBytes[kKeyBlockSize];

    void Clear() { std::memset(mBytes, 0, sizeof(mBytes)); }
    float GetFloat(int offset) const {
        float value;
        std::memcpy(&value, mBytes + offset, sizeof(value));
        return value;
    }
    void SetFloat(int offset, float value) { std::memcpy(mBytes + offset, &value, sizeof(value)); }
    VectorF GetAimPoint() const { return VectorF(GetFloat(kKeyBlockAimPoint), GetFloat(kKeyBlockAimPoint + 4)); }
};

static_assert(sizeof(KeyBlock) == 128, "a key block is 128 bytes, without padding");
static_assert(std::is_trivially_copyable<KeyBlock>::value && std::is_standard_layout<KeyBlock>::value,
              "a key block is stored as its raw bytes");

// A sample of the world: the tick and its checksum; the per-system sums are
// kept in memory only. The sums are a plain buffer owned by the sample and
// released with FreeSystemSums, so that samples can live in an Array.
struct DeterminismSample {
    int32_t mTick;
    int32_t mChecksum;
    int32_t* mSystemSums;
    int32_t mSystemSumCount;

    void FreeSystemSums();
    // Sizes the sums to n entries (freed when n is 0); false when it cannot.
    bool ResizeSystemSums(int32_t n);
    // Copies tick, checksum and sums of another sample into this one.
    bool CopyFrom(const DeterminismSample& other);
};

class ParticleSystem;

// Appends a key block to the recorded blocks, doubling the room when it is
// full, so that an hour's recording is not copied again on every tick; false
// when no room can be made.
bool AppendKeyBlock(Array<KeyBlock>& blocks, const KeyBlock& block);

// The checksum term of a joint: x + y of its constraint as a float, rounded to
// the nearest integer with halves away from zero (NaN gives 0, values out of
// range saturate).
int32_t JointChecksumTerm(VectorF constraint);

// The per-system sum of a particle system: its random seed plus the first
// entry and the size of its moving and resting lists and its free-slot head,
// wrapping on overflow.
int32_t ParticleSystemChecksumSum(const ParticleSystem& system);

// Frees the per-system sums of every sample and empties the list (its room stays).
void EmptySamples(Array<DeterminismSample>& samples);

// Makes target a deep copy of source (tick, checksum and per-system sums);
// false, with target emptied, when memory runs out.
bool CopySamples(Array<DeterminismSample>& target, const Array<DeterminismSample>& source);

}  // namespace ZRK
