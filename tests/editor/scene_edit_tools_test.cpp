#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <string>

#include "foundation/input_devices.h"
#include "render/texture_library.h"
#include "robots/robot_library.h"
#include "scene/scene.h"
#include "tests/support/bend_grid_checks.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::PicturePixels;

namespace {

const char* const kSlab = "Terrain\\slab.png";    // 256 x 128, opaque
const char* const kBlock = "Terrain\\block.png";  // 64 x 64, opaque

void ExpectNear(VectorF actual, VectorF expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.mX, expected.mX, tolerance);
    EXPECT_NEAR(actual.mY, expected.mY, tolerance);
}

// A scene with the default depth layers seen by a camera at the origin, a
// collision grid, two terrain pictures and the crate toy.
class SceneEditTools : public ::testing::Test {
protected:
    void SetUp() override {
        PicturePixels slab(256, 128);
        slab.Fill(0, 0, 256, 128, 120, 90, 60, 255);
        PicturePixels block(64, 64);
        block.Fill(0, 0, 64, 64, 200, 200, 200, 255);
        ToyPictureTreeOf().Tree().WritePicture(kSlab, slab);
        ToyPictureTreeOf().Tree().WritePicture(kBlock, block);
        ASSERT_TRUE(mWorld.UsePictures({test::kCratePicture}));
        mScene.mLayers.ResetDefaults();
        mScene.mCamera.mPosition = VectorF(0, 0);
        mScene.mCamera.mZoom = 1.0f;
        mScene.mCamera.SetViewSize(1000, 500);
        mScene.UpdateVisibleRects();
        mState.mEditWhat = kEditTerrain;
        mState.mWindowSize = VectorI(1000, 500);
    }

    test::ToyPictureTree& ToyPictureTreeOf() { return mWorld.mPictures; }

    // A terrain object of the picture on the layer, centred on the world point.
    BendObject* AddObject(const char* picture, int32_t layer, VectorF centre) {
        BendObject* object = mScene.mBendObjects.AddNew();
        EXPECT_TRUE(object->LoadPicture(picture));
        object->mLayer = layer;
        object->TranslateGrid(centre - object->mGrid.GetCentre());
        mScene.AssignObjectsToLayers();
        return object;
    }
    // The same, centred under the unit point of the window in its layer.
    BendObject* AddObjectUnder(const char* picture, int32_t layer, VectorF unit) {
        return AddObject(picture, layer, mScene.mLayers.UnitToLayerPoint(layer, unit));
    }
    // One frame of the tools with the action bytes the change sets.
    void Apply(const std::function<void(SceneEditState&)>& set) {
        mState.ClearActions();
        set(mState);
        mScene.ApplySceneEditTools();
    }
    void Click(VectorF unit) {
        Apply([unit](SceneEditState& s) {
            s.mModifierMode = kTerrainPick;
            s.mPickPressed = 1;
            s.mMouseUnit = unit;
        });
    }
    BendObject* Selected() const {
        for (BendObject* object : mScene.mBendObjects)
            if (object->mSelected) return object;
        return nullptr;
    }
    int32_t SelectedCount() const {
        int32_t n = 0;
        for (BendObject* object : mScene.mBendObjects) n += object->mSelected ? 1 : 0;
        return n;
    }

    test::ToyWorld mWorld;
    Scene& mScene = mWorld.mScene;
    SceneEditState& mState = mScene.mEditState;
};

}  // namespace

TEST_F(SceneEditTools, ClicksCycleThroughOverlappingObjectsAcrossEmptyLayers) {
    const VectorF spot(0.5f, 0.5f);
    // Three objects under the spot on layers with empty layers between them,
    // and one beside it on the middle layer.
    BendObject* low = AddObjectUnder(kSlab, -6, spot);
    BendObject* middle = AddObjectUnder(kSlab, 0, spot);
    AddObjectUnder(kBlock, 0, VectorF(0.1f, 0.1f));
    BendObject* high = AddObjectUnder(kSlab, 6, spot);

    // From the top down, then the top again.
    for (BendObject* expected : {high, middle, low, high, middle}) {
        Click(spot);
        EXPECT_EQ(Selected(), expected);
        EXPECT_EQ(SelectedCount(), 1);
        EXPECT_EQ(mScene.STO(), expected);
    }
    // A click on nothing deselects everything; the current object stays.
    Click(VectorF(0.98f, 0.02f));
    EXPECT_EQ(SelectedCount(), 0);
    EXPECT_EQ(mScene.STO(), middle);
}

