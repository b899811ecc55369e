// The robot editor's mouse and keys on a preview robot of crates, frame by
// frame as the game drives them: the mode buttons and Tab, the undo and redo
// chords, moving, copying and deleting objects, making joints, bending poses
// and the pose timeline, and the preview kept up to date with the definition.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/edit_window.h"
#include "editor/robot_editor_tools.h"
#include "robots/robot_def.h"
#include "scene/scene.h"
#include "scene/toy.h"
#include "tests/support/robot_def_parts.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::kCratePicture;
using ZRK::test::ToyWorld;

namespace {

constexpr int32_t kWindowX = 100;
constexpr int32_t kWindowY = 50;
constexpr int32_t kWindowW = 400;
constexpr int32_t kWindowH = 300;

// The robot editor window (400 x 300 at (100, 50), looking at (0, 0) at zoom
// 0.25: about 0.87 world units a pixel) over a world of crate pictures (80
// units square), with the edited definition of the world's scene.
class RobotEditorToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mWorld.UsePictures({kCratePicture}));
        mIn.Reset();
        mWindow.mNative = 1;
        ASSERT_TRUE(mWindow.Create(true, kEditWindowRobotEditor, "ROBOT EDITOR (F7)", VectorI(kWindowW, kWindowH),
                                   VectorF(kWindowX, kWindowY)));
        mWindow.mCamera.SetViewSize(kWindowW, kWindowH);
    }

    Scene& S() { return mWorld.mScene; }
    RobotDef& Def() { return S().mEditedRobotDef; }
    Robot* Preview() { return S().mPreviewRobot; }
    MouseState& Mouse() { return *mIn.mMice[0]; }
    KeyboardState& Keys() { return *mIn.mKeyboards[0]; }

    RobotObjectDef* AddObject(const std::string& name, VectorF position, bool master = false) {
        RobotObjectDef* object = Def().mObjects.AddNew();
        object->mName.SetByString(name);
        object->mTexture = kCratePicture;
        object->mPosition = position;
        object->mMaster = master;
        return object;
    }
    // A joint with its anchors in world units and the poses "basic", "pose1" ...
    RobotJointDef* AddJoint(const std::string& name, const std::string& a, VectorF positionA, const std::string& b,
                            VectorF positionB, int poses = 2) {
        RobotJointDef* joint = ZRK::test::AddWorldUnitJoint(Def(), name, a, positionA, b, positionB);
        ZRK::test::AddNumberedPoses(*joint, poses);
        return joint;
    }
    // The preview built from the definition as it stands.
    void Build() {
        Def().mRebuildRequested = true;
        S().UpdateRobotEditorPreview(0);
        ASSERT_NE(Preview(), nullptr);
    }

    // One frame: the tools (while the window has the focus), the preview, the
    // end of the input's frame.
    void Frame() {
        S().HandleRobotEditorMouse(mWindow, mIn);
        if (mWithPreview) S().UpdateRobotEditorPreview(0);
        mIn.ClearFrame();
    }
    VectorI PixelOf(VectorF world) const {
        const RectF view = mWindow.mCamera.GetViewRect();
        const VectorF unit = (world - view.mP1) / view.GetSize();
        return VectorI(kWindowX + static_cast<int32_t>(std::lround(unit.mX * kWindowW)),
                       kWindowY + static_cast<int32_t>(std::lround(unit.mY * kWindowH)));
    }
    // The world point the tools see for the mouse at the program-window pixel.
    VectorF WorldAt(VectorI pixel) const {
        const RectF view = mWindow.mCamera.GetViewRect();
        const VectorF size(kWindowW, kWindowH);
        const VectorF p(static_cast<float>(pixel.mX), static_cast<float>(pixel.mY));
        return view.mP1 + ((p - VectorF(kWindowX, kWindowY)) / size) * view.GetSize();
    }
    VectorI WindowPixel(int32_t x, int32_t y) const { return VectorI(kWindowX + x, kWindowY + y); }

    void MoveTo(VectorI pixel) {
        Mouse().Motion(pixel.mX, pixel.mY);
        Frame();
    }
    void Press() {
        Mouse().ButtonDown(SDL_BUTTON_LEFT, mTicks += 1000);
        Frame();
    }
    void Release() {
        Mouse().ButtonUp(SDL_BUTTON_LEFT);
        Frame();
    }
    void ClickAt(VectorI pixel) {
        MoveTo(pixel);
        Press();
        Release();
    }
    // Pressed at the pixel, moved by the offset in steps of at most 5 pixels, released.
    void Drag(VectorI from, VectorI by) {
        MoveTo(from);
        Press();
        const int steps = static_cast<int>(std::max(std::abs(by.mX), std::abs(by.mY)) + 4) / 5;
        for (int i = 1; i <= steps; ++i)
            MoveTo(VectorI(from.mX + by.mX * i / steps, from.mY + by.mY * i / steps));
        Release();
    }
    // The keys go down in order in one frame and up in the next.
    void Chord(const std::vector<int>& keys) {
        for (int key : keys) Keys().KeyDown(key);
        Frame();
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) Keys().KeyUp(*it);
        Frame();
    }
    int32_t Snapshots() { return Def().mUndoSnapshots.mCount; }
    Toy* ToyNamed(const char* name) { return Preview()->GetToyByName(name); }

    ToyWorld mWorld;
    InputDevices mIn;
    EditWindow mWindow;
    uint32_t mTicks = 0;
    bool mWithPreview = true;
};

}  // namespace

