// The editor's selection in the scene: the selected toy (of the world or of
// the robot editor's preview), joint and terrain objects, picking them under
// the mouse, and the commands of the selected terrain objects. The commands
// take the editor pages' units (degrees, percent) and refresh what depends on
// the terrain after every change.
#include "foundation/fast_name.h"
#include "render/material.h"
#include "robots/robot.h"
#include "robots/robot_def.h"
#include "scene/scene.h"
#include "scene/value_limits.h"

namespace ZRK {

namespace {

const float kDegreesToRadians = 0.017453292f;
const float kPercentToFactor = 0.01f;
// Squared distance within which a click finds a joint (10 world units).
const float kJointPickRadiusSquared = 100.0f;

const ColorRGBA kDefaultFillColor(255, 255, 255, 255);
const ColorRGBA kDefaultFogColor(255, 255, 255, 0);

// The current terrain object's material, or a default one without it.
const Material& CurrentMaterial(const BendObject* object) {
    static const Material kDefault;
    return object ? object->mFillBatch.mMaterial : kDefault;
}

// Runs the change on every selected object, in list order.
template <class Change>
void ForEachSelected(PtrArray<BendObject>& objects, Change change) {
    for (BendObject* object : objects)
        if (object->mSelected) change(*object);
}

}  // namespace

// ---------------------------------------------------------------------------
// The selected objects

Toy* Scene::ST() {
    if (mBuilderToySelection == 1) {
        if (Toy* toy = mBuilderToys.mToys.Current()) return toy;
        mBuilderToySelection = 0;
    }
    return mToys.mToys.Current();
}

Joint* Scene::SJ() const { return mJoints.Current(); }

BendObject* Scene::STO() const { return mBendObjects.Current(); }

int32_t Scene::FindToyAt(VectorF point) const {
    if (!IsFiniteVector(point)) return -1;
    for (int32_t i = mToys.GetCount() - 1; i >= 0; --i) {
        const Toy* toy = mToys[i];
        if (toy->mMesh.ContainsPoint(toy->WorldToLocal(point))) return i;
    }
    return -1;
}

int32_t Scene::SelectToyAt(VectorF point) {
    const int32_t hit = FindToyAt(point);
    if (hit < 0) return -1;
    mBuilderToySelection = 0;
    mToys.mToys.mCurrent = hit;
    return hit;
}

int32_t Scene::FindJointNear(VectorF point) const {
    int32_t best = -1;
    float bestDistance = 0.0f;
    for (int32_t i = mJoints.mCount - 1; i >= 0; --i) {
        const float d = (mJoints[i]->GetWorldAnchorA() - point).GetLengthSquared();
        // A later candidate must be strictly nearer: a tie keeps the higher index.
        if (d <= kJointPickRadiusSquared && (best < 0 || d < bestDistance)) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

bool Scene::SelectRobotToyByName() {
    if (!mPreviewRobot) return false;
    const RobotObjectDef* object = mEditedRobotDef.mObjects.Current();
    if (!object) return false;
    Toy* toy = mPreviewRobot->FindToy(object->mName);
    const int32_t index = toy ? mBuilderToys.mToys.IndexOf(toy) : -1;
    if (index < 0) return false;
    mBuilderToys.mToys.mCurrent = index;
    mBuilderToySelection = 1;
    return true;
}

void Scene::SetRobotEditingWhat(int32_t what) {
    mRobotEditorEditingWhat = static_cast<uint8_t>(what >= 0 && what <= 2 ? what : 0);
}

// ---------------------------------------------------------------------------
// The current terrain object's settings

int32_t Scene::STO_GetLayer() const { return STO() ? STO()->mLayer : 0; }
bool Scene::STO_GetCollisions() const { return STO() && STO()->mCollisions; }
bool Scene::STO_GetPassDynamics() const { return STO() && STO()->mPassDynamics; }
bool Scene::STO_GetPassParticles() const { return STO() && STO()->mPassParticles; }
float Scene::STO_GetSlippery() const { return STO() ? STO()->mSlippery : 0.0f; }
ColorRGBA Scene::STO_GetFillColor() const { return STO() ? STO()->GetFillColor() : kDefaultFillColor; }
ColorRGBA Scene::STO_GetFogColor() const { return STO() ? STO()->GetFogColor() : kDefaultFogColor; }
int32_t Scene::STO_GetBlender() const { return CurrentMaterial(STO()).mBlendIndex; }
int32_t Scene::STO_GetTexColorOp() const { return CurrentMaterial(STO()).mTexEnvIndex; }
int32_t Scene::STO_GetAlphaExtrude() const { return CurrentMaterial(STO()).mAlphaReference; }
bool Scene::STO_GetLighted() const { return CurrentMaterial(STO()).mLighting != 0; }

// ---------------------------------------------------------------------------
// Commands on the selected terrain objects

void Scene::STO_SetCollisions(bool on) {
    ForEachSelected(mBendObjects, [on](BendObject& o) { o.mCollisions = on; });
    RebuildTerrainCollision();
    mCollisionGrid.BuildEdgeMesh();
}

void Scene::STO_SetPassDynamics(bool on) {
    ForEachSelected(mBendObjects, [on](BendObject& o) { o.mPassDynamics = on; });
    RebuildTerrainCollision();
    mCollisionGrid.BuildEdgeMesh();
}

void Scene::STO_SetPassParticles(bool on) {
    ForEachSelected(mBendObjects, [on](BendObject& o) { o.mPassParticles = on; });
    RebuildTerrainCollision();
    mCollisionGrid.BuildEdgeMesh();
}

void Scene::STO_SetSlippery(float slippery) {
    // A saved NaN would reach every contact with the terrain.
    if (!IsFiniteValue(slippery)) return;
    ForEachSelected(mBendObjects, [slippery](BendObject& o) { o.mSlippery = slippery; });
    RebuildTerrainCollision();
    mCollisionGrid.BuildEdgeMesh();
}

void Scene::STO_SetFillColor(const ColorRGBA& color) {
    ForEachSelected(mBendObjects, [&color](BendObject& o) { o.SetFillColor(color); });
}

void Scene::STO_SetFogColor(const ColorRGBA& color) {
    ForEachSelected(mBendObjects, [&color](BendObject& o) {
        o.mFillBatch.mMaterial.mFogColor = color;
        o.mOverlayDelay = 0;
    });
}

void Scene::STO_SetBlender(int32_t blender) {
    ForEachSelected(mBendObjects, [blender](BendObject& o) { o.SetBlender(blender); });
}

void Scene::STO_SetTexColorOp(int32_t operation) {
    ForEachSelected(mBendObjects, [operation](BendObject& o) { o.SetTexColorOp(operation); });
}

void Scene::STO_SetAlphaExtrude(int32_t reference) {
    ForEachSelected(mBendObjects, [reference](BendObject& o) {
        o.mFillBatch.mMaterial.mAlphaReference = reference;
        o.mOverlayDelay = 0;
    });
}

void Scene::STO_SetLighted(bool on) {
    ForEachSelected(mBendObjects, [on](BendObject& o) {
        o.mFillBatch.mMaterial.mLighting = on ? 1 : 0;
        o.mOverlayDelay = 0;
    });
    AssignLightsToTerrainCells();
}

void Scene::STO_SetDefaultMaterial() {
    ForEachSelected(mBendObjects, [](BendObject& o) {
        Material& m = o.mFillBatch.mMaterial;
        m.SetDefaults();
        // The vertices carry the fill colour: they follow, as the screen must
        // show what the page says.
        o.SetFillColor(m.mColor);
        o.mOverlayDelay = 0;
    });
    AssignLightsToTerrainCells();
}

void Scene::STO_Rotate(float degrees) {
    if (!IsFiniteValue(degrees)) return;
    RotateSelectedBendObjects(VectorF(degrees * kDegreesToRadians, 0.0f));
    RefreshEditedTerrain();
}

void Scene::STO_Scale(float percent) { STO_ScaleXY(percent, percent); }

void Scene::STO_ScaleXY(float percentX, float percentY) {
    if (!IsFiniteValue(percentX) || !IsFiniteValue(percentY)) return;
    ScaleSelectedBendObjects(VectorF(percentX * kPercentToFactor, percentY * kPercentToFactor), true);
    RefreshEditedTerrain();
}

void Scene::STO_MoveXY(float dx, float dy) {
    if (!IsFiniteValue(dx) || !IsFiniteValue(dy)) return;
    MoveSelectedBendObjects(VectorF(dx, dy), false);
    RefreshEditedTerrain();
}

void Scene::STO_SetFragments(int32_t columns, int32_t rows) {
    ForEachSelected(mBendObjects, [columns, rows](BendObject& o) { o.SetFragments(columns, rows); });
    RefreshEditedTerrain();
}

void Scene::STO_SetDefaultFragments() {
    ForEachSelected(mBendObjects, [](BendObject& o) { o.SetDefaultFragments(); });
    RefreshEditedTerrain();
}

}  // namespace ZRK