TEST_F(SceneEditTools, DragsMoveTurnScaleAndBendTheSelection) {
    BendObject* near = AddObjectUnder(kSlab, 0, VectorF(0.5f, 0.5f));
    BendObject* far = AddObjectUnder(kSlab, -8, VectorF(0.5f, 0.5f));
    BendObject* left = AddObjectUnder(kBlock, 0, VectorF(0.2f, 0.5f));
    near->mSelected = far->mSelected = true;
    const VectorF nearCentre = near->mGrid.GetCentre();
    const VectorF farCentre = far->mGrid.GetCentre();
    const VectorF leftCentre = left->mGrid.GetCentre();

    // Shift-drag: each moves by the motion taken into its own layer.
    const VectorF motion(0.1f, -0.05f);
    Apply([&](SceneEditState& s) {
        s.mModifierMode = kTerrainMove;
        s.mMoveHeld = 1;
        s.mMouseMoved = 1;
        s.mMouseUnitMotion = motion;
    });
    ExpectNear(near->mGrid.GetCentre(), nearCentre + mScene.mLayers.UnitToLayerSize(0, motion));
    ExpectNear(far->mGrid.GetCentre(), farCentre + mScene.mLayers.UnitToLayerSize(-8, motion));
    ExpectNear(left->mGrid.GetCentre(), leftCentre);
    EXPECT_NE(mScene.mLayers.UnitToLayerSize(0, motion).mX, mScene.mLayers.UnitToLayerSize(-8, motion).mX);
    // The release files the moved terrain.
    EXPECT_EQ(near->mCollisionSlot, -1);
    Apply([](SceneEditState& s) {
        s.mModifierMode = kTerrainMove;
        s.mMoveReleased = 1;
    });
    EXPECT_GE(near->mCollisionSlot, 0);

    // Shift and Ctrl: a drag right scales up by 1 + dx - dy.
    far->mSelected = false;
    const VectorF size = near->mFillBatch.mBounds.GetSize();
    Apply([](SceneEditState& s) {
        s.mModifierMode = kTerrainScale;
        s.mScaleHeld = 1;
        s.mMouseMoved = 1;
        s.mMouseUnitMotion = VectorF(0.25f, 0.0f);
    });
    EXPECT_NEAR(near->mFillBatch.mBounds.GetSize().mX, size.mX * 1.25f, 0.01f);
    // A drag that would give a factor of 0 or less does nothing.
    Apply([](SceneEditState& s) {
        s.mModifierMode = kTerrainScale;
        s.mScaleHeld = 1;
        s.mMouseMoved = 1;
        s.mMouseUnitMotion = VectorF(-0.5f, 0.5f);
    });
    EXPECT_NEAR(near->mFillBatch.mBounds.GetSize().mX, size.mX * 1.25f, 0.01f);

    // Ctrl: turned by dx - dy radians; a quarter turn makes the slab stand up.
    const float halfPi = 1.5707964f;
    Apply([halfPi](SceneEditState& s) {
        s.mModifierMode = kTerrainRotate;
        s.mRotateHeld = 1;
        s.mMouseMoved = 1;
        s.mMouseUnitMotion = VectorF(halfPi * 0.5f, -halfPi * 0.5f);
    });
    EXPECT_NEAR(near->mFillBatch.mBounds.GetSize().mY, size.mX * 1.25f, 0.05f);

    // Tab: the top-left corner picked and dragged by the motion in the layer.
    const VectorF corner = near->mGrid.mEdges[kBendEdgeTop].mStart;
    const VectorF cornerUnit = mScene.mLayers.LayerToUnitPoint(0, corner);
    Apply([&](SceneEditState& s) {
        s.mModifierMode = kTerrainHandles;
        s.mHandlePressed = 1;
        s.mHandleHeld = 1;
        s.mMouseUnit = cornerUnit;
        s.mMouseUnitMotion = VectorF(0, 0);
    });
    ASSERT_EQ(near->mPickedHandle, kBendGridFirstCorner);
    Apply([](SceneEditState& s) {
        s.mModifierMode = kTerrainHandles;
        s.mHandleHeld = 1;
        s.mMouseUnitMotion = VectorF(0.01f, 0.02f);
    });
    ExpectNear(near->mGrid.mEdges[kBendEdgeTop].mStart,
                     corner + mScene.mLayers.UnitToLayerSize(0, VectorF(0.01f, 0.02f)));
    ExpectNear(near->mGrid.mEdges[kBendEdgeLeft].mEnd, near->mGrid.mEdges[kBendEdgeTop].mStart);
}

