// Random worlds for robustness tests and the world fuzz target: a walled pit
// of terrain and toys of the project's pictures with random positions,
// velocities, materials, pins, world pins and gears, all read from a string of
// bytes. Values are mostly ordinary; a world may also ask for the extreme
// values a scene file, a robot file or a script can set (huge, tiny, negative,
// infinite and NaN), which the engine must refuse or keep in range.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/random_generator.h"
#include "scene/joint.h"
#include "scene/scene.h"
#include "tests/support/toy_world.h"

namespace ZRK {
namespace test {

// The pictures random worlds take their toys from.
const char* const kRandomWorldPictures[] = {
    "Toys\\new\\NewToys_01.png", "Toys\\new\\NewToys_02.png", "Toys\\new\\NewToys_03.png",
    "Toys\\new\\NewToys_04.png", "Toys\\new\\NewToys_05.png", "Toys\\new\\NewToys_06.png",
    "Toys\\new\\NewToys_07.png", "Toys\\new\\NewToys_08.png", "Toys\\toy1.png",
    "Toys\\toy14.png",           "Toys\\toy16.png"};
const int kRandomWorldPictureCount = sizeof(kRandomWorldPictures) / sizeof(kRandomWorldPictures[0]);

inline std::vector<std::string> RandomWorldPictures() {
    return std::vector<std::string>(kRandomWorldPictures, kRandomWorldPictures + kRandomWorldPictureCount);
}

// Reads bytes in order; past the end every byte is 0.
class WorldBytes {
public:
    WorldBytes(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
    // A number in [0, 1] from two bytes.
    float Unit() {
        const uint32_t high = Byte();
        return static_cast<float>((high << 8) | Byte()) / 65535.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    // An ordinary value in [lo, hi]; when extremes are on, one in eight is
    // one of the values that break arithmetic instead.
    float Value(float lo, float hi) {
        if (mExtremes && (Byte() & 7) == 0) return Extreme();
        return Range(lo, hi);
    }
    float Extreme() {
        static const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       3.4e38f,
                                       -3.4e38f,
                                       1e30f,
                                       -1e30f,
                                       1e-30f,
                                       1e-45f,
                                       0.0f,
                                       -1.0f,
                                       1e9f};
        return values[Byte() % (sizeof(values) / sizeof(values[0]))];
    }
    bool mExtremes = false;

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

// Fills bytes from the engine's generator, for seeded worlds.
inline std::vector<uint8_t> SeededWorldBytes(int32_t seed, size_t count) {
    RandomGenerator random;
    random.mSeed = seed > 0 ? seed : 1;
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random.GetInt(256));
    return bytes;
}

// What a random world may hold.
struct RandomWorldOptions {
    int mMaxToys = 8;
    bool mPins = true;       // pins between toys and world pins
    bool mGears = true;
    bool mDrives = true;     // motors, springs, brakes and friction on the pins
    bool mExplosions = true;
    bool mExtremes = true;   // the world may ask for extreme values
};

// The random world's scene: its pictures are the caller's (the global texture library).
using RandomWorld = TerrainScene;

// Builds the world into the scene: terrain, toys and joints read from the
// bytes, the pictures taken from the global texture library. Returns the
// number of toys made.
inline int BuildRandomWorld(RandomWorld& world, WorldBytes& in, const RandomWorldOptions& options) {
    Scene& scene = world.mScene;
    const uint8_t flags = in.Byte();
    in.mExtremes = options.mExtremes && (flags & 1) != 0;
    world.AddTerrainBox(-700, 300, 700, 400, in.Range(0, 1));
    world.AddTerrainBox(-800, -1200, -700, 400);
    world.AddTerrainBox(700, -1200, 800, 400);
    if (flags & 2) world.AddTerrainBox(in.Range(-500, 0), in.Range(-200, 200), in.Range(0, 500), 280);

    static const float kScales[] = {0.6f, 0.85f, 1.0f, 1.3f};
    const int toyCount = 1 + in.Byte() % options.mMaxToys;
    std::vector<Toy*> toys;
    for (int i = 0; i < toyCount; ++i) {
        const char* picture = kRandomWorldPictures[in.Byte() % kRandomWorldPictureCount];
        const VectorF at(in.Range(-600, 600), in.Range(-900, 200));
        // Shape scales come from a few values (each builds a mesh once per
        // picture); an extreme one must be refused before it reaches the cache.
        float scale = kScales[in.Byte() % 4];
        if (in.mExtremes && (in.Byte() & 15) == 0) scale = in.Extreme();
        Toy* toy = scene.AddToy("", nullptr, picture, at, in.Value(-3.2f, 3.2f),
                                VectorF(in.Value(-600, 600), in.Value(-600, 600)), in.Value(-8, 8),
                                in.Value(0, 1), VectorF(scale, scale), in.Value(0.2f, 6), (in.Byte() & 1) != 0,
                                (in.Byte() & 3) == 0 ? in.Value(5, 20) : 0);
        if (!toy) continue;
        const uint8_t extra = in.Byte();
        if (extra & 1) toy->SetDensity(in.Value(0.2f, 6));
        if (extra & 2) toy->SetVolumeZ(in.Value(0.5f, 2));
        if (extra & 4) toy->SetSlippery(in.Value(0, 1));
        if (extra & 8) toy->SetRestitution(in.Value(0, 0.6f));
        if (extra & 16) toy->SetRestitutionWithTerrain(in.Value(0, 0.6f));
        if (extra & 32) toy->SetVelocity(VectorF(in.Value(-2000, 2000), in.Value(-2000, 2000)));
        if (extra & 64) toy->SetAngularVelocity(in.Value(-20, 20));
        if (extra & 128) toy->mAllowSleep = 0;
        toys.push_back(toy);
    }
    if (toys.empty()) return 0;

    const int jointCount = in.Byte() % 8;
    for (int j = 0; j < jointCount; ++j) {
        const uint8_t kind = in.Byte() % 3;
        Toy* a = toys[in.Byte() % toys.size()];
        Toy* b = toys[in.Byte() % toys.size()];
        const VectorF anchorA(in.Value(-40, 40), in.Value(-40, 40));
        if (kind == 0 && options.mPins) {
            // A world pin at the anchor's place, or some way off it.
            VectorF point = a->LocalToWorld(anchorA);
            if (in.Byte() & 1) point = point + VectorF(in.Value(-700, 700), in.Value(-700, 700));
            Joint* joint = scene.AddJointBetweenToys(a, anchorA, nullptr, FastName("world"), nullptr, point, false,
                                                     false, false);
            if (joint && options.mDrives && (in.Byte() & 1)) joint->SetAngularFriction(in.Value(0, 2));
        } else if (kind == 1 && options.mPins && a != b) {
            // A pin half-way between the two toys.
            const VectorF middle = (a->mPosition + b->mPosition) * 0.5f;
            Joint* joint = scene.AddJointBetweenToys(a, a->WorldToLocal(middle), b, FastName("pin"), nullptr,
                                                     b->WorldToLocal(middle), false, false, false);
            if (joint && options.mDrives) {
                const uint8_t drives = in.Byte();
                if (drives & 1) joint->SetMotor(true, in.Value(0, 10), in.Value(0, 20));
                if (drives & 2) joint->DoMotorForce(in.Value(-1, 1), true);
                if (drives & 4) joint->SetAngularSpring(in.Value(0, 20), in.Value(-3, 3));
                if (drives & 8) joint->DoBrakeMotor(in.Value(0, 1));
                if (drives & 16) joint->FadeAngularSpring(in.Value(-3, 3), in.Value(0, 2));
                if (drives & 32) joint->SetBreakJointMinForce(in.Value(1000, 1e7f));
            }
        } else if (kind == 2 && options.mGears) {
            Joint* joint = scene.AddJointBetweenToys(a, VectorF(0, 0), b, FastName("gear"), nullptr, VectorF(0, 0),
                                                     false, false, false);
            if (joint) {
                joint->mGear = 1;
                joint->SetGearRatio(in.Value(-3, 3));
            }
        }
    }

    if (options.mExplosions && (flags & 4))
        scene.AddExplosion(VectorF(in.Range(-600, 600), in.Range(-900, 300)), in.Value(10, 400),
                           in.Value(0, 20000), in.Value(0, 0.05f));
    return static_cast<int>(toys.size());
}

// Whether every value of a toy's state that the tick carries over is finite.
inline bool ToyStateIsFinite(const Toy& toy) {
    const float values[] = {toy.mPosition.mX,     toy.mPosition.mY,     toy.mOrientation,
                            toy.mVelocity.mX,     toy.mVelocity.mY,     toy.mAngularVelocity,
                            toy.mWorkVelocity.mX, toy.mWorkVelocity.mY, toy.mWorkAngularVelocity};
    for (float v : values)
        if (!std::isfinite(v)) return false;
    for (const VectorF& p : toy.mWorldPoints)
        if (!std::isfinite(p.mX) || !std::isfinite(p.mY)) return false;
    return true;
}

// Kinetic plus potential energy of the scene's toys under gravity (0, 1000),
// and their weight, so that energy / weight is a height in world units.
inline double WorldEnergy(const Scene& scene, double* weight = nullptr) {
    double energy = 0, total = 0;
    for (const Toy* toy : scene.mToys.mToys) {
        const double m = toy->mMass;
        const double vx = toy->mWorkVelocity.mX, vy = toy->mWorkVelocity.mY, w = toy->mWorkAngularVelocity;
        energy += 0.5 * m * (vx * vx + vy * vy) + 0.5 * double(toy->mInertia) * w * w -
                  m * double(scene.mGravity.mY) * toy->mPosition.mY;
        total += m * double(scene.mGravity.mY);
    }
    if (weight) *weight = total;
    return energy;
}

}  // namespace test
}  // namespace ZRK