TEST_F(RobotEditorToolsTest, AButtonClickSetsTheModeStartsAtTheBasicPoseAndPicksNothing) {
    // A crate under all three buttons (window pixels 3..120 at y 3..40).
    AddObject("body", VectorF(0, 60), true);
    AddObject("lid", WorldAt(WindowPixel(60, 22)));
    AddJoint("hinge", "body", VectorF(0, 0), "lid", VectorF(0, 0), 3)->mPosesCurrent = 2;
    Def().mJoints[0]->mObjectB.SetByString("nothing");  // keeps the lid where it was put
    Build();
    const struct {
        int mX;
        int mMode;
    } cases[] = {{3, 0}, {40, 0}, {43, 1}, {80, 1}, {100, 2}, {120, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mX);
        S().mRobotEditorEditingWhat = static_cast<uint8_t>((c.mMode + 1) % 3);
        Def().SelectObject(0);
        Def().mJoints.mCurrent = 0;
        Def().mJoints[0]->mPosesCurrent = 2;
        Def().mTransitionActive = false;
        ClickAt(WindowPixel(c.mX, 22));
        EXPECT_EQ(S().mRobotEditorEditingWhat, c.mMode);
        EXPECT_EQ(Def().GetSelectedPoseIndex(), 0);
        EXPECT_TRUE(Def().mTransitionActive);
        EXPECT_EQ(Def().mTransitionFromPose, FastName("pose2"));
        EXPECT_EQ(Def().GetObjectSelectedIndex(), 0);  // the lid under the button is not picked
    }
    // Beside the buttons a click picks the lid.
    S().mRobotEditorEditingWhat = 0;
    ClickAt(WindowPixel(60, 50));
    EXPECT_EQ(Def().GetObjectSelectedIndex(), 1);
}

TEST_F(RobotEditorToolsTest, WithoutAPreviewTabTheButtonsAndUndoStillWork) {
    mWithPreview = false;
    AddObject("body", VectorF(0, 0), true);
    Def().SelectObject(0);
    ASSERT_EQ(Preview(), nullptr);
    for (int expected : {1, 2, 0}) {
        Chord({SDLK_TAB});
        EXPECT_EQ(S().mRobotEditorEditingWhat, expected);
    }
    // Tab with Shift is not Tab alone.
    Chord({SDLK_LSHIFT, SDLK_TAB});
    EXPECT_EQ(S().mRobotEditorEditingWhat, 0);
    ClickAt(WindowPixel(100, 20));
    EXPECT_EQ(S().mRobotEditorEditingWhat, 2);

    Def().ObjectSetPosX(5);
    Chord({SDLK_LCTRL, SDLK_z});
    EXPECT_EQ(Def().ObjectGetPosX(), 0);
    Chord({SDLK_RCTRL, SDLK_RSHIFT, SDLK_z});
    EXPECT_EQ(Def().ObjectGetPosX(), 5);
    // Nothing else acts on the definition.
    const int32_t snapshots = Snapshots();
    Chord({SDLK_DELETE});
    Chord({SDLK_INSERT});
    EXPECT_EQ(Def().GetObjectsCount(), 1);
    EXPECT_EQ(Snapshots(), snapshots);
}

