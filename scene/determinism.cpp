/*
 * Takes a checksum sample of the scene every 100 ticks and compares the newest one with the sample
 * at the same position in a reference list. Sampling appends an empty record and fills it from the
 * toys, joints and particle systems; the check reads that record and latches a mismatch in the
 * scene. Each sample owns a plain heap buffer, so lists are emptied and copied through the
 * functions here, which free or duplicate those buffers.
 */
#include "scene/determinism.h"

#include <cstdlib>

#include "foundation/text.h"
#include "scene/particle_system.h"
#include "scene/scene.h"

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
    // A failed realloc leaves the old buffer allocated, so pointer and count stay as they were and
    // still match.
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

bool AppendKeyBlock(Array<KeyBlock>& blocks, const KeyBlock& block) {
    if (blocks.mCount == blocks.mCapacity) {
        const int32_t capacity = blocks.mCapacity;
        // The largest block count whose size in bytes still fits an int32: 2147483647 / 128 =
        // 16777215.
        const int32_t limit = INT32_MAX / kKeyBlockSize;
        if (capacity >= limit) return false;
        // From empty the room goes 1024, 2048, 4096 and so on; above half the limit it jumps
        // straight to the limit, since doubling would pass it.
        int32_t grown = capacity < 1024 ? 1024 : (capacity > limit / 2 ? limit : capacity * 2);
        if (!blocks.Resize(grown, blocks.mCount)) return false;
    }
    return blocks.Add(block);
}

int32_t JointChecksumTerm(VectorF constraint) { return RoundToInt(constraint.mX + constraint.mY); }

int32_t ParticleSystemChecksumSum(const ParticleSystem& system) {
    uint32_t sum = static_cast<uint32_t>(system.mRandom.mSeed);
    for (int32_t value :
         {system.mLiveHead, system.mLiveCount, system.mRestHead, system.mRestCount, system.mFreeHead})
        sum += static_cast<uint32_t>(value);
    return static_cast<int32_t>(sum);
}

void EmptySamples(Array<DeterminismSample>& samples) {
    for (DeterminismSample& sample : samples) sample.FreeSystemSums();
    samples.Empty();
}

bool CopySamples(Array<DeterminismSample>& target, const Array<DeterminismSample>& source) {
    // Copying a list onto itself has to stop here, as emptying the target would destroy the
    // source.
    if (&target == &source) return true;
    EmptySamples(target);
    const int32_t n = source.mCount;
    if (n > target.mCapacity && !target.Resize(n, 0)) return false;
    for (int32_t i = 0; i < n; ++i) {
        // The null buffer lets EmptySamples free this element even when the copy below fails.
        DeterminismSample copy = {0, 0, nullptr, 0};
        target.Add(copy);  // within the room made above
        if (!target.Last().CopyFrom(source[i])) {
            EmptySamples(target);
            return false;
        }
    }
    return true;
}

void Scene::TakeDeterminismSample() {
    if (mTick % 100 != 0) return;
    const DeterminismSample fresh = {mTick, 0, nullptr, 0};
    if (!mDeterminismSamples.Add(fresh)) {
        // No room and none to be had: the newest sample is taken again.
        if (mDeterminismSamples.mCount == 0) return;
        mDeterminismSamples.Last().mTick = mTick;
    }
    ComputeChecksum(mDeterminismSamples.Last());
}

void Scene::ComputeChecksum(DeterminismSample& sample) const {
    // int32 arithmetic wrapping on overflow. The last toy, joint and particle
    // system of each list are left out of the sums (the counts are not):
    // recordings already stored carry checksums made this way.
    const int32_t t = mToys.GetCount();
    const int32_t j = mJoints.mCount;
    const int32_t p = mParticleSystems.mCount;
    uint32_t sum = static_cast<uint32_t>(t);
    for (int32_t i = 0; i < t - 1; ++i) sum += static_cast<uint32_t>(mToys[i]->StateHash());
    sum += static_cast<uint32_t>(j);
    for (int32_t i = 0; i < j - 1; ++i) sum += static_cast<uint32_t>(JointChecksumTerm(mJoints[i]->mConstraint));
    sample.mChecksum = static_cast<int32_t>(sum + static_cast<uint32_t>(p));

    // With 4 particle systems 3 sums are kept; with 0 or 1 the buffer is freed and the loop below
    // does nothing. When memory runs out the sample keeps its checksum without sums, and
    // CheckDeterminism then leaves the sum counts out.
    if (!sample.ResizeSystemSums(p - 1)) {
        sample.FreeSystemSums();
        return;
    }
    for (int32_t i = 0; i < p - 1; ++i) sample.mSystemSums[i] = ParticleSystemChecksumSum(*mParticleSystems[i]);
}

bool Scene::CheckDeterminism(const Array<DeterminismSample>& reference) {
    if (!mDeterminismOK) return false;
    const int32_t n = mDeterminismSamples.mCount;
    if (reference.mCount == 0 || n == 0 || n > reference.mCount) return true;
    // Samples are paired by position, not by tick: the third one here meets the third of the
    // reference. Only the newest is looked at, so a check has to follow each new sample if none is
    // to be skipped.
    const DeterminismSample& mine = mDeterminismSamples[n - 1];
    const DeterminismSample& theirs = reference[n - 1];
    const bool bothHaveSums = mine.mSystemSumCount > 0 && theirs.mSystemSumCount > 0;
    if ((bothHaveSums && mine.mSystemSumCount != theirs.mSystemSumCount) || mine.mChecksum != theirs.mChecksum) {
        mDeterminismOK = 0;
        return false;
    }
    return true;
}

}  // namespace ZRK