TEST_F(SceneEditTools, NumbersThatAreNotFiniteChangeNoGrid) {
    BendObject* object = AddObjectUnder(kSlab, 0, VectorF(0.5f, 0.5f));
    object->mSelected = true;
    BendGrid before;
    before.CopyFrom(object->mGrid);
    const float nan = std::nanf("");
    const float inf = INFINITY;
    mScene.STO_Rotate(nan);
    mScene.STO_Scale(inf);
    mScene.STO_ScaleXY(100, nan);
    mScene.STO_MoveXY(inf, 0);
    mScene.MoveSelectedBendObjects(VectorF(nan, 0), true);
    mScene.RotateSelectedBendObjects(VectorF(inf, 0));
    mScene.ScaleSelectedBendObjects(VectorF(inf, 0), false);
    mScene.DragBendGridHandles(VectorF(nan, nan));
    mScene.PickBendObjectAt(VectorF(nan, 0.5f));
    mScene.STO_SetSlippery(nan);
    test::ExpectSameEdges(object->mGrid, before);
    EXPECT_TRUE(object->mSelected);
    EXPECT_EQ(object->mSlippery, 0.0f);
}

TEST_F(SceneEditTools, DeleteRemovesOneObjectPerPress) {
    BendObject* a = AddObjectUnder(kSlab, 0, VectorF(0.3f, 0.5f));
    BendObject* b = AddObjectUnder(kSlab, 0, VectorF(0.7f, 0.5f));
    BendObject* c = AddObjectUnder(kSlab, 0, VectorF(0.5f, 0.9f));
    a->mSelected = b->mSelected = true;
    mScene.mBendObjects.mCurrent = 1;
    auto press = [this] { Apply([](SceneEditState& s) { s.mDelete = 1; }); };

    // The first found (the layer's last object first) goes; nothing else is
    // current then, so the getters read no object that is not selected.
    press();
    ASSERT_EQ(mScene.mBendObjects.mCount, 2);
    EXPECT_EQ(mScene.mBendObjects.IndexOf(b), -1);
    EXPECT_EQ(mScene.STO(), nullptr);
    EXPECT_EQ(mScene.mLayers.GetLayer(0)->mBendObjects.mCount, 2);
    press();
    ASSERT_EQ(mScene.mBendObjects.mCount, 1);
    EXPECT_EQ(mScene.mBendObjects[0], c);
    press();  // nothing selected
    EXPECT_EQ(mScene.mBendObjects.mCount, 1);
    // Deleting another than the current one keeps the current on its object.
    BendObject* d = AddObjectUnder(kSlab, 0, VectorF(0.1f, 0.1f));
    d->mSelected = true;
    mScene.mBendObjects.mCurrent = 0;
    press();
    EXPECT_EQ(mScene.STO(), c);
}

