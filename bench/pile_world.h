// The heap of the pile benchmarks: a walled box of terrain edges 1800 wide
// inside, and toys of five pictures dropped into it in rows of 18.
#pragma once

#include "tests/support/toy_world.h"

namespace ZRK {
namespace bench {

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
