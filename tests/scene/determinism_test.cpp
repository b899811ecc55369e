#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "scene/joint.h"
#include "scene/physics_settings.h"
#include "scene/scene.h"
#include "tests/support/toy_picture_tree.h"

using namespace ZRK;
using ZRK::test::ToyPictureTree;

namespace {

const char* const kPictures[] = {"Toys\\new\\NewToys_01.png", "Toys\\new\\NewToys_02.png",
                                 "Toys\\new\\NewToys_03.png", "Toys\\new\\NewToys_04.png",
                                 "Toys\\new\\NewToys_05.png"};
const int kChainLength = 8;
const int kTicks = 3000;

// Every toy's position, orientation and velocities after the run, as raw floats.
std::vector<float> RunChain() {
    Scene scene;
    scene.SetPhysicsFrequency(210);
    Toy* chain[kChainLength];
    for (int i = 0; i < kChainLength; ++i) {
        chain[i] = scene.AddToy("", nullptr, kPictures[i % 5], VectorF(90.0f * i, 0.0f), 0.1f * i, VectorF(0, 0), 0,
                                0, VectorF(1, 1), 1.0f + 0.25f * i, true, 0);
        chain[i]->mAllowSleep = 0;
    }
    // Hung from the world at its first toy, each link pinned half-way to the next.
    scene.AddJointBetweenToys(chain[0], VectorF(0, 0), nullptr, FastName("hook"), nullptr, chain[0]->mPosition, false,
                              false, false);
    for (int i = 0; i + 1 < kChainLength; ++i) {
        const VectorF middle = (chain[i]->mPosition + chain[i + 1]->mPosition) * 0.5f;
        Joint* joint = scene.AddJointBetweenToys(chain[i], chain[i]->WorldToLocal(middle), chain[i + 1],
                                                 FastName("link"), nullptr, chain[i + 1]->WorldToLocal(middle), false,
                                                 false, false);
        joint->SetMotor(true, 2.0f + i, 3.0f);
        joint->DoMotorForce(i % 2 ? 1.0f : -1.0f, true);
        if (i == 3) joint->SetAngularSpring(5.0f, 0.8f);
    }
    for (int tick = 0; tick < kTicks; ++tick) scene.Step();

    std::vector<float> state;
    for (Toy* toy : scene.mToys.mToys) {
        for (float value : {toy->mPosition.mX, toy->mPosition.mY, toy->mOrientation, toy->mVelocity.mX,
                            toy->mVelocity.mY, toy->mAngularVelocity, toy->mWorkVelocity.mX, toy->mWorkVelocity.mY,
                            toy->mWorkAngularVelocity})
            state.push_back(value);
    }
    return state;
}

}  // namespace

// A chain of jointed toys with motors and a spring gives the same bits with
// the parallel loops off and on, on one thread and on eight.
TEST(DeterminismTest, JointedChainIsTheSameWithAndWithoutThreads) {
    ToyPictureTree pictures;
    ASSERT_TRUE(pictures.IsValid());
    for (const char* picture : kPictures)
        ASSERT_TRUE(pictures.CopyPicture(std::string(ZRK_SOURCE_DIR) + "/data", picture));
    pictures.Library();
    const uint8_t parallelism = gPhysicsSettings->mParallelism;
    const int threads = omp_get_max_threads();

    struct Run {
        uint8_t parallelism;
        int threads;
    } runs[] = {{0, 1}, {1, 1}, {1, 8}, {0, 8}};
    std::vector<float> reference;
    for (const Run& run : runs) {
        SCOPED_TRACE(std::to_string(run.parallelism) + " / " + std::to_string(run.threads) + " threads");
        gPhysicsSettings->mParallelism = run.parallelism;
        omp_set_num_threads(run.threads);
        std::vector<float> state = RunChain();
        ASSERT_EQ(state.size(), static_cast<size_t>(kChainLength * 9));
        if (reference.empty()) {
            reference = state;
            // The chain moved and nothing blew up.
            EXPECT_NE(state[kChainLength * 9 - 9 + 1], 0.0f);
            for (float value : state) ASSERT_TRUE(std::isfinite(value));
            continue;
        }
        EXPECT_EQ(std::memcmp(state.data(), reference.data(), state.size() * sizeof(float)), 0);
    }
    gPhysicsSettings->mParallelism = parallelism;
    omp_set_num_threads(threads);
}