TEST_F(SceneEditTools, InsertAddsTheSelectedPictureAtTheMouseOrSaysWhyNot) {
    BendObject* old = AddObjectUnder(kSlab, 0, VectorF(0.2f, 0.2f));
    old->mSelected = true;
    mScene.mMouseWorldPosition = VectorF(300, -100);
    auto insert = [this] { Apply([](SceneEditState& s) { s.mInsert = 1; }); };

    gTextureLibrary->mSelectedName.clear();
    insert();
    EXPECT_EQ(mScene.mBendObjects.mCount, 1);
    EXPECT_EQ(mState.mFailure, "NO PICTURE SELECTED IN THE TEXTURE LIBRARY");
    // A picture that cannot be loaded leaves no invisible object behind.
    gTextureLibrary->mSelectedName = "Terrain\\missing.png";
    mState.mFailure.clear();
    insert();
    EXPECT_EQ(mScene.mBendObjects.mCount, 1);
    EXPECT_EQ(mState.mFailure, "TERRAIN PICTURE NOT LOADED: Terrain\\missing.png");
    EXPECT_EQ(mScene.mLayers.GetLayer(0)->mBendObjects.mCount, 1);

    ASSERT_TRUE(gTextureLibrary->SelectTexture(kBlock));
    mState.mFailure.clear();
    insert();
    ASSERT_EQ(mScene.mBendObjects.mCount, 2);
    BendObject* added = mScene.mBendObjects[1];
    EXPECT_EQ(mState.mFailure, "");
    EXPECT_EQ(added->mOrigTextureFn, kBlock);
    ExpectNear(added->mGrid.GetCentre(), VectorF(300, -100));
    EXPECT_TRUE(added->mSelected);
    EXPECT_FALSE(old->mSelected);
    EXPECT_EQ(mScene.STO(), added);
    EXPECT_EQ(mScene.mLayers.GetLayer(0)->mBendObjects.mCount, 2);
    EXPECT_GE(added->mCollisionSlot, 0);  // filed at once

    // Ctrl+Insert: a copy 100 to the right takes the selection.
    Apply([](SceneEditState& s) { s.mDuplicate = 1; });
    ASSERT_EQ(mScene.mBendObjects.mCount, 3);
    BendObject* copy = mScene.mBendObjects[2];
    ExpectNear(copy->mGrid.GetCentre(), VectorF(400, -100));
    EXPECT_TRUE(copy->mSelected);
    EXPECT_FALSE(added->mSelected);
    EXPECT_EQ(mScene.STO(), copy);
}

TEST_F(SceneEditTools, OrderAndLayerKeysMoveTheSelection) {
    BendObject* a = AddObjectUnder(kSlab, 0, VectorF(0.3f, 0.5f));
    BendObject* b = AddObjectUnder(kSlab, 0, VectorF(0.5f, 0.5f));
    BendObject* c = AddObjectUnder(kSlab, -13, VectorF(0.7f, 0.5f));
    a->mSelected = true;
    mScene.mBendObjects.mCurrent = 1;

    // End: drawn last in its layer, and so after a restart and a save too.
    Apply([](SceneEditState& s) { s.mToEnd = 1; });
    Layer& layer0 = *mScene.mLayers.GetLayer(0);
    EXPECT_EQ(layer0.mBendObjects[layer0.mBendObjects.mCount - 1], a);
    EXPECT_EQ(mScene.mBendObjects[2], a);
    EXPECT_EQ(mScene.STO(), b);
    mScene.AssignObjectsToLayers();
    EXPECT_EQ(layer0.mBendObjects[1], a);
    Apply([](SceneEditState& s) { s.mToFront = 1; });
    EXPECT_EQ(layer0.mBendObjects[0], a);
    EXPECT_EQ(mScene.mBendObjects[0], a);

    // Ctrl+End one layer up, filed there; Ctrl+Home on the first layer stays.
    Apply([](SceneEditState& s) { s.mLayerUp = 1; });
    EXPECT_EQ(a->mLayer, 1);
    EXPECT_EQ(mScene.mLayers.GetLayer(1)->mBendObjects.mCount, 1);
    EXPECT_EQ(layer0.mBendObjects.mCount, 1);
    a->mSelected = false;
    c->mSelected = true;
    Apply([](SceneEditState& s) { s.mLayerDown = 1; });
    EXPECT_EQ(c->mLayer, -13);

    // "[" and "]": the selected objects' collisions off and on.
    Apply([](SceneEditState& s) { s.mCollisionsOff = 1; });
    EXPECT_FALSE(c->mCollisions);
    EXPECT_TRUE(b->mCollisions);
    Apply([](SceneEditState& s) { s.mCollisionsOn = 1; });
    EXPECT_TRUE(c->mCollisions);

    // Page Up: the next picture of the library, centred where the old one was.
    const VectorF centre = c->mGrid.GetCentre();
    const std::string before = c->mOrigTextureFn;
    Apply([](SceneEditState& s) { s.mPictureNext = 1; });
    EXPECT_NE(c->mOrigTextureFn, before);
    ExpectNear(c->mGrid.GetCentre(), centre, 0.01f);
}

