// The robot editor's mouse and keys: the mode buttons and Tab, undo and redo,
// and the tools of the three editing modes on the preview robot: objects are
// picked, moved, turned, copied and deleted; joints are picked, made between
// the toys under the mouse, their anchors moved, their angles turned and
// deleted; poses are stepped, played, bent by dragging a toy about its joint
// and chosen on the timeline. Every edit goes through the definition's own
// operations with an undo label; one drag or key step makes one undo step.
#include "editor/robot_editor_tools.h"

#include <cmath>

#include "editor/edit_window.h"
#include "foundation/text.h"
#include "robots/robot_def.h"
#include "scene/scene.h"
#include "scene/toy.h"

namespace ZRK {

namespace {

constexpr int32_t kButtonTop = 3;
constexpr int32_t kButtonBottom = 40;
constexpr int32_t kButtonLeft = 3;
constexpr int32_t kButtonSpacing = 40;
constexpr int32_t kButtonSide = 37;  // right edge - left edge; 38 pixels with both edges
constexpr float kJointPickRadius = 10.0f;
constexpr float kDragTurnRate = 0.02f;  // radians per unit of (down - right) motion
constexpr float kCopyOffset = 10.0f;

// What the frame's input says, in the terms of the tools.
struct RobotEditorInput {
    const InputDevices& mIn;
    bool mShift;
    bool mCtrl;
    VectorI mPixel;   // relative to the window's top-left corner
    VectorF mWorld;   // the mouse in the window camera's world
    VectorF mMotion;  // of the world point since the previous frame
    VectorF mWindowSize;