TEST_F(RobotEditorToolsTest, UndoAndRedoTakeTheirExactChords) {
    mWithPreview = false;
    AddObject("body", VectorF(0, 0));
    Def().SelectObject(0);
    const struct {
        std::vector<int> mKeys;
        float mX;  // 1 untouched, 0 undone, 2 redone
    } cases[] = {
        {{SDLK_LCTRL, SDLK_z}, 0},
        {{SDLK_RCTRL, SDLK_z}, 0},
        {{SDLK_LCTRL, SDLK_LSHIFT, SDLK_z}, 2},
        {{SDLK_RCTRL, SDLK_RSHIFT, SDLK_z}, 2},
        {{SDLK_LSHIFT, SDLK_LCTRL, SDLK_z}, 2},
        {{SDLK_LCTRL, SDLK_RSHIFT, SDLK_z}, 1},
        {{SDLK_RCTRL, SDLK_LSHIFT, SDLK_z}, 1},
        {{SDLK_LCTRL, SDLK_LALT, SDLK_z}, 1},
        {{SDLK_z}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mKeys.size());
        Def().Clear();
        AddObject("body", VectorF(0, 0));
        Def().SelectObject(0);
        Def().ObjectSetPosX(1);
        Def().ObjectSetPosX(2);
        ASSERT_TRUE(Def().Undo());
        ASSERT_EQ(Def().ObjectGetPosX(), 1);
        Chord(c.mKeys);
        EXPECT_EQ(Def().ObjectGetPosX(), c.mX);
    }
}

TEST_F(RobotEditorToolsTest, ShiftArrowsStepAFreeObjectOneUndoStepAPress) {
    AddObject("body", VectorF(0, 0), true);
    AddObject("arm", VectorF(100, 0));
    AddJoint("hinge", "body", VectorF(40, 0), "arm", VectorF(-40, 0));
    Build();
    Def().SelectObject(0);
    Frame();
    const int32_t start = Snapshots();
    Chord({SDLK_LSHIFT, SDLK_RIGHT});
    EXPECT_EQ(Def().ObjectGetPosX(), 1);
    // Ctrl+Shift+Right twice, the second time by the key's repeat.
    Keys().KeyDown(SDLK_LCTRL);
    Keys().KeyDown(SDLK_LSHIFT);
    Keys().KeyDown(SDLK_RIGHT);
    Frame();
    Keys().KeyDown(SDLK_RIGHT);
    Frame();
    for (int key : {SDLK_RIGHT, SDLK_LSHIFT, SDLK_LCTRL}) Keys().KeyUp(key);
    Frame();
    EXPECT_EQ(Def().ObjectGetPosX(), 21);
    Chord({SDLK_RSHIFT, SDLK_UP});
    EXPECT_EQ(Def().ObjectGetPosY(), -1);
    EXPECT_EQ(Snapshots(), start + 4);
    EXPECT_EQ(Def().mUndoLabel, "object position");
    EXPECT_EQ(Preview()->GetToyByName("body")->mPosition.mX, 21);

    // The arm hangs from its joint and is not stepped.
    Def().SelectObject(1);
    Frame();
    const VectorF arm = Def().mObjects[1]->mPosition;
    Chord({SDLK_LSHIFT, SDLK_RIGHT});
    EXPECT_EQ(Def().mObjects[1]->mPosition.mX, arm.mX);
    EXPECT_EQ(Snapshots(), start + 4);
}

