// The 128-byte robot-key record of one tick, and the determinism sample taken
// every 100 ticks to prove that a replay followed the recorded run.
#pragma once

#include <cstdint>
#include <cstring>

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

static_assert(sizeof(KeyBlock) == 128, "a key block is 128 bytes");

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

}  // namespace ZRK
