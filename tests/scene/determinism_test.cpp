#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "scene/joint.h"
#include "scene/parallel.h"
#include "scene/physics_settings.h"
#include "scene/scene.h"
#include "tests/support/toy_picture_tree.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::ToyPictureTree;
using ZRK::test::ToyWorld;

namespace {

const char* const* const kPictures = ZRK::test::kNewToyPictures;
const int kPictureCount = ZRK::test::kNewToyPictureCount;
const int kChainLength = 8;
const int kTicks = 3000;

// The raw pose and velocities of every toy of a scene, in list order.
std::vector<float> ToyStates(const Scene& scene) {
    std::vector<float> state;
    for (Toy* toy : scene.mToys.mToys) {
        for (float value : {toy->mPosition.mX, toy->mPosition.mY, toy->mOrientation, toy->mVelocity.mX,
                            toy->mVelocity.mY, toy->mAngularVelocity, toy->mWorkVelocity.mX, toy->mWorkVelocity.mY,
                            toy->mWorkAngularVelocity})
            state.push_back(value);
    }
    return state;
}

// Every toy's position, orientation and velocities after the run, as raw floats.
std::vector<float> RunChain() {
    Scene scene;
    scene.SetPhysicsFrequency(210);
    Toy* chain[kChainLength];
    for (int i = 0; i < kChainLength; ++i) {
        chain[i] = scene.AddToy("", nullptr, kPictures[i % kPictureCount], VectorF(90.0f * i, 0.0f), 0.1f * i,
                                VectorF(0, 0), 0, 0, VectorF(1, 1), 1.0f + 0.25f * i, true, 0);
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
    return ToyStates(scene);
}

const int kHeapToys = 16;
const int kHeapTicks = 1500;
// Enough pits, and toys, for the islands, the heavy stages and the light ones
// that follow them to go to the team of threads, for fewer ticks.
const int kPits = 8;
const int kPitTicks = 200;

// Toys of five pictures dropped in three columns into walled pits side by
// side (a single pit at x = 0, more pits 1000 apart around it), onto the floor and
// onto each other, some turned and some spinning; the state after the run,
// and how many piles were met on the way.
std::vector<float> RunHeap(int pits, int ticks, int& pilesSeen, int& fewestIslands) {
    ToyWorld world;
    if (!world.UsePictures(ZRK::test::NewToyPictures())) return {};
    for (int pit = 0; pit < pits; ++pit) {
        const float x = 1000.0f * (pit - pits / 2);  // inside the grid
        world.AddTerrainBox(x - 400, 0, x + 400, 100);      // floor
        world.AddTerrainBox(x - 500, -800, x - 300, 100);  // walls
        world.AddTerrainBox(x + 300, -800, x + 500, 100);
        for (int i = 0; i < kHeapToys; ++i) {
            const VectorF at(x - 120.0f + 120.0f * (i % 3) + 7.0f * (i % 2), -80.0f - 100.0f * (i / 3));
            Toy* toy = world.AddToy(kPictures[(i + pit) % kPictureCount], at, 0.3f * i, 0.1f * (i % 4),
                                    VectorF(20.0f * (i % 3 - 1), 0));
            if (toy) toy->SetAngularVelocity(0.5f * (i % 3) - 0.5f);
        }
    }
    pilesSeen = 0;
    fewestIslands = kMaxToys;
    for (int tick = 0; tick < ticks; ++tick) {
        world.mScene.Step();
        pilesSeen += world.mScene.mToys.CountPenContacts();
        if (world.mScene.mToys.mIslandCount < fewestIslands) fewestIslands = world.mScene.mToys.mIslandCount;
    }
    return ToyStates(world.mScene);
}

// Runs the scene under each parallelism byte and thread count and compares
// the bits with the first run.
template <typename Run>
void ExpectSameBits(const Run& run) {
    const uint8_t parallelism = gPhysicsSettings->mParallelism;
    const int threads = omp_get_max_threads();
    struct Setting {
        uint8_t parallelism;
        int threads;
    } settings[] = {{0, 1}, {1, 1}, {1, 8}, {0, 8}};
    std::vector<float> reference;
    for (const Setting& setting : settings) {
        SCOPED_TRACE(std::to_string(setting.parallelism) + " / " + std::to_string(setting.threads) + " threads");
        gPhysicsSettings->mParallelism = setting.parallelism;
        omp_set_num_threads(setting.threads);
        std::vector<float> state = run(reference.empty());
        ASSERT_FALSE(state.empty());
        if (reference.empty()) {
            reference = state;
            continue;
        }
        ASSERT_EQ(state.size(), reference.size());
        EXPECT_EQ(std::memcmp(state.data(), reference.data(), state.size() * sizeof(float)), 0);
    }
    gPhysicsSettings->mParallelism = parallelism;
    omp_set_num_threads(threads);
}

}  // namespace

// A heap of toys falling into a pit and onto each other, with their point
// contacts, line contacts and piles, gives the same bits with the parallel
// loops off and on, on one thread and on eight.
TEST(DeterminismTest, HeapOfToysIsTheSameWithAndWithoutThreads) {
    ExpectSameBits([](bool first) {
        int piles = 0, islands = 0;
        std::vector<float> state = RunHeap(1, kHeapTicks, piles, islands);
        if (first) {
            EXPECT_EQ(state.size(), static_cast<size_t>(kHeapToys * 9));
            EXPECT_GT(piles, 0);  // the toys did press into each other
            for (size_t i = 0; i < state.size(); i += 9) {
                EXPECT_TRUE(std::isfinite(state[i]) && std::isfinite(state[i + 1]));
                EXPECT_GT(state[i + 1], -400.0f);  // everything came down from up to 580
                EXPECT_LT(state[i + 1], 10.0f);                // and nothing fell through the floor
                EXPECT_GT(state[i], -300.0f);                  // or through a wall
                EXPECT_LT(state[i], 300.0f);
            }
        }
        return state;
    });
}

// Heaps in several pits: more toys than the smallest parallel loops and
// several islands, so that with parallelism on and eight threads the islands
// are solved side by side; the same bits all the same.
TEST(DeterminismTest, HeapsInSeveralPitsAreTheSameWithAndWithoutThreads) {
    ASSERT_GE(kPits * kHeapToys, kParallelMinimumFollowing);
    ExpectSameBits([](bool first) {
        int piles = 0, islands = 0;
        std::vector<float> state = RunHeap(kPits, kPitTicks, piles, islands);
        if (first) {
            EXPECT_GE(state.size(), static_cast<size_t>(kPits * kHeapToys * 9));  // pieces of broken toys come on top
            EXPECT_GT(piles, 0);
            EXPECT_GE(islands, kPits);  // the pits never touch
        }
        return state;
    });
}

// A chain of jointed toys with motors and a spring gives the same bits with
// the parallel loops off and on, on one thread and on eight.
TEST(DeterminismTest, JointedChainIsTheSameWithAndWithoutThreads) {
    ToyPictureTree pictures;
    ASSERT_TRUE(pictures.IsValid());
    for (int i = 0; i < kPictureCount; ++i)
        ASSERT_TRUE(pictures.CopyPicture(std::string(ZRK_SOURCE_DIR) + "/data", kPictures[i]));
    pictures.Library();
    ExpectSameBits([](bool first) {
        std::vector<float> state = RunChain();
        EXPECT_EQ(state.size(), static_cast<size_t>(kChainLength * 9));
        if (first && state.size() == static_cast<size_t>(kChainLength * 9)) {
            // The chain moved and nothing blew up.
            EXPECT_NE(state[kChainLength * 9 - 9 + 1], 0.0f);
            for (float value : state) EXPECT_TRUE(std::isfinite(value));
        }
        return state;
    });
}