    bool Moved() const { return mMotion.mX != 0.0f || mMotion.mY != 0.0f; }
    bool LeftPressed() const { return mIn.IsMouseButtonPressed(0, SDL_BUTTON_LEFT); }
    bool LeftHeld() const { return mIn.IsMouseButtonDown(0, SDL_BUTTON_LEFT); }
    bool LeftReleased() const { return mIn.IsMouseButtonReleased(0, SDL_BUTTON_LEFT); }
    bool LeftClicked() const { return mIn.IsMouseButtonClicked(0, SDL_BUTTON_LEFT); }
    bool LeftDragging() const { return mIn.IsMouseButtonDragging(0, SDL_BUTTON_LEFT); }
    bool Pressed(int32_t key) const { return mIn.IsKeyPressed(0, key); }
    bool PressedAlone(int32_t key) const { return mIn.IsChordPressed(0, key); }
};

// The selected object may be moved and turned by hand: a master, or one that
// no joint places.
bool IsSelectedObjectFree(const RobotDef& def) {
    const RobotObjectDef* object = def.mObjects.Current();
    return object && (object->mMaster || !def.IsObjectJointed(def.mObjects.mCurrent));
}

// The angle of a vector, atan2 in the window's y-down world.
float AngleOf(VectorF v) { return std::atan2(v.mY, v.mX); }

// A new editing mode starts from the basic pose.
void SetEditingMode(Scene& scene, int32_t mode) {
    RobotDef& def = scene.mEditedRobotDef;
    scene.mRobotEditorEditingWhat = static_cast<uint8_t>(mode);
    def.StartPoseTransitionByIndex(def.GetSelectedPoseIndex(), 0);
    def.SelectPose(0);
}

// The selected pose's angle turned by delta, kept in 0..2pi.
void TurnSelectedPose(RobotDef& def, float delta) {
    def.PushUndoOnce("joint angle");
    def.SetSelectedPoseAngle(WrapToRange(def.GetSelectedPoseAngle() + delta, 0.0f, kTwoPi));
}

// The definition's joint that the preview toy hangs from (its build joint) becomes the selected joint.
void SelectBuildJointOf(RobotDef& def, const Toy& toy) {
    def.SelectJoint(def.FindJointIndex(toy.mBuildJointName.GetInString()));
}

// A click picks the toy under the mouse, cycling through overlapping toys
// from the selected one.
const Toy* PickObjectAt(RobotDef& def, const Robot& preview, VectorF world) {
    const Toy* toy = preview.FindToyAt(world, FindSelectedObjectToyIndex(preview, def));
    def.mRebuildRequested = true;
    const int32_t index = FindObjectIndexOfToy(def, toy);
    if (index >= 0) def.SelectObject(index);
    return toy;
}

void HandleObjectsMode(RobotDef& def, const Robot& preview, const RobotEditorInput& input, bool pressedOnSelected) {
    if (input.LeftReleased()) def.mUndoPushedInBurst = false;

    // Shift and the arrows step the selected object by 1 unit, by 10 with Ctrl;
    // every step is an undo step of its own.
    if (input.mShift) {
        VectorF step(0, 0);
        const struct {
            int32_t mKey;
            float mX, mY;
        } arrows[] = {{SDLK_UP, 0, -1}, {SDLK_DOWN, 0, 1}, {SDLK_LEFT, -1, 0}, {SDLK_RIGHT, 1, 0}};
        for (const auto& arrow : arrows) {
            if (!input.mIn.IsKeyPressedOrRepeated(0, arrow.mKey)) continue;
            if (arrow.mX != 0.0f) step.mX = arrow.mX;
            if (arrow.mY != 0.0f) step.mY = arrow.mY;
        }
        if (input.mCtrl) step = step * 10.0f;
        if ((step.mX != 0.0f || step.mY != 0.0f) && IsSelectedObjectFree(def) &&
            FindSelectedObjectToy(preview, def)) {
            def.PushUndoOnce("object position");
            def.ObjectSetPosX(def.ObjectGetPosX() + step.mX);
            def.ObjectSetPosY(def.ObjectGetPosY() + step.mY);
            def.mUndoPushedInBurst = false;
        }
    }

    if (!input.mShift && !input.mCtrl) {
        if (input.LeftClicked()) PickObjectAt(def, preview, input.mWorld);
        if (input.LeftDragging() && input.Moved() && pressedOnSelected && FindSelectedObjectToy(preview, def) &&
            IsSelectedObjectFree(def)) {
            def.PushUndoOnce("object position");
            def.ObjectSetPosX(def.ObjectGetPosX() + input.mMotion.mX);
            def.ObjectSetPosY(def.ObjectGetPosY() + input.mMotion.mY);
        }
    }

    // Insert copies the selected object 10 units to the right, as one undo step.
    if (input.Pressed(SDLK_INSERT) && def.mObjects.Current()) {
        def.PushUndoOnce("add object");
        def.CopySelectedObject();
        def.PasteObject();
        def.ObjectSetPosX(def.mObjectClipboard.mPosition.mX + kCopyOffset);
        def.mUndoPushedInBurst = false;
    }
    if (input.Pressed(SDLK_DELETE) && def.mObjects.Current()) def.DeleteSelectedObject();

    if (input.mCtrl && !input.mShift && input.LeftHeld() && input.Moved() && IsSelectedObjectFree(def) &&
        FindSelectedObjectToy(preview, def)) {
        def.PushUndoOnce("rotate object");
        const float turned = def.ObjectGetOrientation() + (input.mMotion.mY - input.mMotion.mX) * kDragTurnRate;
        def.ObjectSetOrientation(WrapToRange(turned, 0.0f, kTwoPi));
    }
}

// Toys under the point, from the last to the first, joined pairwise: each
// pair makes a joint anchored at the point on both toys, named after the
// second, with their present relative angle as its basic pose. One undo step.
void ConnectObjectsAt(RobotDef& def, const Robot& preview, VectorF world) {
    Array<const Toy*> under(8);
    for (int32_t i = preview.mToys.mCount - 1; i >= 0; --i)
        if (preview.ToyContainsPoint(world, i)) under.Add(preview.mToys[i]);
    if (under.mCount < 2) return;
    for (int32_t i = 0; i < under.mCount; ++i) {
        for (int32_t k = i + 1; k < under.mCount; ++k) {
            const Toy& t = *under[i];
            const Toy& v = *under[k];
            def.PushUndoOnce("connect objects with joint(s)");
            def.AddJoint();
            const VectorF a = t.WorldToLocal(world);
            const VectorF b = v.WorldToLocal(world);
            def.JointSetUniqueName(v.mName.GetInString());
            def.JointSetObjAName(t.mName.GetInString());
            def.JointSetObjBName(v.mName.GetInString());
            const float turn = WrapToRange(WrapToRange(v.mOrientation, -kPi, kTwoPi) -
                                               WrapToRange(t.mOrientation, -kPi, kTwoPi),
                                           -kPi, kTwoPi);
            def.JointSetAngle(turn);
            def.JointSetObjAByPic(false);
            def.JointSetObjAPosX(a.mX);
            def.JointSetObjAPosY(a.mY);
            def.JointSetObjBByPic(false);
            def.JointSetObjBPosX(b.mX);
            def.JointSetObjBPosY(b.mY);
        }
    }
    def.mUndoPushedInBurst = false;
}

void HandleJointsMode(RobotDef& def, const Robot& preview, const RobotEditorInput& input) {
    if (input.LeftReleased()) def.mUndoPushedInBurst = false;
    const bool dragging = input.LeftHeld() && input.Moved();
    const RobotJointDef* joint = def.mJoints.Current();

    // Shift drags the anchor on object A with the mouse, Ctrl+Shift the one on B.
    if (input.mShift && dragging && joint) {
        const bool onB = input.mCtrl;
        const Toy* toy = preview.FindToy(onB ? joint->mObjectB : joint->mObjectA);
        if (toy) {
            def.PushUndoOnce(onB ? "joint object B position" : "joint object A position");
            const VectorF d = input.mMotion.Rotated(-toy->mOrientation);
            if (onB) {
                def.JointSetObjBPosX(def.JointGetObjBPosX() - d.mX);
                def.JointSetObjBPosY(def.JointGetObjBPosY() - d.mY);
            } else {
                def.JointSetObjAPosX(def.JointGetObjAPosX() + d.mX);
                def.JointSetObjAPosY(def.JointGetObjAPosY() + d.mY);
            }
        }
    }
    if (input.mCtrl && !input.mShift && dragging)
        TurnSelectedPose(def, (input.mMotion.mY - input.mMotion.mX) * kDragTurnRate);
    if (!input.mShift && !input.mCtrl && input.LeftClicked()) {
        const int32_t near = preview.FindJointNear(kJointPickRadius, FindSelectedJointIndexOfRobot(preview, def),
                                                   input.mWorld);
        def.SelectJoint(FindJointIndexOfRobotJoint(def, preview, near));
    }
    if (input.PressedAlone(SDLK_INSERT)) ConnectObjectsAt(def, preview, input.mWorld);
    if (input.Pressed(SDLK_DELETE) && def.mJoints.Current()) def.DeleteSelectedJoint();
}

void HandlePosesMode(Scene& scene, const Robot& preview, const RobotEditorInput& input, bool pressedOnSelected) {
    RobotDef& def = scene.mEditedRobotDef;
    if (!def.mTransitionActive) {
        if (input.mIn.IsKeyDown(0, SDLK_PAGEUP)) def.PrevPose();
        if (input.mIn.IsKeyDown(0, SDLK_PAGEDOWN)) def.NextPose();
        if (input.Pressed(SDLK_SPACE)) def.SetPlayingAnim(!def.mAnimPlaying);
    }
    if (input.LeftReleased()) def.mUndoPushedInBurst = false;

    if (!input.mShift && !input.mCtrl) {
        // A click picks a toy and the joint it hangs from.
        if (input.LeftClicked()) {
            PickObjectAt(def, preview, input.mWorld);
            if (const Toy* selected = FindSelectedObjectToy(preview, def)) SelectBuildJointOf(def, *selected);
        }
        // Dragging a jointed toy turns it about its joint with the mouse.
        const Toy* toy = FindSelectedObjectToy(preview, def);
        const RobotObjectDef* object = def.mObjects.Current();
        if (input.LeftDragging() && input.Moved() && pressedOnSelected && toy && !object->mMaster &&
            def.IsObjectJointed(def.mObjects.mCurrent)) {
            SelectBuildJointOf(def, *toy);
            if (const Joint* joint = FindSelectedJointOfRobot(preview, def)) {
                const VectorF pivot = joint->GetBuildPosition();
                const VectorF before = input.mWorld - input.mMotion - pivot;
                const VectorF now = input.mWorld - pivot;
                const float diff = joint->mToyA != toy ? AngleOf(before) - AngleOf(now) : AngleOf(now) - AngleOf(before);
                TurnSelectedPose(def, WrapToRange(diff, -kPi, kTwoPi));
            }
        }
    }

    // The pose timeline: a click goes to a pose, a drag spans the animated range.
    const int32_t poseCount = def.mJoints.mCount > 0 ? def.mJoints[0]->mPoses.mCount : 0;
    const RectF timeline = GetPoseTimelineRect(input.mWindowSize.mX, input.mWindowSize.mY);
    const VectorF pixel(static_cast<float>(input.mPixel.mX), static_cast<float>(input.mPixel.mY));
    if (poseCount < 1 || pixel.mX < timeline.mP1.mX || pixel.mX > timeline.mP2.mX || pixel.mY < timeline.mP1.mY ||
        pixel.mY > timeline.mP2.mY)
        return;
    const int32_t index = GetPoseTimelineIndex(pixel.mX, timeline, poseCount);
    if (input.LeftClicked()) {
        def.StartPoseTransitionByIndex(def.GetSelectedPoseIndex(), index);
        def.SelectPose(index);
    }
    if (input.LeftPressed()) scene.mTimelineDragStart = index;
    const int32_t start = scene.mTimelineDragStart;
    if (input.LeftDragging() && start != -1 && index != start) {
        def.SetAnimFromPose(def.GetPoseName(start));
        def.SetAnimToPose(def.GetPoseName(index));
    }
}

}  // namespace

int32_t GetRobotEditorButtonAt(const VectorI& pixel) {
    if (pixel.mY < kButtonTop || pixel.mY > kButtonBottom) return -1;
    for (int32_t mode = 0; mode < kRobotEditingModeCount; ++mode) {
        const int32_t left = kButtonLeft + mode * kButtonSpacing;
        if (pixel.mX >= left && pixel.mX <= left + kButtonSide) return mode;
    }
    return -1;
}

int32_t GetPoseTimelineIndex(float x, const RectF& timeline, int32_t poseCount) {
    const float width = timeline.mP2.mX - timeline.mP1.mX;
    if (poseCount < 1 || !(width > 0.0f)) return 0;
    const float at = (x - timeline.mP1.mX) / width * static_cast<float>(poseCount - 1);
    int32_t index = static_cast<int32_t>(at + 0.5f);
    if (index < 0) index = 0;
    if (index > poseCount - 1) index = poseCount - 1;
    return index;
}

Toy* FindSelectedObjectToy(const Robot& preview, const RobotDef& def) {
    const RobotObjectDef* object = def.mObjects.Current();
    return object ? preview.FindToy(object->mName) : nullptr;
}

int32_t FindSelectedObjectToyIndex(const Robot& preview, const RobotDef& def) {
    const Toy* toy = FindSelectedObjectToy(preview, def);
    return toy ? preview.GetToyIndex(toy) : -1;
}

int32_t FindObjectIndexOfToy(const RobotDef& def, const Toy* toy) {
    if (!toy) return -1;
    for (int32_t i = 0; i < def.mObjects.mCount; ++i)
        if (def.mObjects[i]->mName == toy->mName) return i;
    return -1;
}

Joint* FindSelectedJointOfRobot(const Robot& preview, const RobotDef& def) {
    const int32_t index = FindSelectedJointIndexOfRobot(preview, def);
    return index >= 0 ? preview.mJoints[index] : nullptr;
}

int32_t FindSelectedJointIndexOfRobot(const Robot& preview, const RobotDef& def) {
    const RobotJointDef* joint = def.mJoints.Current();
    if (!joint) return -1;
    for (int32_t i = preview.mJoints.mCount - 1; i >= 0; --i)
        if (preview.mJoints[i]->mName == joint->mName) return i;
    return -1;
}

int32_t FindJointIndexOfRobotJoint(const RobotDef& def, const Robot& preview, int32_t robotIndex) {
    const Joint* joint = preview.GetJoint(robotIndex);
    if (!joint) return -1;
    for (int32_t i = 0; i < def.mJoints.mCount; ++i)
        if (def.mJoints[i]->mName == joint->mName) return i;
    return -1;
}

void Scene::HandleRobotEditorMouse(EditWindow& window, const InputDevices& in) {
    const VectorF size = window.GetSize();
    // A window without area has no point under the mouse.
    if (!(size.mX >= 1.0f) || !(size.mY >= 1.0f)) return;
    RobotDef& def = mEditedRobotDef;

    // 1. The mouse in the window and in the world the window shows.
    const VectorI mouse = in.GetMousePosition(0);
    const RectF view = window.mCamera.GetViewRect();
    const VectorF corner = window.GetPositionF();
    const VectorF mouseF(static_cast<float>(mouse.mX), static_cast<float>(mouse.mY));
    const VectorF world = view.mP1 + ((mouseF - corner) / size) * view.GetSize();
    RobotEditorInput input = {in,
                              in.IsKeyDown(0, SDLK_LSHIFT) || in.IsKeyDown(0, SDLK_RSHIFT),
                              in.IsKeyDown(0, SDLK_LCTRL) || in.IsKeyDown(0, SDLK_RCTRL),
                              VectorI(mouse.mX - window.mX, mouse.mY - window.mY),
                              world,
                              world - mPreviousMouseWorldPosition,
                              size};
    mPreviousMouseWorldPosition = world;

    // 2. A click on a mode button does that and nothing else.
    if (input.LeftClicked()) {
        const int32_t button = GetRobotEditorButtonAt(input.mPixel);
        if (button >= 0) {
            SetEditingMode(*this, button);
            return;
        }
    }
    // 3. Tab cycles the modes.
    if (input.PressedAlone(SDLK_TAB)) {
        SetEditingMode(*this, (mRobotEditorEditingWhat + 1) % kRobotEditingModeCount);
        def.mRebuildRequested = true;
    }

    Robot* preview = mPreviewRobot;
    // 4. Whether this press lands on the selected object's toy.
    if (input.LeftPressed() && preview) {
        mPressedOnSelected = preview->ToyContainsPoint(world, FindSelectedObjectToyIndex(*preview, def)) ? 1 : 0;
    }

    // 5. Undo and redo, each by its exact chord (redo with Ctrl and Shift of one side).
    if (in.IsChordPressed(0, SDLK_LCTRL, SDLK_z) || in.IsChordPressed(0, SDLK_RCTRL, SDLK_z)) def.Undo();
    if (in.IsChordPressed(0, SDLK_LCTRL, SDLK_LSHIFT, SDLK_z) || in.IsChordPressed(0, SDLK_RCTRL, SDLK_RSHIFT, SDLK_z))
        def.Redo();

    // 6. The tools of the mode.
    if (!preview) return;
    switch (mRobotEditorEditingWhat) {
        case kRobotEditingJoints:
            HandleJointsMode(def, *preview, input);
            break;
        case kRobotEditingPoses:
            HandlePosesMode(*this, *preview, input, mPressedOnSelected != 0);
            break;
        default:
            HandleObjectsMode(def, *preview, input, mPressedOnSelected != 0);
            break;
    }
}

}  // namespace ZRK
