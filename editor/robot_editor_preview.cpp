// The robot editor's preview robot: built again from the edited definition
// on the frame after a change, in the robot builder's lists, and its drawing
// prepared for the robot editor window.
#include "editor/robot_editor_tools.h"
#include "robots/robot_def.h"
#include "scene/scene.h"
#include "scene/toy.h"

namespace ZRK {

namespace {

// The preview's sprites and overlays, built once per rebuild and drawn every
// frame: the selected object's outline highlighted in the objects and poses
// modes, position markers on the masters, the selected joint highlighted in
// the joints mode.
void PreparePreviewDrawing(Robot& preview, const RobotDef& def, int32_t mode) {
    const Toy* selectedToy = mode != kRobotEditingJoints ? FindSelectedObjectToy(preview, def) : nullptr;
    for (Toy* toy : preview.mToys) {
        toy->mBounds = RectF::BoundsOfPoints(toy->mWorldPoints.mItems, toy->mWorldPoints.mCount);
        toy->UpdateSprite();
        toy->BuildPointsOverlay(toy == selectedToy);
        toy->mBatches[kToyBatchMeshEdges].BuildToyMeshEdges(toy->mWorldPoints, toy->mMesh, toy->mPosition,
                                                             toy->mOrientation);
        if (toy->mMaster) toy->BuildPositionMarker();
    }
    const Joint* selectedJoint = mode == kRobotEditingJoints ? FindSelectedJointOfRobot(preview, def) : nullptr;
    for (Joint* joint : preview.mJoints) {
        joint->BuildDebugGeometry(joint == selectedJoint);
        joint->BuildConstraintDebugLine(joint == selectedJoint);
    }
}

}  // namespace

void Scene::UpdateRobotEditorPreview(uint32_t milliseconds) {
    RobotDef& def = mEditedRobotDef;
    def.UpdateAnim(milliseconds);
    if (def.mStatusElapsed < def.mStatusDuration) def.mStatusElapsed += milliseconds;
    if (!def.mRebuildRequested) return;
    def.mRebuildRequested = false;

    Robot* reuse = mPreviewRobot;
    if (reuse && reuse->DiffersFromDef(def)) {
        RemoveRobotObjects(reuse, true);
        reuse = nullptr;
    }
    Robot* built = BuildRobotFromDef(true, &def, reuse, VectorF(0, 0));
    // The build script may have deleted the robot (or the scene's robots with
    // it): only a robot still in the builder's list is taken as the preview,
    // and a lost one is built again on the next frame.
    if (built && mBuilderRobots.IndexOf(built) < 0) built = nullptr;
    mPreviewRobot = built;
    if (!built) {
        def.mRebuildRequested = true;
        return;
    }
    PreparePreviewDrawing(*built, def, mRobotEditorEditingWhat);
}

}  // namespace ZRK