TEST_F(SceneEditTools, TheCommandsOfTheSelectedObjectsConvertTheirUnits) {
    BendObject* a = AddObjectUnder(kSlab, 0, VectorF(0.3f, 0.5f));
    BendObject* b = AddObjectUnder(kSlab, 0, VectorF(0.7f, 0.5f));
    a->mSelected = true;
    const RectF bounds = a->mFillBatch.mBounds;
    mScene.STO_Scale(50);
    EXPECT_NEAR(a->mFillBatch.mBounds.GetSize().mX, bounds.GetSize().mX * 0.5f, 0.01f);
    mScene.STO_ScaleXY(200, 100);
    EXPECT_NEAR(a->mFillBatch.mBounds.GetSize().mX, bounds.GetSize().mX, 0.01f);
    EXPECT_NEAR(a->mFillBatch.mBounds.GetSize().mY, bounds.GetSize().mY * 0.5f, 0.01f);
    const VectorF corner = a->mGrid.mEdges[kBendEdgeTop].mStart;
    const VectorF centre = a->mGrid.GetCentre();
    mScene.STO_Rotate(180);  // half a turn: the corner to the other side of the centre
    ExpectNear(a->mGrid.mEdges[kBendEdgeTop].mStart, centre * 2.0f - corner, 0.01f);
    mScene.STO_MoveXY(10, -20);
    ExpectNear(a->mGrid.GetCentre(), centre + VectorF(10, -20), 0.01f);
    EXPECT_NEAR(b->mFillBatch.mBounds.GetSize().mX, bounds.GetSize().mX, 0.01f);
    EXPECT_GE(a->mCollisionSlot, 0);

    mScene.STO_SetFragments(2, 2);
    EXPECT_EQ(a->mCellCounts.mX, 2);
    mScene.STO_SetDefaultFragments();
    EXPECT_EQ(a->mCellCounts.mX, 8);
    // Without a selection they only refresh.
    a->mSelected = false;
    mScene.STO_Rotate(90);
    mScene.STO_SetFragments(3, 3);
    EXPECT_EQ(a->mCellCounts.mX, 8);
}

TEST_F(SceneEditTools, ThePlayMouseStopsPullingWhilePausedButStillCarries) {
    InputDevices in;
    in.Reset();
    Toy* toy = mWorld.AddToy(test::kCratePicture, VectorF(0, 0));
    ASSERT_NE(toy, nullptr);
    mScene.mMouseWorldPosition = VectorF(0, 0);
    in.mMice[0]->ButtonDown(SDL_BUTTON_LEFT, 1000);
    mScene.HandleGameMouse(in);
    ASSERT_EQ(mScene.GetSelectedToy(), toy);
    in.ClearFrame();

    mScene.mPaused = 1;
    mScene.mMouseWorldPosition = VectorF(400, -50);
    toy->mForce = VectorF(0, 0);
    in.mKeyboards[0]->KeyDown(SDLK_u);
    mScene.HandleGameMouse(in);  // U and the held button pull nothing while paused
    in.ClearFrame();
    EXPECT_EQ(toy->mForce.mX, 0.0f);
    EXPECT_EQ(toy->mForce.mY, 0.0f);
    in.mKeyboards[0]->KeyUp(SDLK_u);
    in.mKeyboards[0]->KeyDown(SDLK_i);
    mScene.HandleGameMouse(in);  // I still carries the free toy to the mouse, unturned
    in.ClearFrame();
    ExpectNear(toy->mPosition, VectorF(400, -50));
    EXPECT_EQ(toy->mOrientation, 0.0f);
    in.mKeyboards[0]->KeyUp(SDLK_i);
    in.ClearFrame();

    mScene.mPaused = 0;
    mScene.mMouseWorldPosition = VectorF(1000, -50);
    mScene.HandleGameMouse(in);  // the held button pulls toward the mouse
    in.ClearFrame();
    EXPECT_GT(toy->mForce.mX, 0.0f);
    const float pulled = toy->mForce.mX;
    toy->mForce = VectorF(0, 0);
    in.mKeyboards[0]->KeyDown(SDLK_LSHIFT);
    mScene.HandleGameMouse(in);  // ten times harder with Shift
    EXPECT_FLOAT_EQ(toy->mForce.mX, pulled * 10.0f);
}

