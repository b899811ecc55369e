// The scene editor's mouse and key tools over the game view: the play mouse
// that pulls and carries toys, and the tools of the edit modes driven by the
// edit state's action bytes: terrain objects picked, moved, scaled, turned,
// bent by their grid handles, added, copied, deleted, reordered and moved
// between layers; toys and robots added at the mouse; joints picked; the
// scenario's robots placed.
#include <SDL.h>

#include "foundation/input_devices.h"
#include "render/texture_library.h"
#include "robots/robot.h"
#include "robots/robot_library.h"
#include "scene/scenario.h"
#include "scene/scene.h"
#include "scene/value_limits.h"

namespace ZRK {

namespace {

const int32_t kMouse = 0;
const int32_t kKeyboard = 0;
// How far right a copied terrain object lands, in world units.
const VectorF kDuplicateOffset(100.0f, 0.0f);
// The grid-handle pick tolerance per unit of the layer view's width plus height.
const float kHandleToleranceFactor = 0.01f;

// Whether the object's fill bounds hold the point, edges included.
bool BoundsHold(const BendObject& object, VectorF p) {
    const RectF& b = object.mFillBatch.mBounds;
    return b.mP1.mX <= p.mX && p.mX <= b.mP2.mX && b.mP1.mY <= p.mY && p.mY <= b.mP2.mY;
}

// Every terrain object of the layers in the tools' order: layers first to
// last, each layer's list last to first; visit (object, layer number) returns
// false to stop.
template <class Visit>
void WalkLayers(const SceneLayers& layers, Visit visit) {
    for (int32_t l = 0; l < layers.mLayers.mCount; ++l) {
        const Layer& layer = *layers.mLayers[l];
        for (int32_t i = layer.mBendObjects.mCount - 1; i >= 0; --i)
            if (!visit(*layer.mBendObjects[i], layers.mFirstLayer + l)) return;
    }
}

// The same for the selected objects only.
template <class Change>
void ForEachSelectedInLayers(const SceneLayers& layers, Change change) {
    WalkLayers(layers, [&change](BendObject& object, int32_t layer) {
        if (object.mSelected) change(object, layer);
        return true;
    });
}

// The first selected object in the tools' order, or null.
BendObject* FirstSelected(const SceneLayers& layers) {
    BendObject* found = nullptr;
    WalkLayers(layers, [&found](BendObject& object, int32_t) {
        if (object.mSelected) found = &object;
        return !found;
    });
    return found;
}

// Moves the object to the end or the front of the list, the current index
// staying on the object it was on.
void MoveInList(PtrArray<BendObject>& objects, BendObject* object, bool toEnd) {
    const int32_t index = objects.IndexOf(object);
    if (index < 0) return;
    BendObject* current = objects.Current();
    objects.Detach(index);
    objects.InsertAt(toEnd ? objects.mCount : 0, object);
    objects.mCurrent = current ? objects.IndexOf(current) : -1;
}

std::string SelectedPictureName() { return gTextureLibrary ? gTextureLibrary->mSelectedName : std::string(); }

}  // namespace

// ---------------------------------------------------------------------------
// The play mouse

void Scene::HandleGameMouse(const InputDevices& in) {
    const VectorF mouse = mMouseWorldPosition;
    if (!IsFiniteVector(mouse)) return;
    const bool shift = in.IsKeyDown(kKeyboard, SDLK_LSHIFT) || in.IsKeyDown(kKeyboard, SDLK_RSHIFT);
    if (in.IsMouseButtonPressed(kMouse, SDL_BUTTON_LEFT) && !shift) SelectToyAt(mouse);
    if (Toy* toy = mToys.mToys.Current()) {
        if (!mPaused && in.IsMouseButtonDown(kMouse, SDL_BUTTON_LEFT)) toy->PullTest(mouse, shift);
        // I carries the toy to the mouse, also while paused: a jointed toy
        // takes its whole robot along, a free toy is set down unturned.
        if (in.IsKeyDown(kKeyboard, SDLK_i)) {
            if (toy->mJoints.mCount == 0)
                toy->Place(0.0f, false, mouse);
            else if (toy->mRobot)
                MoveRobotTo(toy->mRobot, mouse);
        }
    }
    if (!mPaused && in.IsKeyDown(kKeyboard, SDLK_u))
        for (int32_t i = mToys.GetCount() - 1; i >= 0; --i) mToys[i]->PullTest(mouse, false);
}

// ---------------------------------------------------------------------------
// The tools of the edit modes

void Scene::RefreshEditedTerrain() {
    AssignLightsToTerrainCells();
    RebuildTerrainCollision();
    mCollisionGrid.BuildEdgeMesh();
}

void Scene::ApplySceneEditTools() {
    SceneEditState& s = mEditState;
    const VectorF mouse = mMouseWorldPosition;
    switch (s.mEditWhat) {
        case kEditTerrain:
            switch (s.mModifierMode) {
                case kTerrainPick:
                    if (s.mPickPressed) PickBendObjectAt(s.mMouseUnit);
                    break;
                case kTerrainMove:
                    if (s.mMoveHeld && s.mMouseMoved) MoveSelectedBendObjects(s.mMouseUnitMotion, true);
                    if (s.mMoveReleased) RefreshEditedTerrain();
                    break;
                case kTerrainScale:
                    if (s.mScaleHeld && s.mMouseMoved) ScaleSelectedBendObjects(s.mMouseUnitMotion, false);
                    if (s.mScaleReleased) RefreshEditedTerrain();
                    break;
                case kTerrainRotate:
                    if (s.mRotateHeld && s.mMouseMoved) RotateSelectedBendObjects(s.mMouseUnitMotion);
                    if (s.mRotateReleased) RefreshEditedTerrain();
                    break;
                case kTerrainHandles:
                    if (s.mHandlePressed) PickBendGridHandles(s.mMouseUnit);
                    if (s.mHandleHeld) DragBendGridHandles(s.mMouseUnitMotion);
                    if (s.mHandleReleased) RefreshEditedTerrain();
                    break;
                default:
                    break;
            }
            if (s.mDuplicate && DuplicateSelectedBendObject()) RefreshEditedTerrain();
            if (s.mInsert && AddBendObjectAtCursor()) RefreshEditedTerrain();
            if (s.mDelete && DeleteSelectedBendObject()) RefreshEditedTerrain();
            if (s.mPictureNext || s.mPicturePrevious) {
                StepSelectedBendObjectPicture(s.mPictureNext != 0);
                RefreshEditedTerrain();
            }
            if (s.mToEnd) {
                SelectedBendObjectsToEnd();
                RefreshEditedTerrain();
            }
            if (s.mToFront) {
                SelectedBendObjectsToFront();
                RefreshEditedTerrain();
            }
            if (s.mLayerDown || s.mLayerUp) {
                if (s.mLayerDown)
                    SelectedBendObjectsLayerDown();
                else
                    SelectedBendObjectsLayerUp();
                RebuildTerrainCollision();
                mCollisionGrid.BuildEdgeMesh();
                AssignObjectsToLayers();
                RebuildLightGrid();
                AssignLightsToTerrainCells();
            }
            if (s.mCollisionsOff) STO_SetCollisions(false);
            if (s.mCollisionsOn) STO_SetCollisions(true);
            break;
        case kEditObject: {
            if (!s.mAddToy || !IsFiniteVector(mouse)) break;
            const std::string picture = SelectedPictureName();
            if (picture.empty()) {
                s.mFailure = "NO PICTURE SELECTED IN THE TEXTURE LIBRARY";
                break;
            }
            if (!AddToy("", nullptr, picture, mouse, 0.0f, VectorF(0, 0), 0.0f, 0.0f, VectorF(1, 1), 1.0f, true, 0.0f))
                s.mFailure = "TOY NOT ADDED: " + picture;
            break;
        }
        case kEditJoint:
            if (s.mModifierMode == 0 && s.mPickPressed) {
                const int32_t hit = FindJointNear(mouse);
                if (hit >= 0) mJoints.mCurrent = hit;
            }
            break;
        case kEditRobot:
            if (!s.mAddRobot || !IsFiniteVector(mouse)) break;
            if (mEditedRobotDef.mObjects.mCount == 0) {
                s.mFailure = "THE ROBOT EDITOR HOLDS NO ROBOT";
                break;
            }
            // The new robot's build script may delete whatever it likes (a
            // restart deletes every robot): nothing is read after the build.
            BuildRobotFromDef(false, &mEditedRobotDef, nullptr, mouse);
            break;
        case kEditScenario: {
            Scenario* scenario = mCurrentScenario;
            if (!scenario) break;
            if (s.mModifierMode == 0 && s.mPickPressed) {
                SelectToyAt(mouse);
                const Toy* toy = mToys.mToys.Current();
                if (toy && toy->mRobot && SelectRobot(toy->mRobot)) scenario->SelectRobot(mRobots.mCurrent);
            }
            if (s.mModifierMode == 1 && IsFiniteVector(mouse)) scenario->SetSelectedRobotPosition(mouse);
            if (s.mAddScenarioRobot && gRobotLibrary && !gRobotLibrary->mSelected.empty()) {
                scenario->AddRobot(gRobotLibrary->mSelected);
                if (IsFiniteVector(mouse)) scenario->SetSelectedRobotPosition(mouse);
            }
            if (s.mDeleteScenarioRobot) scenario->DeleteSelectedRobot();
            break;
        }
        default:
            break;
    }
}

// ---------------------------------------------------------------------------
// Terrain objects

void Scene::PickBendObjectAt(VectorF unit) {
    if (!IsFiniteVector(unit)) return;
    // 1. The selected object under the point is where the walk starts; every
    // object is deselected.
    int32_t startLayer = -1;
    int32_t startIndex = -1;
    int32_t total = 0;
    const int32_t layerCount = mLayers.mLayers.mCount;
    for (int32_t l = 0; l < layerCount; ++l) {
        const Layer& layer = *mLayers.mLayers[l];
        const VectorF p = mLayers.UnitToLayerPoint(mLayers.mFirstLayer + l, unit);
        for (int32_t i = layer.mBendObjects.mCount - 1; i >= 0; --i) {
            BendObject& object = *layer.mBendObjects[i];
            if (startLayer < 0 && object.mSelected && BoundsHold(object, p)) {
                startLayer = l;
                startIndex = i;
            }
            ++total;
        }
    }
    for (BendObject* object : mBendObjects) object->mSelected = false;
    // 2.
    if (total == 0) return;
    if (startLayer < 0) {
        startLayer = 0;
        startIndex = 0;
    }
    // 3., 4. Backwards from the start, once round every object: the start
    // itself comes last. Empty layers are passed without a step.
    int32_t l = startLayer;
    int32_t i = startIndex;
    for (int32_t step = 0; step < total; ++step) {
        --i;
        while (i < 0) {
            l = l > 0 ? l - 1 : layerCount - 1;
            i = mLayers.mLayers[l]->mBendObjects.mCount - 1;
        }
        BendObject* object = mLayers.mLayers[l]->mBendObjects[i];
        if (BoundsHold(*object, mLayers.UnitToLayerPoint(mLayers.mFirstLayer + l, unit))) {
            object->mSelected = true;
            // 5.
            const int32_t index = mBendObjects.IndexOf(object);
            if (index >= 0) mBendObjects.mCurrent = index;
            return;
        }
    }
}

void Scene::MoveSelectedBendObjects(VectorF v, bool throughLayer) {
    ForEachSelectedInLayers(mLayers, [&](BendObject& object, int32_t layer) {
        const VectorF d = throughLayer ? mLayers.UnitToLayerSize(layer, v) : v;
        if (IsFiniteVector(d)) object.TranslateGrid(d);
    });
}

void Scene::ScaleSelectedBendObjects(VectorF v, bool direct) {
    VectorF factor = v;
    if (!direct) {
        const float f = v.mX - v.mY + 1.0f;
        if (!(f > 0.0f)) return;
        factor = VectorF(f, f);
    }
    if (!IsFiniteVector(factor)) return;
    ForEachSelectedInLayers(mLayers, [&factor](BendObject& object, int32_t) { object.ScaleGrid(factor); });
}

void Scene::RotateSelectedBendObjects(VectorF v) {
    const float angle = v.mX - v.mY;
    if (!IsFiniteValue(angle)) return;
    ForEachSelectedInLayers(mLayers, [angle](BendObject& object, int32_t) { object.RotateGrid(angle); });
}

void Scene::PickBendGridHandles(VectorF unit) {
    if (!IsFiniteVector(unit)) return;
    ForEachSelectedInLayers(mLayers, [&](BendObject& object, int32_t layer) {
        const Layer* view = mLayers.GetLayer(layer);
        const VectorF size = view->mViewMax - view->mViewMin;
        const float tolerance = kHandleToleranceFactor * (size.mX + size.mY);
        object.mPickedHandle = object.mGrid.PickHandle(mLayers.UnitToLayerPoint(layer, unit), tolerance);
    });
}

void Scene::DragBendGridHandles(VectorF unitMotion) {
    ForEachSelectedInLayers(mLayers, [&](BendObject& object, int32_t layer) {
        object.MoveGridHandle(object.mPickedHandle, mLayers.UnitToLayerSize(layer, unitMotion));
    });
}

bool Scene::AddBendObjectAtCursor() {
    const VectorF mouse = mMouseWorldPosition;
    if (!IsFiniteVector(mouse)) return false;
    const std::string picture = SelectedPictureName();
    if (picture.empty()) {
        mEditState.mFailure = "NO PICTURE SELECTED IN THE TEXTURE LIBRARY";
        return false;
    }
    BendObject* object = mBendObjects.AddNew();
    if (!object) return false;
    // An object without its picture would be invisible yet saved with the scene.
    if (!object->LoadPicture(picture)) {
        mBendObjects.RemoveAt(mBendObjects.IndexOf(object));
        mEditState.mFailure = "TERRAIN PICTURE NOT LOADED: " + picture;
        return false;
    }
    object->TranslateGrid(mouse - object->mGrid.GetCentre());
    for (BendObject* other : mBendObjects) other->mSelected = false;
    object->mSelected = true;
    mBendObjects.mCurrent = mBendObjects.IndexOf(object);
    mLayers.AddBendObject(object);
    return true;
}

bool Scene::DuplicateSelectedBendObject() {
    BendObject* source = FirstSelected(mLayers);
    if (!source) return false;
    BendObject* copy = mBendObjects.AddNew();
    if (!copy) return false;
    if (!copy->CopyFrom(*source, kDuplicateOffset)) {
        mBendObjects.RemoveAt(mBendObjects.IndexOf(copy));
        return false;
    }
    source->mSelected = false;
    copy->mSelected = true;
    mBendObjects.mCurrent = mBendObjects.IndexOf(copy);
    if (copy->mLayer >= mLayers.mFirstLayer && copy->mLayer <= mLayers.mLastLayer) mLayers.AddBendObject(copy);
    return true;
}

bool Scene::DeleteSelectedBendObject() {
    BendObject* object = FirstSelected(mLayers);
    if (!object) return false;
    mLayers.RemoveBendObject(object);
    const int32_t index = mBendObjects.IndexOf(object);
    // The current index would slide onto a neighbour that is not selected.
    const bool wasCurrent = index == mBendObjects.mCurrent;
    mBendObjects.RemoveAt(index);
    if (wasCurrent) mBendObjects.mCurrent = -1;
    return true;
}

void Scene::StepSelectedBendObjectPicture(bool forward) {
    if (BendObject* object = FirstSelected(mLayers)) object->StepPicture(forward);
}

void Scene::SelectedBendObjectsToEnd() {
    BendObject* object = FirstSelected(mLayers);
    if (!object) return;
    if (Layer* layer = mLayers.GetLayer(object->mLayer)) layer->MoveToEnd(object);
    MoveInList(mBendObjects, object, true);
}

void Scene::SelectedBendObjectsToFront() {
    BendObject* object = FirstSelected(mLayers);
    if (!object) return;
    if (Layer* layer = mLayers.GetLayer(object->mLayer)) layer->MoveToFront(object);
    MoveInList(mBendObjects, object, false);
}

void Scene::SelectedBendObjectsLayerDown() {
    for (BendObject* object : mBendObjects)
        if (object->mSelected && object->mLayer > mLayers.mFirstLayer) --object->mLayer;
}

void Scene::SelectedBendObjectsLayerUp() {
    for (BendObject* object : mBendObjects)
        if (object->mSelected && object->mLayer < mLayers.mLastLayer) ++object->mLayer;
}

}  // namespace ZRK
