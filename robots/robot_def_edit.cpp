// Editing a robot definition: the setters and list operations of the robot
// editor, each recorded as one labelled change with its undo snapshot; the
// pose operations that keep every joint's pose list alike; undo and redo;
// the pose animation and transition preview; the status message.
#include <cmath>

#include "foundation/text.h"
#include "render/texture_library.h"
#include "robots/robot_def.h"

namespace ZRK {

namespace {

const uint32_t kStatusDuration = 2000;      // milliseconds
const float kRadiansToDegrees = 57.29578f;

// Writes into the list's selected record after recording the change (with a
// rebuild request when rebuild is set); nothing without a selection.
template <typename T, typename Write>
void EditSelected(RobotDef& def, PtrArray<T>& list, const char* label, bool rebuild, Write write) {
    T* record = list.Current();
    // Without a selection this returns before anything is recorded, so a setter called on an empty
    // list adds no undo step and does not mark the definition changed.
    if (!record) return;
    // The change is recorded before write runs, so the snapshot holds the value that undo must
    // bring back. The record pointer was taken earlier and is used afterwards, so recording a
    // change must not replace the records in the list.
    if (rebuild)
        def.BeginChange(label);
    else
        def.MarkChanged(label);
    write(*record);
}

// A value of the list's selected record; the fallback without a selection.
template <typename T, typename Read, typename V>
V ReadSelected(const PtrArray<T>& list, Read read, V fallback) {
    const T* record = list.Current();
    // V is deduced from the fallback alone, so the fallback must have the type of the value:
    // callers pass std::string() and not "", and 0.0f and not 0, which would make V an int and cut
    // off the fraction.
    return record ? read(*record) : fallback;
}

// The names of the list's records joined by ", ".
template <typename T>
std::string JoinNames(const PtrArray<T>& list) {
    std::string text;
    for (int32_t i = 0; i < list.mCount; ++i) {
        if (i > 0) text += ", ";
        text += list[i]->mName.GetInString();
    }
    return text;
}

// The names of the list's records as a page list text.
template <typename T>
std::string NamesListText(const PtrArray<T>& list) {
    StringArray names(list.mCount > 0 ? list.mCount : 1);
    for (const T* record : list) names.Add(record->mName.GetInString());
    return MakePageListText(names);
}

// Swaps the selected record with the one before it (up) or after it; the
// selection follows it. False at either end.
template <typename T>
bool ShiftSelected(PtrArray<T>& list, bool up) {
    const int32_t s = list.mCurrent;
    const int32_t other = up ? s - 1 : s + 1;
    // s is tested as well as other: without a selection s is -1, and moving down would make other
    // 0, a valid index. In a list of three with s = 2, moving down gives other = 3 and nothing
    // moves.
    if (s < 0 || s >= list.mCount || other < 0 || other >= list.mCount) return false;
    // Only the pointers change places; the records stay where they are, so a reference to one,
    // such as the one EditSelected holds, remains valid.
    T* swap = list.mItems[s];
    list.mItems[s] = list.mItems[other];
    list.mItems[other] = swap;
    list.mCurrent = other;
    return true;
}

void SwapPoses(Array<PoseEntry>& poses, int32_t a, int32_t b) {
    const PoseEntry swap = poses[a];
    poses[a] = poses[b];
    poses[b] = swap;
}

// Index of the first pose with the name, or the fallback when none has it.
int32_t PoseIndexOr(const Array<PoseEntry>& poses, const FastName& name, int32_t fallback) {
    const int32_t index = FindPoseIndex(poses, name);
    return index >= 0 ? index : fallback;
}

}  // namespace

// ---------------------------------------------------------------------------
// Objects

void RobotDef::SelectObject(int32_t index) {
    // Selecting is not a change: nothing is recorded for undo. The rebuild is requested even for
    // an index out of range, which leaves the selection as it was.
    mRebuildRequested = true;
    if (index >= 0 && index < mObjects.mCount) mObjects.mCurrent = index;
}

std::string RobotDef::GetObjectsList() const { return JoinNames(mObjects); }

std::string RobotDef::GetObjectsListArray() const { return NamesListText(mObjects); }

void RobotDef::DeleteSelectedObject() {
    BeginChange("delete object");
    mObjects.RemoveAt(mObjects.mCurrent);
}

void RobotDef::ShiftSelectedObject(bool up) {
    EditSelected(*this, mObjects, "object order", true, [&](RobotObjectDef&) { ShiftSelected(mObjects, up); });
}

// Only the object's own name is written. Joints and particle systems refer to objects by names
// they store themselves (mObjectA, mObjectB, mLinkObject), and those are not changed here.
void RobotDef::ObjectSetName(const std::string& name) {
    EditSelected(*this, mObjects, "object name", true, [&](RobotObjectDef& o) { o.mName.SetByString(name); });
}

std::string RobotDef::ObjectGetName() const {
    return ReadSelected(mObjects, [](const RobotObjectDef& o) { return o.mName.GetInString(); }, std::string());
}

void RobotDef::ObjectSetTextureFromLib() {
    // Returns before any change is recorded when there is no texture library or nothing is picked
    // in it, so the object keeps its texture.
    if (!gTextureLibrary || gTextureLibrary->mSelectedName.empty()) return;
    const std::string picture = gTextureLibrary->mSelectedName;
    EditSelected(*this, mObjects, "object texture", true, [&](RobotObjectDef& o) { o.mTexture = picture; });
}

std::string RobotDef::ObjectGetTexture() const {
    return ReadSelected(mObjects, [](const RobotObjectDef& o) { return o.GetTextureSpec(); }, std::string());
}

// Sets all four values as one change, so a single undo brings back the whole rectangle; the
// setters for the single values below record one change each.
void RobotDef::ObjectSetTextureCrop(int32_t x, int32_t y, int32_t width, int32_t height) {
    EditSelected(*this, mObjects, "object texture crop rectangle", true, [&](RobotObjectDef& o) {
        o.mCropX = x;
        o.mCropY = y;
        o.mCropWidth = width;
        o.mCropHeight = height;
    });
}

RectI RobotDef::ObjectGetTextureCrop() const {
    return ReadSelected(
        mObjects, [](const RobotObjectDef& o) { return RectI(o.mCropX, o.mCropY, o.mCropWidth, o.mCropHeight); },
        RectI(0, 0, 0, 0));
}

void RobotDef::ObjectSetTextureCropX(int32_t x) {
    EditSelected(*this, mObjects, "object texture crop rectangle (x)", true, [&](RobotObjectDef& o) { o.mCropX = x; });
}

void RobotDef::ObjectSetTextureCropY(int32_t y) {
    EditSelected(*this, mObjects, "object texture crop rectangle (y)", true, [&](RobotObjectDef& o) { o.mCropY = y; });
}

void RobotDef::ObjectSetTextureCropXX(int32_t width) {
    EditSelected(*this, mObjects, "object texture crop rectangle (width)", true,
                 [&](RobotObjectDef& o) { o.mCropWidth = width; });
}

void RobotDef::ObjectSetTextureCropYY(int32_t height) {
    EditSelected(*this, mObjects, "object texture crop rectangle (height)", true,
                 [&](RobotObjectDef& o) { o.mCropHeight = height; });
}

void RobotDef::ObjectSetCircleShape(bool circle) {
    EditSelected(*this, mObjects, "object circle shape", true, [&](RobotObjectDef& o) { o.mCircleShape = circle; });
}

bool RobotDef::ObjectGetCircleShape() const {
    return ReadSelected(mObjects, [](const RobotObjectDef& o) { return o.mCircleShape; }, false);
}

void RobotDef::ObjectSetMaster(bool master) {
    EditSelected(*this, mObjects, "master object", true, [&](RobotObjectDef& o) { o.mMaster = master; });
}

bool RobotDef::ObjectGetMaster() const {
    return ReadSelected(mObjects, [](const RobotObjectDef& o) { return o.mMaster; }, false);
}

void RobotDef::ObjectSetPosX(float x) {
    EditSelected(*this, mObjects, "object positon (x)", true, [&](RobotObjectDef& o) { o.mPosition.mX = x; });
}

float RobotDef::ObjectGetPosX() const {
    return ReadSelected(mObjects, [](const RobotObjectDef& o) { return o.mPosition.mX; }, 0.0f);
}

void RobotDef::ObjectSetPosY(float y) {
    EditSelected(*this, mObjects, "object position (y)", true, [&](RobotObjectDef& o) { o.mPosition.mY = y; });
}

float RobotDef::ObjectGetPosY() const {
    return ReadSelected(mObjects, [](const RobotObjectDef& o) { return o.mPosition.mY; }, 0.0f);
}

void RobotDef::ObjectSetOrientation(float orientation) {
    EditSelected(*this, mObjects, "object orientation", true,
                 [&](RobotObjectDef& o) { o.mOrientation = orientation; });
}

float RobotDef::ObjectGetOrientation() const {
    return ReadSelected(mObjects, [](const RobotObjectDef& o) { return o.mOrientation; }, 0.0f);
}

// ---------------------------------------------------------------------------
// Joints

void RobotDef::SelectJoint(int32_t index) {
    mRebuildRequested = true;
    if (index >= 0 && index < mJoints.mCount) mJoints.mCurrent = index;
}

std::string RobotDef::GetJointsList() const { return JoinNames(mJoints); }

std::string RobotDef::GetJointsListArray() const { return NamesListText(mJoints); }

void RobotDef::DeleteSelectedJoint() {
    BeginChange("delete joint");
    mJoints.RemoveAt(mJoints.mCurrent);
}

void RobotDef::ShiftSelectedJoint(bool up) {
    EditSelected(*this, mJoints, "joints order", true, [&](RobotJointDef&) { ShiftSelected(mJoints, up); });
}

void RobotDef::JointSetName(const std::string& name) {
    EditSelected(*this, mJoints, "joint name", true, [&](RobotJointDef& j) { j.mName.SetByString(name); });
}

std::string RobotDef::JointGetName() const {
    return ReadSelected(mJoints, [](const RobotJointDef& j) { return j.mName.GetInString(); }, std::string());
}

void RobotDef::JointSetObjAName(const std::string& name) {
    EditSelected(*this, mJoints, "joint object A name", true, [&](RobotJointDef& j) { j.mObjectA.SetByString(name); });
}

std::string RobotDef::JointGetObjAName() const {
    return ReadSelected(mJoints, [](const RobotJointDef& j) { return j.mObjectA.GetInString(); }, std::string());
}

void RobotDef::JointSetObjANameBySel() {
    // Two selections work together here: the name comes from the selected object and goes into the
    // selected joint. The joint gets a copy of the name, so renaming the object later leaves the
    // old name in the joint.
    const RobotObjectDef* object = mObjects.Current();
    if (!object) return;
    const FastName name = object->mName;
    EditSelected(*this, mJoints, "joint object A name", true, [&](RobotJointDef& j) { j.mObjectA = name; });
}

void RobotDef::JointSetObjAPosX(float x) {
    EditSelected(*this, mJoints, "joint object A position (x)", true, [&](RobotJointDef& j) { j.mPositionA.mX = x; });
}

float RobotDef::JointGetObjAPosX() const {
    return ReadSelected(mJoints, [](const RobotJointDef& j) { return j.mPositionA.mX; }, 0.0f);
}

void RobotDef::JointSetObjAPosY(float y) {
    EditSelected(*this, mJoints, "joint object A position (y)", true, [&](RobotJointDef& j) { j.mPositionA.mY = y; });
}

float RobotDef::JointGetObjAPosY() const {
    return ReadSelected(mJoints, [](const RobotJointDef& j) { return j.mPositionA.mY; }, 0.0f);
}

void RobotDef::JointSetObjAByPic(bool byPicture) {
    EditSelected(*this, mJoints, "joint object A position relation", true,
                 [&](RobotJointDef& j) { j.mAByPicture = byPicture; });
}

bool RobotDef::JointGetObjAByPic() const {
    return ReadSelected(mJoints, [](const RobotJointDef& j) { return j.mAByPicture; }, false);
}

void RobotDef::JointSetObjBName(const std::string& name) {
    EditSelected(*this, mJoints, "joint object B name", true, [&](RobotJointDef& j) { j.mObjectB.SetByString(name); });
}

std::string RobotDef::JointGetObjBName() const {
    return ReadSelected(mJoints, [](const RobotJointDef& j) { return j.mObjectB.GetInString(); }, std::string());
}

void RobotDef::JointSetObjBNameBySel() {
    const RobotObjectDef* object = mObjects.Current();
    if (!object) return;
    const FastName name = object->mName;
    EditSelected(*this, mJoints, "joint object B name", true, [&](RobotJointDef& j) { j.mObjectB = name; });
}

void RobotDef::JointSetObjBPosX(float x) {
    EditSelected(*this, mJoints, "joint object B position (x)", true, [&](RobotJointDef& j) { j.mPositionB.mX = x; });
}

float RobotDef::JointGetObjBPosX() const {
    return ReadSelected(mJoints, [](const RobotJointDef& j) { return j.mPositionB.mX; }, 0.0f);
}

void RobotDef::JointSetObjBPosY(float y) {
    EditSelected(*this, mJoints, "joint object B position (y)", true, [&](RobotJointDef& j) { j.mPositionB.mY = y; });
}

float RobotDef::JointGetObjBPosY() const {
    return ReadSelected(mJoints, [](const RobotJointDef& j) { return j.mPositionB.mY; }, 0.0f);
}

void RobotDef::JointSetObjBByPic(bool byPicture) {
    EditSelected(*this, mJoints, "joint object B position relation", true,
                 [&](RobotJointDef& j) { j.mBByPicture = byPicture; });
}

bool RobotDef::JointGetObjBByPic() const {
    return ReadSelected(mJoints, [](const RobotJointDef& j) { return j.mBByPicture; }, false);
}

void RobotDef::JointSetAngle(float angle) {
    EditSelected(*this, mJoints, "joint angle", true, [&](RobotJointDef& j) {
        j.mAngle = angle;
        // A joint's own angle and the angle of its first pose are kept equal. An empty list first
        // goes to EnsureBasicPose, so that there is a pose to hold the angle; the count is tested
        // again in case the list is still empty.
        if (j.mPoses.mCount == 0) EnsureBasicPose(j.mPoses, j.mPosesCurrent);
        if (j.mPoses.mCount > 0) j.mPoses[0].mAngle = angle;
    });
}

float RobotDef::JointGetAngle() const {
    return ReadSelected(mJoints, [](const RobotJointDef& j) { return j.mAngle; }, 0.0f);
}

void RobotDef::JointSetWorldJoint(bool world) {
    EditSelected(*this, mJoints, "world joint", true, [&](RobotJointDef& j) {
        // The two kinds exclude each other, so the other flag is cleared even when world is false:
        // a gear joint given false here ends up as neither kind.
        j.mWorldJoint = world;
        j.mGearJoint = false;
    });
}

bool RobotDef::JointGetWorldJoint() const {
    return ReadSelected(mJoints, [](const RobotJointDef& j) { return j.mWorldJoint; }, false);
}

void RobotDef::JointSetGearJoint(bool gear) {
    EditSelected(*this, mJoints, "gear joint", true, [&](RobotJointDef& j) {
        j.mGearJoint = gear;
        j.mWorldJoint = false;
    });
}

bool RobotDef::JointGetGearJoint() const {
    return ReadSelected(mJoints, [](const RobotJointDef& j) { return j.mGearJoint; }, false);
}

// ---------------------------------------------------------------------------
// Particle systems

void RobotDef::SelectParticles(int32_t index) {
    if (index >= 0 && index < mParticles.mCount) mParticles.mCurrent = index;
}

std::string RobotDef::GetParticlesList() const { return JoinNames(mParticles); }

std::string RobotDef::GetParticlesListArray() const { return NamesListText(mParticles); }

void RobotDef::DeleteSelectedParticles() {
    BeginChange("delete particle system");
    mParticles.RemoveAt(mParticles.mCurrent);
}

void RobotDef::ParticlesSetName(const std::string& name) {
    EditSelected(*this, mParticles, "particle system name", true,
                 [&](RobotParticlesDef& p) { p.mName.SetByString(name); });
}

std::string RobotDef::ParticlesGetName() const {
    return ReadSelected(mParticles, [](const RobotParticlesDef& p) { return p.mName.GetInString(); }, std::string());
}

void RobotDef::ParticlesSetLinkObjName(const std::string& name) {
    EditSelected(*this, mParticles, "particle system link object name", true,
                 [&](RobotParticlesDef& p) { p.mLinkObject.SetByString(name); });
}

std::string RobotDef::ParticlesGetLinkObjName() const {
    return ReadSelected(
        mParticles, [](const RobotParticlesDef& p) { return p.mLinkObject.GetInString(); }, std::string());
}

void RobotDef::ParticlesSetLinkObjPosX(float x) {
    EditSelected(*this, mParticles, "particle system link position (x)", true,
                 [&](RobotParticlesDef& p) { p.mLinkPosition.mX = x; });
}

float RobotDef::ParticlesGetLinkObjPosX() const {
    return ReadSelected(mParticles, [](const RobotParticlesDef& p) { return p.mLinkPosition.mX; }, 0.0f);
}

void RobotDef::ParticlesSetLinkObjPosY(float y) {
    EditSelected(*this, mParticles, "particle system link position (y)", true,
                 [&](RobotParticlesDef& p) { p.mLinkPosition.mY = y; });
}

float RobotDef::ParticlesGetLinkObjPosY() const {
    return ReadSelected(mParticles, [](const RobotParticlesDef& p) { return p.mLinkPosition.mY; }, 0.0f);
}

void RobotDef::ParticlesSetLinkObjByPic(bool byPicture) {
    EditSelected(*this, mParticles, "particle system link position relation", true,
                 [&](RobotParticlesDef& p) { p.mLinkByPicture = byPicture; });
}

bool RobotDef::ParticlesGetLinkObjByPic() const {
    return ReadSelected(mParticles, [](const RobotParticlesDef& p) { return p.mLinkByPicture; }, false);
}

void RobotDef::ParticlesSetLinkObjOrientation(float orientation) {
    EditSelected(*this, mParticles, "particle system link orientation", true,
                 [&](RobotParticlesDef& p) { p.mLinkOrientation = orientation; });
}

float RobotDef::ParticlesGetLinkObjOrientation() const {
    return ReadSelected(mParticles, [](const RobotParticlesDef& p) { return p.mLinkOrientation; }, 0.0f);
}

void RobotDef::ParticlesSetLayer(int32_t layer) {
    EditSelected(*this, mParticles, "particle system layer", true, [&](RobotParticlesDef& p) { p.mLayer = layer; });
}

int32_t RobotDef::ParticlesGetLayer() const {
    return ReadSelected(mParticles, [](const RobotParticlesDef& p) { return p.mLayer; }, 0);
}

// ---------------------------------------------------------------------------
// Poses

void RobotDef::AddPose() {
    BeginChange("add pose");
    // A pose is one index across all joints, so the insertion runs over every joint and not just
    // the selected one. Each joint inserts after its own selection, so the new poses line up only
    // if the selections agreed beforehand.
    for (RobotJointDef* joint : mJoints) InsertPoseAfterSelected(joint->mPoses, joint->mPosesCurrent);
}

void RobotDef::DelSelectedPose() {
    BeginChange("delete pose");
    for (RobotJointDef* joint : mJoints) {
        const int32_t s = joint->mPosesCurrent;
        // Pose 0 is never deleted, as it carries the joint's own angle. A joint whose selection is
        // out of range is skipped without stopping the others.
        if (s <= 0 || s >= joint->mPoses.mCount) continue;
        joint->mPoses.RemoveAt(s);
        // The selection keeps its index, which now names the following pose, unless the last one
        // went: with 3 poses and s = 2, two are left and the selection becomes 1; with s = 1 it
        // stays 1.
        if (s >= joint->mPoses.mCount) joint->mPosesCurrent = joint->mPoses.mCount - 1;
    }
}

void RobotDef::MoveUpSelectedPose() {
    BeginChange("move up pose");
    for (RobotJointDef* joint : mJoints) {
        const int32_t s = joint->mPosesCurrent;
        // The limit is 2 and not 1 because moving pose 1 up would push pose 0 out of its place.
        // With s = 2 the pose goes to index 1, and further calls leave it there.
        if (s < 2 || s >= joint->mPoses.mCount) continue;
        SwapPoses(joint->mPoses, s, s - 1);
        joint->mPosesCurrent = s - 1;
    }
}

void RobotDef::MoveDownSelectedPose() {
    BeginChange("move down pose");
    for (RobotJointDef* joint : mJoints) {
        const int32_t s = joint->mPosesCurrent;
        if (s < 1 || s + 1 >= joint->mPoses.mCount) continue;
        SwapPoses(joint->mPoses, s, s + 1);
        joint->mPosesCurrent = s + 1;
    }
}

void RobotDef::SelectPose(int32_t index) {
    mRebuildRequested = true;
    // A negative index changes no selection, though the rebuild is already requested. An index
    // past the end of one joint's list leaves that joint's selection alone while the others take
    // it.
    if (index < 0) return;
    for (RobotJointDef* joint : mJoints)
        if (joint->mPoses.mCount > index) joint->mPosesCurrent = index;
}

int32_t RobotDef::GetSelectedPoseIndex() const {
    return ReadSelected(mJoints, [](const RobotJointDef& j) { return j.mPosesCurrent; }, 0);
}

std::string RobotDef::GetPosesListArray() const {
    const RobotJointDef* joint = mJoints.Current();
    if (!joint) return "[]";
    StringArray items(joint->mPoses.mCount > 0 ? joint->mPoses.mCount : 1);
    for (const PoseEntry& pose : joint->mPoses)
        items.Add(pose.mName.GetInString() + " ( " + FloatToString(4, pose.mAngle * kRadiansToDegrees) + " ) ");
    return MakePageListText(items);
}

std::string RobotDef::GetSelectedPoseName() const {
    // The ZRK:: is needed: inside the class the plain name finds this method, which takes no
    // arguments and hides the function that takes a pose list and a selection.
    return ReadSelected(
        mJoints, [](const RobotJointDef& j) { return ZRK::GetSelectedPoseName(j.mPoses, j.mPosesCurrent); },
        std::string());
}

void RobotDef::SetSelectedPoseName(const std::string& name) {
    // Tested before BeginChange so that no undo step is made without a selected joint. The name
    // then goes to the selected pose of every joint, not only of the selected one.
    if (!mJoints.Current()) return;
    BeginChange("pose name");
    for (RobotJointDef* joint : mJoints) ZRK::SetSelectedPoseName(joint->mPoses, joint->mPosesCurrent, name);
}

float RobotDef::GetSelectedPoseAngle() const {
    return ReadSelected(
        mJoints,
        [](const RobotJointDef& j) {
            return j.mPosesCurrent >= 0 && j.mPosesCurrent < j.mPoses.mCount ? j.mPoses[j.mPosesCurrent].mAngle
                                                                             : 0.0f;
        },
        0.0f);
}

void RobotDef::SetSelectedPoseAngle(float angle) {
    RobotJointDef* joint = mJoints.Current();
    if (!joint || joint->mPosesCurrent < 0 || joint->mPosesCurrent >= joint->mPoses.mCount) return;
    BeginChange("pose joint angle");
    PoseEntry& pose = joint->mPoses[joint->mPosesCurrent];
    // Only the selected joint is written: a pose has its name and index in common across the
    // joints, but each joint has its own angle in it.
    pose.mAngle = angle;
    // Keeps the joint's own angle equal to its basic pose, the reverse of what JointSetAngle does.
    // The pose is recognised by its name here, while JointSetAngle writes to index 0.
    if (pose.mName == FastName("basic")) joint->mAngle = angle;
}

// ---------------------------------------------------------------------------
// Animation preview and scripts

void RobotDef::SetPlayingAnim(bool playing) {
    mRebuildRequested = true;
    mAnimPlaying = playing;
    mAnimPhase = 0;
}

void RobotDef::SetAnimFromPoseSelected() {
    // The name is stored and not the index, so the animated range follows the pose when it is
    // moved in the list.
    mAnimFromPose.SetByString(GetSelectedPoseName());
    mRebuildRequested = true;
}

void RobotDef::SetAnimToPoseSelected() {
    mAnimToPose.SetByString(GetSelectedPoseName());
    mRebuildRequested = true;
}

void RobotDef::SetScriptOnBuild(const std::string& encoded) {
    const std::string script = PercentDecode(encoded);
    // The decoded text is compared, so sending the same script again adds no undo step.
    if (script == mBuildScript) return;
    BeginChange("lua script on build");
    mBuildScript = script;
}

void RobotDef::SetScriptOnUpdate(const std::string& encoded) {
    const std::string script = PercentDecode(encoded);
    if (script == mUpdateScript) return;
    // MarkChanged and not BeginChange: a new update script asks for no rebuild, while a new build
    // script does.
    MarkChanged("lua script on update");
    mUpdateScript = script;
}

void RobotDef::SetNotes(const std::string& notes) {
    MarkChanged("robot notes");
    mNotes = notes;
}

// ---------------------------------------------------------------------------
// Undo and redo

bool RobotDef::Undo() {
    UndoSnapshots& snapshots = mUndoSnapshots;
    // The snapshot at t is the state to return to. After two changes the list is S0, S1 with
    // mCurrent = 1. The first undo appends the live state as S2, restores S1 and sets mCurrent to
    // 0; the second restores S0 and sets it to -1, where undo ends.
    const int32_t t = snapshots.mCurrent;
    if (t < 0 || t >= snapshots.mCount) {
        ShowStatus("(NO UNDO)");
        return false;
    }
    if (t == snapshots.mCount - 1) {
        // The live state is kept, so that redo can return to it.
        snapshots.Push(*this);
        // Put back so that the index still names the snapshot to restore and not the live state
        // just appended.
        snapshots.mCurrent = t;
    }
    // CopyFrom must leave the snapshot list itself alone: its source lies in that list, and
    // mCurrent is written there afterwards.
    CopyFrom(*snapshots[t]);
    snapshots.mCurrent = t - 1;
    mRebuildRequested = true;
    mChanged = true;
    ShowStatus("UNDO APPLIED > " + mUndoLabel);
    return true;
}

bool RobotDef::Redo() {
    // Read before CopyFrom, so the message carries the label the live definition had, whatever the
    // snapshot holds.
    const std::string label = mUndoLabel;
    UndoSnapshots& snapshots = mUndoSnapshots;
    const int32_t t = snapshots.mCurrent;
    // The state to restore lies two places past mCurrent, because mCurrent + 1 is the one now
    // shown. With S0, S1, S2 and mCurrent = -1 after two undos, redo restores S1 and sets 0, then
    // restores S2 and sets 1; there 1 >= 3 - 2 ends it.
    if (t >= snapshots.mCount - 2) {
        ShowStatus("(NO REDO)");
        return false;
    }
    CopyFrom(*snapshots[t + 2]);
    snapshots.mCurrent = t + 1;
    mRebuildRequested = true;
    mChanged = true;
    ShowStatus("REDO APPLIED > " + label);
    return true;
}

bool RobotDef::CanUndo() const {
    return mUndoSnapshots.mCurrent >= 0 && mUndoSnapshots.mCurrent < mUndoSnapshots.mCount;
}

// The same limit as in Redo. With an empty list and mCurrent at -1 the test is -1 < -2, so nothing
// can be redone.
bool RobotDef::CanRedo() const { return mUndoSnapshots.mCurrent < mUndoSnapshots.mCount - 2; }

// ---------------------------------------------------------------------------
// Pose preview

void RobotDef::UpdateAnim(uint32_t milliseconds) {
    const float seconds = static_cast<float>(milliseconds) * 0.001f;
    if (mAnimPlaying) {
        mRebuildRequested = true;
        // The phase counts poses, not seconds: at 2 poses per second, 500 milliseconds add 1.0. It
        // is left to grow here; GetAnimatedPoseIndex wraps it to the range.
        mAnimPhase += seconds * mAnimPosesPerSecond;
    }
    if (mTransitionActive) {
        mTransitionElapsed += seconds;
        // The step that ends the transition still requests a rebuild, so the end state is shown:
        // from then on GetAnimatedPoseIndex no longer follows the transition.
        if (mTransitionDuration <= mTransitionElapsed) mTransitionActive = false;
        mRebuildRequested = true;
    }
}

void RobotDef::StartPoseTransition(const FastName& from, const FastName& to) {
    // The selection is not touched. When the transition ends the preview returns to the selected
    // pose, so a caller that wants to stay at the target selects it too, as NextPose and PrevPose
    // do.
    mTransitionFromPose = from;
    mTransitionToPose = to;
    mTransitionElapsed = 0;
    mTransitionActive = true;
    mAnimPlaying = false;
}

void RobotDef::StartPoseTransitionByIndex(int32_t from, int32_t to) {
    if (mJoints.mCount == 0) return;
    const Array<PoseEntry>& poses = mJoints[0]->mPoses;
    const int32_t last = poses.mCount - 1;
    if (last < 0) return;
    // Indexes out of range are clamped and not refused: with 4 poses, -3 becomes 0 and 9 becomes
    // 3.
    from = from < 0 ? 0 : (from > last ? last : from);
    to = to < 0 ? 0 : (to > last ? last : to);
    StartPoseTransition(poses[from].mName, poses[to].mName);
}

void RobotDef::NextPose() {
    if (mJoints.mCount == 0) return;
    const RobotJointDef* first = mJoints[0];
    const int32_t s = first->mPosesCurrent;
    if (first->mPoses.mCount == 0 || s < 0 || s >= first->mPoses.mCount) return;
    const FastName from = first->mPoses[s].mName;
    int32_t next = s + 1;
    // Wraps within the animated range and not the whole list: with the range 1 to 3, pose 3 is
    // followed by pose 1. A selection below the range steps up into it one pose at a time.
    if (next > GetAnimLastPoseIndex()) next = GetAnimFirstPoseIndex();
    for (RobotJointDef* joint : mJoints)
        if (next < joint->mPoses.mCount) joint->mPosesCurrent = next;
    StartPoseTransition(from, first->mPoses[next].mName);
    mRebuildRequested = true;
}

void RobotDef::PrevPose() {
    if (mJoints.mCount == 0) return;
    const RobotJointDef* first = mJoints[0];
    const int32_t s = first->mPosesCurrent;
    if (first->mPoses.mCount == 0 || s < 0 || s >= first->mPoses.mCount) return;
    const FastName from = first->mPoses[s].mName;
    int32_t next = s - 1;
    // With the range 1 to 3, going back from 1 gives 0, below the range, so pose 3 comes next. The
    // test also catches the -1 reached from pose 0.
    if (next < GetAnimFirstPoseIndex()) next = GetAnimLastPoseIndex();
    for (RobotJointDef* joint : mJoints)
        if (next < joint->mPoses.mCount) joint->mPosesCurrent = next;
    StartPoseTransition(from, first->mPoses[next].mName);
    mRebuildRequested = true;
}

// A fractional result lies between two poses. A transition takes precedence over playing, and with
// neither the selected pose's index is returned.
float RobotDef::GetAnimatedPoseIndex() const {
    if (mJoints.mCount == 0) return 0;
    const RobotJointDef* first = mJoints[0];
    const Array<PoseEntry>& poses = first->mPoses;
    const int32_t last = poses.mCount - 1;
    if (mTransitionActive) {
        if (last < 0) return 0;
        // t runs from 0 towards 1, since UpdateAnim ends the transition once the elapsed time
        // reaches the duration. From pose 1 to 3, after a quarter of the time, the result is 1 +
        // 0.25 * 2 = 1.5; from 3 to 1 it is 2.5.
        const float t = mTransitionElapsed / mTransitionDuration;
        const int32_t b = PoseIndexOr(poses, mTransitionFromPose, 0);
        const int32_t c = PoseIndexOr(poses, mTransitionToPose, last);
        return static_cast<float>(b) + t * static_cast<float>(c - b);
    }
    if (mAnimPlaying) {
        if (last < 0) return 0;
        const int32_t b = GetAnimFirstPoseIndex();
        const int32_t c = GetAnimLastPoseIndex();
        // f counts the whole steps done in the current round and e is the part done of the present
        // step. The divisor is at least 1, as c is never below b. With b = 1, c = 3 and a phase of
        // 4.25, f is 1 and e is 0.25, giving 2.25.
        const float f = static_cast<float>(static_cast<int32_t>(std::fmod(mAnimPhase, static_cast<float>(c - b + 1))));
        const float e = std::fmod(mAnimPhase, 1.0f);
        // The last step runs the marker back from the last pose to the first.
        if (static_cast<float>(b) + f + 1.0f <= static_cast<float>(c)) return static_cast<float>(b) + f + e;
        // With b = 1, c = 3 and a phase of 5.5, f is 2 and e is 0.5, so the result is 3 - 0.5 * 2
        // = 2. The way back takes the time of one step however long the range is; a range of one
        // pose has f = 0 and stands still.
        return static_cast<float>(b) + f - e * f;
    }
    return static_cast<float>(first->mPosesCurrent);
}

std::string RobotDef::GetPoseName(int32_t index) const {
    if (mJoints.mCount == 0) return "";
    return GetPoseNameAt(mJoints[0]->mPoses, index);
}

int32_t RobotDef::GetAnimFirstPoseIndex() const {
    if (mJoints.mCount == 0 || mJoints[0]->mPoses.mCount == 0) return 0;
    const Array<PoseEntry>& poses = mJoints[0]->mPoses;
    const int32_t b = PoseIndexOr(poses, mAnimFromPose, 0);
    const int32_t c = PoseIndexOr(poses, mAnimToPose, poses.mCount - 1);
    // The two chosen poses may stand in either order: with the from pose at 3 and the to pose at
    // 1, this gives 1 and GetAnimLastPoseIndex gives 3. If neither name is found, the range is the
    // whole list.
    return b < c ? b : c;
}

int32_t RobotDef::GetAnimLastPoseIndex() const {
    if (mJoints.mCount == 0 || mJoints[0]->mPoses.mCount == 0) return 0;
    const Array<PoseEntry>& poses = mJoints[0]->mPoses;
    const int32_t b = PoseIndexOr(poses, mAnimFromPose, 0);
    const int32_t c = PoseIndexOr(poses, mAnimToPose, poses.mCount - 1);
    return b > c ? b : c;
}

// ---------------------------------------------------------------------------
// Status message

void RobotDef::ShowStatus(const std::string& text) {
    // An empty text is ignored, so it does not remove a message that is still showing.
    if (text.empty()) return;
    mStatusElapsed = 0;
    mStatusDuration = kStatusDuration;
    mStatusText = text;
}

std::string RobotDef::GetStatusText() const { return mStatusElapsed < mStatusDuration ? mStatusText : ""; }

// ---------------------------------------------------------------------------

std::string MakePageListText(const StringArray& items) {
    std::string text = "[";
    // The items a and b give ['a','b'], and no items give [].
    for (int32_t i = 0; i < items.mCount; ++i) {
        if (i > 0) text += ",";
        text += "'" + UrlEncode(items[i]) + "'";
    }
    return text + "]";
}

// For a width of 800 and a height of 600 the values are 30, 555, 770 and 590. Both vertical values
// hang on the height, so a taller view moves the strip down without making it higher.
RectF GetPoseTimelineRect(float width, float height) { return RectF(30, height - 45, width - 30, height - 10); }

}  // namespace ZRK