TEST_F(RobotEditorToolsTest, DraggingMovesAFreeObjectAndBendsAJointedOneInThePosesMode) {
    AddObject("body", VectorF(0, 0), true);
    AddObject("arm", VectorF(0, 0));
    AddJoint("hinge", "body", VectorF(40, 0), "arm", VectorF(-40, 0));
    Build();
    ASSERT_NEAR(ToyNamed("arm")->mPosition.mX, 80, 1e-3f);

    // Objects mode: the body follows the mouse; the whole drag is one undo step.
    Def().SelectObject(0);
    const int32_t start = Snapshots();
    const VectorI from = PixelOf(VectorF(0, 0));
    Drag(from, VectorI(30, 12));
    const VectorF moved = WorldAt(VectorI(from.mX + 30, from.mY + 12)) - WorldAt(from);
    EXPECT_NEAR(Def().mObjects[0]->mPosition.mX, moved.mX, 1e-3f);
    EXPECT_NEAR(Def().mObjects[0]->mPosition.mY, moved.mY, 1e-3f);
    EXPECT_EQ(Snapshots(), start + 1);
    EXPECT_NEAR(ToyNamed("body")->mPosition.mX, moved.mX, 1e-3f);
    Chord({SDLK_LCTRL, SDLK_z});
    EXPECT_EQ(Def().mObjects[0]->mPosition.mX, 0);

    // The arm hangs from the body: a drag picks it but does not move it.
    const VectorI arm = PixelOf(VectorF(80, 0));
    ClickAt(arm);
    ASSERT_EQ(Def().GetObjectSelectedIndex(), 1);
    const int32_t beforeArm = Snapshots();
    Drag(arm, VectorI(0, 30));
    EXPECT_NEAR(ToyNamed("arm")->mPosition.mX, 80, 1e-3f);
    EXPECT_EQ(Snapshots(), beforeArm);

    // In the poses mode the same drag turns it about its joint with the mouse.
    S().mRobotEditorEditingWhat = kRobotEditingPoses;
    Def().mTransitionActive = false;
    Drag(arm, VectorI(0, 30));
    EXPECT_EQ(Def().mUndoLabel, "joint angle");
    const VectorF pivot(40, 0);
    const VectorF mouse = WorldAt(VectorI(arm.mX, arm.mY + 30)) - pivot;
    const VectorF toy = ToyNamed("arm")->mPosition - pivot;
    EXPECT_NEAR(std::atan2(toy.mY, toy.mX), std::atan2(mouse.mY, mouse.mX), 0.02f);
    EXPECT_GT(toy.mY, 10.0f);
    // The whole bend is one undo step.
    Chord({SDLK_LCTRL, SDLK_z});
    EXPECT_EQ(Def().mJoints[0]->mPoses[0].mAngle, 0);
    EXPECT_NEAR(ToyNamed("arm")->mPosition.mY, 0, 1e-3f);
    EXPECT_FALSE(Def().Undo());
}

TEST_F(RobotEditorToolsTest, InsertInTheJointsModeJoinsTheToysUnderTheMouseAsOneUndoStep) {
    AddObject("left", VectorF(0, 0));
    AddObject("right", VectorF(30, 0));
    AddObject("far", VectorF(-130, 0));
    Build();
    S().mRobotEditorEditingWhat = kRobotEditingJoints;
    const int32_t start = Snapshots();

    // One toy under the mouse, or Insert with Ctrl: nothing.
    MoveTo(PixelOf(VectorF(-130, 0)));
    Chord({SDLK_INSERT});
    MoveTo(PixelOf(VectorF(15, 5)));
    Chord({SDLK_LCTRL, SDLK_INSERT});
    EXPECT_EQ(Def().GetJointsCount(), 0);
    EXPECT_EQ(Snapshots(), start);

    const VectorF at = WorldAt(PixelOf(VectorF(15, 5)));
    Chord({SDLK_INSERT});
    ASSERT_EQ(Def().GetJointsCount(), 1);
    const RobotJointDef& joint = *Def().mJoints[0];
    // The toys from the last: "right" is object A, "left" object B and the name.
    EXPECT_EQ(joint.mName, FastName("left"));
    EXPECT_EQ(joint.mObjectA, FastName("right"));
    EXPECT_EQ(joint.mObjectB, FastName("left"));
    EXPECT_FALSE(joint.mAByPicture);
    EXPECT_FALSE(joint.mBByPicture);
    EXPECT_NEAR(joint.mPositionA.mX, at.mX - 30, 1e-3f);
    EXPECT_NEAR(joint.mPositionA.mY, at.mY, 1e-3f);
    EXPECT_NEAR(joint.mPositionB.mX, at.mX, 1e-3f);
    EXPECT_NEAR(joint.mPositionB.mY, at.mY, 1e-3f);
    ASSERT_GE(joint.mPoses.mCount, 1);
    EXPECT_EQ(joint.mPoses[0].mName, FastName("basic"));
    EXPECT_EQ(joint.mPoses[0].mAngle, 0);
    EXPECT_EQ(Snapshots(), start + 1);
    EXPECT_FALSE(Def().mUndoPushedInBurst);
    ASSERT_EQ(Preview()->GetJointCount(), 1);

    Chord({SDLK_LCTRL, SDLK_z});
    EXPECT_EQ(Def().GetJointsCount(), 0);
}

