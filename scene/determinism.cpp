#include "scene/determinism.h"

#include <cstdlib>

namespace ZRK {

void DeterminismSample::FreeSystemSums() {
    std::free(mSystemSums);
    mSystemSums = nullptr;
    mSystemSumCount = 0;
}

bool DeterminismSample::ResizeSystemSums(int32_t n) {
    if (n <= 0) {
        FreeSystemSums();
        return true;
    }
    void* grown = std::realloc(mSystemSums, sizeof(int32_t) * static_cast<size_t>(n));
    if (!grown) return false;
    mSystemSums = static_cast<int32_t*>(grown);
    mSystemSumCount = n;
    return true;
}

bool DeterminismSample::CopyFrom(const DeterminismSample& other) {
    mTick = other.mTick;
    mChecksum = other.mChecksum;
    if (!ResizeSystemSums(other.mSystemSumCount)) return false;
    if (other.mSystemSumCount > 0)
        std::memcpy(mSystemSums, other.mSystemSums, sizeof(int32_t) * static_cast<size_t>(other.mSystemSumCount));
    return true;
}

}  // namespace ZRK
