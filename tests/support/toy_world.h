// A scene for contact tests and benchmarks: the collision grid of the default
// scene (-5000..5000 on both axes), terrain boxes filed straight into the grid
// (each owned by a placeholder bend object of its own, so that the coverage
// sweep tells them apart), the physics frequency 210, and toys made from the
// project's pictures copied into a picture tree of their own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scene/bend_object.h"
#include "scene/scene.h"
#include "tests/support/toy_picture_tree.h"

namespace ZRK {
namespace test {

// Five toy pictures of the project; the second is the crate, a square
// picture of 80 x 80 pixels.
const char* const kNewToyPictures[] = {"Toys\\new\\NewToys_01.png", "Toys\\new\\NewToys_02.png",
                                       "Toys\\new\\NewToys_03.png", "Toys\\new\\NewToys_04.png",
                                       "Toys\\new\\NewToys_05.png"};
const int kNewToyPictureCount = 5;
const char* const kCratePicture = kNewToyPictures[1];

inline std::vector<std::string> NewToyPictures() {
    return std::vector<std::string>(kNewToyPictures, kNewToyPictures + kNewToyPictureCount);
}

// A scene with the default scene's collision grid and the physics frequency
// 210, and terrain boxes filed straight into the grid.
class TerrainScene {
public:
    TerrainScene() {
        mGridReady = mScene.mCollisionGrid.Setup(RectF(-5000, -5000, 5000, 5000));
        mScene.SetPhysicsFrequency(210);
    }
    TerrainScene(const TerrainScene&) = delete;
    TerrainScene& operator=(const TerrainScene&) = delete;

    // A terrain box from (x0, y0) to (x1, y1), wound so that its edge normals
    // point out of it; its top edge runs from left to right.
    bool AddTerrainBox(float x0, float y0, float x1, float y1, float slippery = 0) {
        const VectorF points[4] = {VectorF(x0, y0), VectorF(x1, y0), VectorF(x1, y1), VectorF(x0, y1)};
        mTerrainOwners.emplace_back(new BendObject());
        return mScene.mCollisionGrid.AddTerrainObject(mTerrainOwners.back().get(), points, 4, slippery, false) >= 0;
    }

    Scene mScene;
    bool mGridReady = false;

private:
    std::vector<std::unique_ptr<BendObject>> mTerrainOwners;
};

class ToyWorld {
public:
    ToyWorld() = default;
    ToyWorld(const ToyWorld&) = delete;
    ToyWorld& operator=(const ToyWorld&) = delete;

    // Copies the pictures of the project's data in and makes the tree's
    // texture library global; false when a picture is missing.
    bool UsePictures(const std::vector<std::string>& pictures) {
        if (!mPictures.IsValid() || !mWorld.mGridReady) return false;
        for (const std::string& picture : pictures)
            if (!mPictures.CopyPicture(std::string(ZRK_SOURCE_DIR) + "/data", picture)) return false;
        mPictures.Library();
        return true;
    }

    bool AddTerrainBox(float x0, float y0, float x1, float y1, float slippery = 0) {
        return mWorld.AddTerrainBox(x0, y0, x1, y1, slippery);
    }

    // A toy of the picture at the position (its origin), filed in the grid.
    Toy* AddToy(const std::string& picture, VectorF position, float orientation = 0, float slippery = 0,
                VectorF velocity = VectorF(0, 0), float scale = 1) {
        return mScene.AddToy("", nullptr, picture, position, orientation, velocity, 0, slippery, VectorF(scale, scale),
                             1, true, 0);
    }

    void Steps(int ticks) {
        for (int i = 0; i < ticks; ++i) mScene.Step();
    }

    // Pictures first: the scene's toys point at its textures.
    ToyPictureTree mPictures;
    TerrainScene mWorld;
    Scene& mScene = mWorld.mScene;
};

// The toys of the largest island of the last build, in solve order (from its bucket's head).
inline std::vector<Toy*> LargestIsland(ToyList& list) {
    std::vector<Toy*> best;
    for (int32_t k = 0; k < list.mIslandCount; ++k) {
        std::vector<Toy*> toys;
        for (int32_t node = list.mIslands.mBucketHeads[k]; node >= 0; node = list.mIslands.mNodes[node].mNext)
            toys.push_back(list.mIslandToys[node]);
        if (toys.size() > best.size()) best = toys;
    }
    return best;
}

}  // namespace test
}  // namespace ZRK