TEST_F(RobotEditorToolsTest, DeleteWithNothingSelectedRecordsNothing) {
    AddObject("body", VectorF(0, 0));
    AddObject("arm", VectorF(100, 0));
    AddJoint("hinge", "body", VectorF(40, 0), "arm", VectorF(-40, 0));
    Build();
    for (int mode : {kRobotEditingObjects, kRobotEditingJoints}) {
        SCOPED_TRACE(mode);
        S().mRobotEditorEditingWhat = static_cast<uint8_t>(mode);
        Def().mObjects.mCurrent = -1;
        Def().mJoints.mCurrent = -1;
        Def().mChanged = false;
        const int32_t snapshots = Snapshots();
        Chord({SDLK_DELETE});
        EXPECT_EQ(Snapshots(), snapshots);
        EXPECT_FALSE(Def().mChanged);
        EXPECT_EQ(Def().GetObjectsCount(), 2);
        EXPECT_EQ(Def().GetJointsCount(), 1);
    }
    Def().mJoints.mCurrent = 0;
    Chord({SDLK_DELETE});
    EXPECT_EQ(Def().GetJointsCount(), 0);
    EXPECT_EQ(Def().mUndoLabel, "delete joint");
    S().mRobotEditorEditingWhat = kRobotEditingObjects;
    Def().mObjects.mCurrent = 1;
    Chord({SDLK_DELETE});
    EXPECT_EQ(Def().GetObjectsCount(), 1);
}

TEST_F(RobotEditorToolsTest, InsertInTheObjectsModeCopiesTheSelectedObjectTenUnitsRight) {
    AddObject("body", VectorF(5, 7));
    Build();
    Def().SelectObject(0);
    const int32_t start = Snapshots();
    Chord({SDLK_RSHIFT, SDLK_INSERT});
    ASSERT_EQ(Def().GetObjectsCount(), 2);
    EXPECT_EQ(Def().GetObjectSelectedIndex(), 1);
    EXPECT_EQ(Def().mObjects[1]->mName, FastName("body1"));
    EXPECT_EQ(Def().mObjects[1]->mPosition.mX, 15);
    EXPECT_EQ(Def().mObjects[1]->mPosition.mY, 7);
    EXPECT_EQ(Snapshots(), start + 1);
    EXPECT_EQ(Preview()->GetToyCount(), 2);
    Chord({SDLK_LCTRL, SDLK_z});
    EXPECT_EQ(Def().GetObjectsCount(), 1);
}