TEST_F(SceneEditTools, JointsAndToysArePickedInTheirModes) {
    Toy* toy = mWorld.AddToy(test::kCratePicture, VectorF(200, 0));
    ASSERT_NE(mScene.AddJointBetweenToys(toy, VectorF(0, 0), nullptr, FastName("pin"), nullptr, VectorF(200, 0),
                                         false, false, false),
              nullptr);
    mState.mEditWhat = kEditJoint;
    mScene.mMouseWorldPosition = VectorF(203, 4);
    mScene.mJoints.mCurrent = -1;
    Apply([](SceneEditState& s) { s.mPickPressed = 1; });
    EXPECT_EQ(mScene.SJ(), mScene.mJoints[0]);

    // Mode 2: Insert drops a toy of the selected picture at the mouse.
    mState.mEditWhat = kEditObject;
    ASSERT_TRUE(gTextureLibrary->SelectTexture(test::kCratePicture));
    mScene.mMouseWorldPosition = VectorF(-300, 0);
    Apply([](SceneEditState& s) { s.mAddToy = 1; });
    ASSERT_EQ(mScene.mToys.GetCount(), 2);
    ExpectNear(mScene.mToys[1]->mPosition, VectorF(-300, 0), 0.01f);
    // Mode 10 has no tools.
    mState.mEditWhat = kEditTests;
    Apply([](SceneEditState& s) { s.mAddToy = s.mInsert = s.mDelete = 1; });
    EXPECT_EQ(mScene.mToys.GetCount(), 2);
}

TEST_F(SceneEditTools, TheScenarioModePlacesTheScenariosRobots) {
    Scenario scenario;
    mScene.mCurrentScenario = &scenario;
    mState.mEditWhat = kEditScenario;
    mScene.mMouseWorldPosition = VectorF(50, 60);
    ASSERT_NE(gRobotLibrary, nullptr);
    const std::string saved = gRobotLibrary->mSelected;
    gRobotLibrary->mSelected = "cart.robot";
    Apply([](SceneEditState& s) { s.mAddScenarioRobot = 1; });
    gRobotLibrary->mSelected = saved;
    ASSERT_EQ(scenario.GetRobotsCount(), 1);
    EXPECT_EQ(scenario.mRobots[0]->mName, "cart.robot");
    EXPECT_EQ(scenario.GetSelectedRobotPosX(), 50.0f);

    mScene.mMouseWorldPosition = VectorF(-70, 80);
    Apply([](SceneEditState& s) {
        s.mModifierMode = 1;
        s.mMoveHeld = 1;
    });
    EXPECT_EQ(scenario.GetSelectedRobotPosX(), -70.0f);
    EXPECT_EQ(scenario.GetSelectedRobotPosY(), 80.0f);
    Apply([](SceneEditState& s) { s.mDeleteScenarioRobot = 1; });
    EXPECT_EQ(scenario.GetRobotsCount(), 0);
    mScene.mCurrentScenario = nullptr;
}
