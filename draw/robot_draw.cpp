// Robots drawn apart from the scene: the robot thumbnail.
#include "foundation/files.h"
#include "render/draw_batch.h"
#include "render/renderer.h"
#include "robots/robot.h"
#include "scene/scene.h"
#include "scene/toy.h"

namespace ZRK {

namespace {

// A toy's textured sprite among its draw batches.
constexpr int32_t kToySpriteBatch = 4;

constexpr int32_t kThumbnailSide = 256;

// The union of the robot's toys' bounds; all zero without toys.
RectF GetRobotBounds(const Robot& robot) {
    RectF bounds(0.0f, 0.0f, 0.0f, 0.0f);
    bool first = true;
    for (const Toy* toy : robot.mToys) {
        if (!toy) continue;
        if (first)
            bounds = toy->mBounds;
        else
            RectF::UniteInto(toy->mBounds, bounds);
        first = false;
    }
    return bounds;
}

}  // namespace

std::string Renderer::GetRobotThumbnailFileName(const std::string& definitionFileName) {
    return GetDataDirectory() + "Robots\\" + definitionFileName + ".robot.png";
}

bool Renderer::SaveRobotThumbnail(Scene& scene, const std::string& fileName) {
    Robot* robot = scene.mPreviewRobot;
    if (!robot || fileName.empty()) return false;
    const RectF bounds = GetRobotBounds(*robot);
    const VectorF size = bounds.GetSize();
    const float side = size.mX > size.mY ? size.mX : size.mY;
    const VectorF centre = bounds.GetCentre();
    const float half = 1.1f * side / 2.0f;
    const RectF square(centre.mX - half, centre.mY - half, centre.mX + half, centre.mY + half);

    mCommandList.Clear();
    BeginCommands();
    SetCamera(square, 0.0f);
    DrawRobotSprites(*robot);
    ExecuteCommands();

    // The square view stretched over the window and scaled back to a square
    // gives an undistorted picture.
    return SaveReadBack(fileName, true, false, kThumbnailSide, kThumbnailSide);
}

void Renderer::DrawRobotSprites(Robot& robot) {
    for (Toy* toy : robot.mToys) {
        if (!toy) continue;
        DrawBatch& sprite = toy->mBatches[kToySpriteBatch];
        EnsureTexture(sprite.mTexture);
        sprite.mMaterial.mLighting = 0;
        SubmitBatch(sprite, false, 255);
    }
}

}  // namespace ZRK
