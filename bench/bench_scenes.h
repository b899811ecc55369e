// What the scene benchmarks share: the heap of the pile benchmarks (a walled
// box of terrain edges 1800 wide inside, and toys of five pictures dropped
// into it in rows of 18) and a hash of every toy's state.
#pragma once

#include "tests/support/toy_world.h"

namespace ZRK {
namespace bench {

// FNV-1a over raw bytes.
inline void HashBytes(uint64_t& hash, const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
}

// The bits of every toy's id, pose, velocities (committed and work), sleep
// state and world outline, in list order.
inline uint64_t HashToys(const Scene& scene) {
    uint64_t hash = 14695981039346656037ull;
    const int32_t count = scene.mToys.mToys.mCount;
    HashBytes(hash, &count, sizeof(count));
    for (Toy* toy : scene.mToys.mToys) {
        const float values[] = {toy->mPosition.mX,      toy->mPosition.mY,     toy->mOrientation,
                                toy->mVelocity.mX,      toy->mVelocity.mY,     toy->mAngularVelocity,
                                toy->mWorkVelocity.mX,  toy->mWorkVelocity.mY, toy->mWorkAngularVelocity};
        HashBytes(hash, &toy->mId, sizeof(toy->mId));
        HashBytes(hash, values, sizeof(values));
        HashBytes(hash, &toy->mSleeping, sizeof(toy->mSleeping));
        HashBytes(hash, toy->mWorldPoints.mItems, sizeof(VectorF) * toy->mWorldPoints.mCount);
    }
    return hash;
}

// The walled box and the toys of a pile; false when the pictures are missing.
inline bool BuildPile(ZRK::test::ToyWorld& world, int toys) {
    if (!world.UsePictures(ZRK::test::NewToyPictures())) return false;
    // A box 1800 wide inside, its walls 3000 high.
    const float half = 900;
    world.AddTerrainBox(-half - 100, 0, half + 100, 200);
    world.AddTerrainBox(-half - 100, -3000, -half, 0);
    world.AddTerrainBox(half, -3000, half + 100, 0);
    const int perRow = 18;
    for (int i = 0; i < toys; ++i) {
        const VectorF at(-half + 50 + 100.0f * (i % perRow) + 9.0f * ((i / perRow) % 3),
                         -80.0f - 100.0f * (i / perRow));
        const char* picture = ZRK::test::kNewToyPictures[i % ZRK::test::kNewToyPictureCount];
        world.AddToy(picture, at, 0.37f * i, 0.1f * (i % 3), VectorF(15.0f * (i % 5 - 2), 0));
    }
    return true;
}

}  // namespace bench
}  // namespace ZRK
