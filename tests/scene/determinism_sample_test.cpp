// Key blocks, determinism samples, the world checksum and the comparison of a
// replay's samples with the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "scene/determinism.h"
#include "scene/particle_system.h"
#include "scene/scene.h"

using namespace ZRK;

namespace {

class DeterminismSampleTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mScene.SetPhysicsFrequency(210)); }
    void TearDown() override { EmptySamples(mReference); }

    // A toy appended to the scene's list, large enough to stay in the world.
    Toy* AddToy(VectorF position) {
        const int32_t n = mScene.mToys.GetCount();
        Toy* toy = mScene.mToys.AddToy(n > 0 ? mScene.mToys[n - 1] : nullptr);
        toy->mArea = 1000;
        toy->mPosition = position;
        return toy;
    }
    int32_t Checksum() {
        DeterminismSample sample = {0, 0, nullptr, 0};
        mScene.ComputeChecksum(sample);
        sample.FreeSystemSums();
        return sample.mChecksum;
    }
    // Reference samples at ticks 0, 100, ... with the given checksums.
    void SetReference(const std::vector<int32_t>& checksums) {
        EmptySamples(mReference);
        for (size_t i = 0; i < checksums.size(); ++i)
            mReference.Add(DeterminismSample{static_cast<int32_t>(100 * i), checksums[i], nullptr, 0});
    }

    Scene mScene;
    Array<DeterminismSample> mReference;
};

}  // namespace

TEST_F(DeterminismSampleTest, SamplesAtTickZeroAndEveryHundred) {
    for (int i = 0; i < 250; ++i) mScene.Step();
    ASSERT_EQ(mScene.mDeterminismSamples.mCount, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mScene.mDeterminismSamples[i].mTick, 100 * i);
    // Outside a multiple of 100 nothing is taken.
    mScene.TakeDeterminismSample();
    EXPECT_EQ(mScene.mDeterminismSamples.mCount, 3);
    // The room for eight hours of samples is made once.
    EXPECT_EQ(mScene.mDeterminismSamples.mCapacity, 65536);

    mScene.Clear(false);
    EXPECT_EQ(mScene.mDeterminismSamples.mCount, 0);
    mScene.Step();
    ASSERT_EQ(mScene.mDeterminismSamples.mCount, 1);
    EXPECT_EQ(mScene.mDeterminismSamples[0].mTick, 0);
}

TEST_F(DeterminismSampleTest, TheLastToyOfTheListIsLeftOutOfTheChecksum) {
    Toy* first = AddToy(VectorF(10.25f, 3.5f));
    // One toy: its count alone, whatever the toy does.
    EXPECT_EQ(Checksum(), 1);
    for (int i = 0; i < 250; ++i) {
        first->mPosition = VectorF(0.37f * i, -1.3f * i);
        first->mOrientation = 0.01f * i;
        mScene.Step();
    }
    ASSERT_EQ(mScene.mDeterminismSamples.mCount, 3);
    for (const DeterminismSample& sample : mScene.mDeterminismSamples) EXPECT_EQ(sample.mChecksum, 1);

    // Two toys: the count and the first toy's state only.
    Toy* second = AddToy(VectorF(4.5f, 6.75f));
    EXPECT_EQ(Checksum(), 2 + first->StateHash());
    second->mPosition = VectorF(123.456f, 7.89f);
    EXPECT_EQ(Checksum(), 2 + first->StateHash());
    const int32_t before = Checksum();
    first->mPosition.mX += 0.125f;
    EXPECT_NE(Checksum(), before);
}

