// Robots drawn apart from the scene: a robot's toys with the overlays the
// robot editor shows, and the robot thumbnail.
#include "foundation/files.h"
#include "render/draw_batch.h"
#include "render/renderer.h"
#include "robots/robot.h"
#include "scene/joint.h"
#include "scene/scene.h"
#include "scene/toy.h"

namespace ZRK {

namespace {

constexpr int32_t kThumbnailSide = 256;

}  // namespace

std::string Renderer::GetRobotThumbnailFileName(const std::string& definitionFileName) {
    return GetDataDirectory() + "Robots\\" + definitionFileName + ".robot.png";
}

bool Renderer::SaveRobotThumbnail(Scene& scene, const std::string& fileName) {
    Robot* robot = scene.mPreviewRobot;
    if (!robot || fileName.empty()) return false;
    const RectF bounds = robot->GetBounds();
    const VectorF size = bounds.GetSize();
    const float side = size.mX > size.mY ? size.mX : size.mY;
    const VectorF centre = bounds.GetCentre();
    const float half = 1.1f * side / 2.0f;
    const RectF square(centre.mX - half, centre.mY - half, centre.mX + half, centre.mY + half);

    mCommandList.Clear();
    BeginCommands();
    SetCamera(square, 0.0f);
    DrawRobot(robot, false, false, false, -1, false);
    ExecuteCommands();

    // The square view stretched over the window and scaled back to a square
    // gives an undistorted picture.
    return SaveReadBack(fileName, true, false, kThumbnailSide, kThumbnailSide);
}

void Renderer::DrawRobot(Robot* robot, bool showPoints, bool showMeshEdges, bool showMarkers, int32_t highlight,
                         bool showJoints) {
    if (!robot) return;
    const Array<Toy*>& toys = robot->mToys;
    for (Toy* toy : toys) {
        DrawBatch& sprite = toy->mBatches[kToyBatchSprite];
        EnsureTexture(sprite.mTexture);
        sprite.mMaterial.mLighting = 0;
        SubmitBatch(sprite, false, 255);
    }
    if (showPoints)
        for (int32_t i = 0; i < toys.mCount; ++i)
            if (i != highlight) SubmitDebugBatch(toys[i]->mBatches[kToyBatchPoints]);
    if (showMeshEdges)
        for (Toy* toy : toys) SubmitDebugBatch(toy->mBatches[kToyBatchMeshEdges]);
    // The highlighted outline lies on top of the others.
    if (highlight >= 0 && highlight < toys.mCount) SubmitDebugBatch(toys[highlight]->mBatches[kToyBatchPoints]);
    if (showMarkers)
        for (Toy* toy : toys)
            if (toy->mMaster) SubmitDebugBatch(toy->mBatches[kToyBatchPositionMarker]);
    if (showJoints)
        for (Joint* joint : robot->mJoints) SubmitDebugBatch(joint->mJointLinesBatch);
}

}  // namespace ZRK