TEST_F(RobotEditorToolsTest, TheTimelinePicksTheNearestPose) {
    const RectF timeline(30, 255, 370, 290);
    const struct {
        float mX;
        int mPoses;
        int mIndex;
    } cases[] = {{30, 5, 0},    {370, 5, 4}, {200, 5, 2}, {72.5f, 5, 1}, {72.4f, 5, 0},
                 {400, 5, 4},   {0, 5, 0},   {370, 1, 0}, {200, 2, 1},  {199.9f, 2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetPoseTimelineIndex(c.mX, timeline, c.mPoses), c.mIndex) << c.mX << " " << c.mPoses;

    // In the poses mode a click goes to the pose, a drag spans the animated range.
    AddObject("body", VectorF(0, 0), true);
    AddObject("arm", VectorF(0, 0));
    AddJoint("hinge", "body", VectorF(40, 0), "arm", VectorF(-40, 0), 5);
    Build();
    S().mRobotEditorEditingWhat = kRobotEditingPoses;
    ClickAt(WindowPixel(370, 270));
    EXPECT_EQ(Def().GetSelectedPoseIndex(), 4);
    EXPECT_EQ(Def().mTransitionToPose, FastName("pose4"));
    Def().mTransitionActive = false;
    ClickAt(WindowPixel(200, 290));
    EXPECT_EQ(Def().GetSelectedPoseIndex(), 2);
    // Below the strip nothing is picked.
    ClickAt(WindowPixel(370, 291));
    EXPECT_EQ(Def().GetSelectedPoseIndex(), 2);
    Drag(WindowPixel(115, 270), VectorI(170, 0));
    EXPECT_EQ(Def().GetAnimFromPose(), "pose1");
    EXPECT_EQ(Def().GetAnimToPose(), "pose3");
}

TEST_F(RobotEditorToolsTest, AJointThatCouldNotBeMadeDoesNotShiftTheEditedJoint) {
    AddObject("body", VectorF(0, 0), true);
    AddObject("arm", VectorF(0, 0));
    AddJoint("ghost", "nothing", VectorF(0, 0), "none", VectorF(0, 0));
    AddJoint("hinge", "body", VectorF(40, 0), "arm", VectorF(-40, 0));
    Build();
    ASSERT_EQ(Preview()->GetJointCount(), 1);  // the preview's joint 0 is "hinge"

    // A click at the hinge's anchor picks the hinge, the definition's joint 1.
    S().mRobotEditorEditingWhat = kRobotEditingJoints;
    Def().mJoints.mCurrent = 0;
    ClickAt(PixelOf(VectorF(40, 0)));
    EXPECT_EQ(Def().GetJointSelectedIndex(), 1);

    // Bending the arm in the poses mode turns the hinge, not the ghost.
    S().mRobotEditorEditingWhat = kRobotEditingPoses;
    Def().mJoints.mCurrent = 0;
    const VectorI arm = PixelOf(VectorF(80, 0));
    ClickAt(arm);
    EXPECT_EQ(Def().GetObjectSelectedIndex(), 1);
    EXPECT_EQ(Def().GetJointSelectedIndex(), 1);
    Def().mTransitionActive = false;
    Drag(arm, VectorI(0, 30));
    EXPECT_EQ(Def().mJoints[0]->mPoses[0].mAngle, 0);
    EXPECT_GT(Def().mJoints[1]->mPoses[0].mAngle, 0.1f);
    EXPECT_GT(ToyNamed("arm")->mPosition.mY, 10.0f);
}

TEST_F(RobotEditorToolsTest, ThePreviewFollowsTheDefinitionAndOutlivesARemovedRobot) {
    AddObject("body", VectorF(0, 0), true);
    Def().SelectObject(0);
    Build();
    Robot* first = Preview();
    // A move reuses the robot; a rename builds a new one in place of the old.
    Def().ObjectSetPosX(50);
    S().UpdateRobotEditorPreview(16);
    EXPECT_EQ(Preview(), first);
    EXPECT_FLOAT_EQ(first->GetToy(0)->mPosition.mX, 50);
    EXPECT_FALSE(Def().mRebuildRequested);
    Def().ObjectSetName("hull");
    S().UpdateRobotEditorPreview(16);
    ASSERT_NE(Preview(), nullptr);
    EXPECT_EQ(S().mBuilderRobots.mCount, 1);
    EXPECT_EQ(Preview()->GetToy(0)->mName, FastName("hull"));
    // The master's marker and the highlighted outline are built with the preview.
    EXPECT_EQ(Preview()->GetToy(0)->mBatches[kToyBatchPositionMarker].mVertices.mCount, 5);
    EXPECT_EQ(Preview()->GetToy(0)->mBatches[kToyBatchPoints].mColors[0].mAlpha, 255);

    // The preview robot deleted behind the editor's back (as a script may do)
    // is not held on to, and the next rebuild makes a new one.
    Robot* doomed = Preview();
    doomed->Clear();
    S().mBuilderRobots.RemoveAt(S().mBuilderRobots.IndexOf(doomed));
    EXPECT_EQ(Preview(), nullptr);
    Def().mRebuildRequested = true;
    S().UpdateRobotEditorPreview(16);
    ASSERT_NE(Preview(), nullptr);
    EXPECT_EQ(S().mBuilderRobots.IndexOf(Preview()), 0);

    // The status message's time runs with the editor's frames.
    Def().ShowStatus("SAVED");
    S().UpdateRobotEditorPreview(1999);
    EXPECT_EQ(Def().GetStatusText(), "SAVED");
    S().UpdateRobotEditorPreview(1);
    EXPECT_EQ(Def().GetStatusText(), "");
}