TEST_F(DeterminismSampleTest, JointTermsRoundHalvesAwayFromZeroAndStayDefined) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, y;
        int32_t term;
    } cases[] = {
        {0.3f, 0.2f, 1},     {-0.3f, -0.2f, -1},         {0.25f, 0.2f, 0},   {2.5f, 0.0f, 3},
        {-2.5f, 0.0f, -3},   {nan, 1.0f, 0},             {inf, 0.0f, INT32_MAX}, {-inf, 0.0f, INT32_MIN},
        {3e9f, 0.0f, INT32_MAX}, {-3e9f, 0.0f, INT32_MIN}, {inf, -inf, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(JointChecksumTerm(VectorF(c.x, c.y)), c.term) << c.x << ", " << c.y;

    // In the world: the joint count, and the term of every joint but the last.
    Toy* toy = AddToy(VectorF(0, 0));
    Joint* first = mScene.AddJointBetweenToys(toy, VectorF(0, 0), nullptr, FastName("a"), nullptr, VectorF(0, 0),
                                              false, false, false);
    Joint* last = mScene.AddJointBetweenToys(toy, VectorF(0, 0), nullptr, FastName("b"), nullptr, VectorF(5, 0),
                                             false, false, false);
    ASSERT_TRUE(first && last);
    last->mConstraint = VectorF(1000, 1000);
    for (const Case& c : {cases[0], cases[1], cases[2]}) {
        first->mConstraint = VectorF(c.x, c.y);
        EXPECT_EQ(Checksum(), 1 + 2 + c.term);
    }
}

TEST_F(DeterminismSampleTest, ChecksumWrapsOnOverflow) {
    // Toy hashes summing past the int32 range wrap instead of saturating.
    Toy* a = AddToy(VectorF(0, 0));
    Toy* b = AddToy(VectorF(0, 0));
    AddToy(VectorF(0, 0));
    a->mRandom.mSeed = INT32_MAX;
    b->mRandom.mSeed = INT32_MAX;
    const uint32_t expected = 3u + static_cast<uint32_t>(a->StateHash()) + static_cast<uint32_t>(b->StateHash());
    EXPECT_EQ(Checksum(), static_cast<int32_t>(expected));
}

TEST_F(DeterminismSampleTest, ParticleSystemsAddTheirCountAndASumEachButTheLast) {
    DeterminismSample sample = {0, 0, nullptr, 0};
    mScene.ComputeChecksum(sample);
    EXPECT_EQ(sample.mSystemSumCount, 0);
    EXPECT_EQ(sample.mSystemSums, nullptr);

    ParticleSystem* first = mScene.mParticleSystems.AddNew();
    mScene.ComputeChecksum(sample);
    EXPECT_EQ(sample.mChecksum, 1);
    EXPECT_EQ(sample.mSystemSumCount, 0);  // the only system is the last one

    ParticleSystem* second = mScene.mParticleSystems.AddNew();
    mScene.mParticleSystems.AddNew();
    first->mRandom.mSeed = 1000;
    first->mLiveHead = 7;
    first->mLiveCount = 3;
    first->mRestHead = -1;
    first->mRestCount = 0;
    first->mFreeHead = 12;
    second->mRandom.mSeed = INT32_MAX;
    second->mLiveCount = 3;
    mScene.ComputeChecksum(sample);
    EXPECT_EQ(sample.mChecksum, 3);
    ASSERT_EQ(sample.mSystemSumCount, 2);
    EXPECT_EQ(sample.mSystemSums[0], 1000 + 7 + 3 - 1 + 0 + 12);
    EXPECT_EQ(sample.mSystemSums[1], INT32_MIN);  // INT32_MAX - 1 + 3 - 1 wraps
    EXPECT_EQ(ParticleSystemChecksumSum(*second), sample.mSystemSums[1]);

    // Back to no systems: the sums are freed.
    mScene.mParticleSystems.Clear();
    mScene.ComputeChecksum(sample);
    EXPECT_EQ(sample.mSystemSums, nullptr);
    EXPECT_EQ(sample.mChecksum, 0);
}

TEST_F(DeterminismSampleTest, FirstMismatchStaysFlaggedAtTheTickThatMadeIt) {
    // The empty world's checksum is 0; the reference's fourth sample differs.
    SetReference({0, 0, 0, 5, 0, 0});
    int firstFalse = -1;
    for (int i = 0; i < 550; ++i) {
        mScene.Step();
        if (!mScene.CheckDeterminism(mReference) && firstFalse < 0) firstFalse = mScene.mTick;
    }
    EXPECT_EQ(firstFalse, 300);
    EXPECT_EQ(mScene.mDeterminismOK, 0);  // later matches do not set it again
    mScene.Clear(true);
    EXPECT_EQ(mScene.mDeterminismOK, 1);
}

TEST_F(DeterminismSampleTest, NothingToCompareIsNoMismatch) {
    // No reference, or more samples than the reference holds.
    for (int i = 0; i < 201; ++i) {
        mScene.Step();
        EXPECT_TRUE(mScene.CheckDeterminism(mReference));
    }
    SetReference({0, 0});
    EXPECT_TRUE(mScene.CheckDeterminism(mReference));  // three samples, two references
    mScene.Clear(true);
    EXPECT_TRUE(mScene.CheckDeterminism(mReference));  // no sample yet
}

TEST_F(DeterminismSampleTest, SystemCountsAreComparedOnlyWhenBothSamplesCarryThem) {
    int32_t sums[3] = {1, 2, 3};
    mScene.Step();  // sample 0, checksum 0, no systems
    ASSERT_EQ(mScene.mDeterminismSamples.mCount, 1);
    DeterminismSample& mine = mScene.mDeterminismSamples[0];
    ASSERT_TRUE(mine.ResizeSystemSums(2));
    mine.mSystemSums[0] = 40;
    mine.mSystemSums[1] = 41;

    // A loaded reference has no sums: the checksum alone decides.
    SetReference({0});
    EXPECT_TRUE(mScene.CheckDeterminism(mReference));
    // Same size, other values: not compared.
    mReference[0].mSystemSums = sums;
    mReference[0].mSystemSumCount = 2;
    EXPECT_TRUE(mScene.CheckDeterminism(mReference));
    // Another number of systems is a mismatch.
    mReference[0].mSystemSumCount = 3;
    EXPECT_FALSE(mScene.CheckDeterminism(mReference));
    mReference[0].mSystemSums = nullptr;
    mReference[0].mSystemSumCount = 0;
}

TEST_F(DeterminismSampleTest, CopiedSamplesOwnTheirSums) {
    for (int i = 0; i < 101; ++i) mScene.Step();
    DeterminismSample& newest = mScene.mDeterminismSamples.Last();
    ASSERT_TRUE(newest.ResizeSystemSums(2));
    newest.mSystemSums[0] = 11;
    newest.mSystemSums[1] = 12;
    SetReference({9, 9, 9});
    ASSERT_TRUE(CopySamples(mReference, mScene.mDeterminismSamples));
    ASSERT_EQ(mReference.mCount, 2);
    EXPECT_EQ(mReference[1].mTick, 100);
    ASSERT_EQ(mReference[1].mSystemSumCount, 2);
    EXPECT_NE(mReference[1].mSystemSums, newest.mSystemSums);
    newest.mSystemSums[0] = 99;
    EXPECT_EQ(mReference[1].mSystemSums[0], 11);
    EXPECT_EQ(mReference[0].mSystemSums, nullptr);
}

TEST(KeyBlock, IsItsRawBytes) {
    KeyBlock block;
    block.Clear();
    block.SetFloat(kKeyBlockCameraTarget + 8, 1.5f);
    const uint8_t onePointFive[4] = {0x00, 0x00, 0xC0, 0x3F};  // little-endian IEEE-754
    EXPECT_EQ(std::memcmp(block.mBytes + 48, onePointFive, 4), 0);
    block.SetFloat(kKeyBlockAimPoint, -2.0f);
    block.SetFloat(kKeyBlockAimPoint + 4, 3.0f);
    EXPECT_EQ(block.GetAimPoint(), VectorF(-2.0f, 3.0f));
}

TEST(KeyBlock, RecordedBlocksGrowByDoubling) {
    Array<KeyBlock> blocks(1);
    KeyBlock block;
    block.Clear();
    std::vector<int32_t> capacities;
    for (int i = 0; i < 5000; ++i) {
        block.mBytes[0] = static_cast<uint8_t>(i);
        block.mBytes[127] = static_cast<uint8_t>(i >> 8);
        ASSERT_TRUE(AppendKeyBlock(blocks, block));
        if (capacities.empty() || capacities.back() != blocks.mCapacity) capacities.push_back(blocks.mCapacity);
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{1024, 2048, 4096, 8192}));
    ASSERT_EQ(blocks.mCount, 5000);
    for (int i = 0; i < 5000; i += 777) {
        EXPECT_EQ(blocks[i].mBytes[0], static_cast<uint8_t>(i));
        EXPECT_EQ(blocks[i].mBytes[127], static_cast<uint8_t>(i >> 8));
    }
}
