/*
 * Keeps the editable description of a robot as lists of object, joint and particle records that
 * refer to each other by name, and handles its edits, undo snapshots, clipboard and pose angles.
 * An edit calls BeginChange or MarkChanged before it touches a field, because the snapshot taken
 * there must hold the state before the edit. New records go in through InsertAfterSelected, which
 * selects them, and the paste and naming steps then work on the selected record.
 * GetAnimatedJointAngle turns the pose lists and the preview state into the angle that the
 * placement walk of the robot builder uses for a joint.
 */
#include "robots/robot_def.h"

#include <cmath>

#include "foundation/text.h"

namespace ZRK {

namespace {

// Bounds the name searches in PasteObject and JointSetUniqueName; after this many tries the last
// candidate is taken as it is.
const int32_t kMaxNameCandidates = 999;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Deletes the list's records and makes deep copies of the other's; the
// selection stays the other's when valid, else 0 (-1 for an empty list).
template <typename T>
void CopyList(PtrArray<T>& list, const PtrArray<T>& other) {
    list.Clear();
    for (T* source : other) {
        T* copy = list.AddNew();
        if (copy) copy->CopyFrom(source);
    }
    // The other list's index is checked against this list's count, since a record that could not
    // be allocated is left out and makes this list shorter.
    if (other.mCurrent >= 0 && other.mCurrent < list.mCount)
        list.mCurrent = other.mCurrent;
    else
        list.mCurrent = list.mCount > 0 ? 0 : -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Records

std::string RobotObjectDef::GetTextureSpec() const {
    // Without a crop of positive size the spec is the bare texture name. With crop 8, 16, 32, 64
    // the name "a.png" becomes "a.png:8,16,32,64".
    if (mCropWidth <= 0 || mCropHeight <= 0) return mTexture;
    return mTexture + ":" + IntToString(mCropX) + "," + IntToString(mCropY) + "," + IntToString(mCropWidth) + "," +
           IntToString(mCropHeight);
}

// Copies field by field, so a field added to the record must be added here too, or the clipboard
// and the undo snapshots lose it. A null source leaves the record unchanged.
void RobotObjectDef::CopyFrom(const RobotObjectDef* source) {
    if (!source || source == this) return;
    mName = source->mName;
    mTexture = source->mTexture;
    mCropX = source->mCropX;
    mCropY = source->mCropY;
    mCropWidth = source->mCropWidth;
    mCropHeight = source->mCropHeight;
    mCircleShape = source->mCircleShape;
    mMaster = source->mMaster;
    mPosition = source->mPosition;
    mOrientation = source->mOrientation;
}

void RobotJointDef::CopyFrom(const RobotJointDef* source) {
    if (!source || source == this) return;
    mName = source->mName;
    mObjectA = source->mObjectA;
    mPositionA = source->mPositionA;
    mAByPicture = source->mAByPicture;
    mObjectB = source->mObjectB;
    mPositionB = source->mPositionB;
    mBByPicture = source->mBByPicture;
    mAngle = source->mAngle;
    mWorldJoint = source->mWorldJoint;
    mGearJoint = source->mGearJoint;
    mPoses.Assign(source->mPoses);
    mPosesCurrent = source->mPosesCurrent;
}

void RobotParticlesDef::CopyFrom(const RobotParticlesDef* source) {
    if (!source || source == this) return;
    mName = source->mName;
    mLinkObject = source->mLinkObject;
    mLinkPosition = source->mLinkPosition;
    mLinkByPicture = source->mLinkByPicture;
    mLinkOrientation = source->mLinkOrientation;
    mLayer = source->mLayer;
}

// Starts a new branch of the history: snapshots after the current one are dropped before the new
// one is appended. With 5 snapshots and current 2, indices 4 and 3 go and the new one lands at 3.
// Removal runs from the end so that the indices still to be visited do not shift.
void UndoSnapshots::Push(const RobotDef& live) {
    for (int32_t i = mCount - 1; i > mCurrent; --i) RemoveAt(i);
    RobotDef* snapshot = new (std::nothrow) RobotDef();
    if (!snapshot) return;
    if (!InsertAt(mCount, snapshot)) {
        delete snapshot;
        return;
    }
    mCurrent = mCount - 1;
    snapshot->CopyFrom(live);
}

// ---------------------------------------------------------------------------
// Definition

RobotDef::RobotDef() : mObjects(32), mJoints(32), mParticles(32), mPreviousVersions(1) {}

RobotDef::~RobotDef() {
    mUndoSnapshots.Clear();
    mPreviousVersions.Free();
}

// Empties the definition and its undo history, but leaves both clipboards alone, so a copied
// object or joint can still be pasted afterwards.
void RobotDef::Clear() {
    mUndoSnapshots.Clear();
    mName.SetNull();
    mObjects.Clear();
    mJoints.Clear();
    mParticles.Clear();
    mBuildScript.clear();
    mUpdateScript.clear();
    mNotes.clear();
    mRebuildRequested = true;
    mChanged = false;
}

// Copies the content and the undo label only. The snapshots, clipboards and change flags stay this
// definition's own, which also keeps a snapshot from containing further snapshots.
void RobotDef::CopyFrom(const RobotDef& other) {
    // Each list deletes its own records first: a copy onto itself would lose them.
    if (&other == this) return;
    mUndoLabel = other.mUndoLabel;
    mName = other.mName;
    mBuildScript = other.mBuildScript;
    mUpdateScript = other.mUpdateScript;
    mNotes = other.mNotes;
    CopyList(mObjects, other.mObjects);
    CopyList(mJoints, other.mJoints);
    CopyList(mParticles, other.mParticles);
}

std::string RobotDef::GetFileName() const { return UrlEncode(GetName()); }

// Marks the change first so that the snapshot keeps the old name. Unlike the edits that go through
// BeginChange, a rename requests no rebuild.
void RobotDef::SetName(const std::string& name) {
    MarkChanged("robot name");
    mName.SetByString(name);
}

// Names are the only link between records; when two objects share one, the first in the list wins.
RobotObjectDef* RobotDef::FindObject(const FastName& name) const {
    for (RobotObjectDef* object : mObjects)
        if (object->mName == name) return object;
    return nullptr;
}

RobotJointDef* RobotDef::FindJoint(const FastName& name) const {
    for (RobotJointDef* joint : mJoints)
        if (joint->mName == name) return joint;
    return nullptr;
}

int32_t RobotDef::FindJointIndex(const std::string& name) const {
    const FastName wanted(name);
    for (int32_t i = 0; i < mJoints.mCount; ++i)
        if (mJoints[i]->mName == wanted) return i;
    return -1;
}

// BuildRobotFromDef writes the placed position back only to objects for which this is true. An
// object held by nothing but world or gear joints therefore keeps its stored position.
bool RobotDef::IsObjectJointed(int32_t objectIndex) const {
    if (objectIndex < 0 || objectIndex >= mObjects.mCount) return false;
    const FastName& name = mObjects[objectIndex]->mName;
    for (const RobotJointDef* joint : mJoints) {
        if (joint->mWorldJoint || joint->mGearJoint) continue;
        if (joint->mObjectA == name || joint->mObjectB == name) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Clipboard

void RobotDef::CopySelectedObject() {
    if (RobotObjectDef* selected = mObjects.Current()) mObjectClipboard.CopyFrom(selected);
}

// NextFreeName runs before the first check, so the pasted object gets a new name even when the
// clipboard's own name is free: "wheel1" gives "wheel2", or "wheel3" if "wheel2" is taken.
void RobotDef::PasteObject() {
    AddObject();
    RobotObjectDef* object = mObjects.Current();
    if (!object) return;
    std::string candidate = mObjectClipboard.mName.GetInString();
    for (int32_t tries = 0; tries < kMaxNameCandidates; ++tries) {
        candidate = NextFreeName(candidate);
        if (!FindObject(FastName(candidate))) break;
    }
    object->CopyFrom(&mObjectClipboard);
    // Must follow CopyFrom, which has just overwritten the name with the clipboard's.
    object->mName.SetByString(candidate);
}

void RobotDef::CopySelectedJoint() {
    if (RobotJointDef* selected = mJoints.Current()) mJointClipboard.CopyFrom(selected);
}

void RobotDef::PasteJoint() {
    AddJoint();
    RobotJointDef* joint = mJoints.Current();
    if (!joint) return;
    joint->CopyFrom(&mJointClipboard);
    JointSetUniqueName(mJointClipboard.mName.GetInString());
}

// ---------------------------------------------------------------------------
// Recording a change

void RobotDef::BeginChange(const std::string& label) {
    mRebuildRequested = true;
    MarkChanged(label);
}

// Once PushUndoOnce has set the burst flag, further changes take no snapshot, so a whole burst is
// undone as one step. The changed flag is set either way.
void RobotDef::MarkChanged(const std::string& label) {
    if (!mUndoPushedInBurst) PushUndo(label);
    mChanged = true;
}

void RobotDef::PushUndo(const std::string& label) {
    // Set before the push, because CopyFrom carries the label into the snapshot; each snapshot is
    // thus labelled with the edit that came right after it.
    mUndoLabel = label;
    mUndoSnapshots.Push(*this);
}

void RobotDef::PushUndoOnce(const std::string& label) {
    if (mUndoPushedInBurst) return;
    PushUndo(label);
    mUndoPushedInBurst = true;
}

// Puts a default record behind the selected one, or at the end without a selection, and selects
// it: with index 2 selected, the new record gets index 3. If allocation or insertion fails, null
// is returned and the selection is unchanged.
template <typename T>
T* RobotDef::InsertAfterSelected(PtrArray<T>& list) {
    T* record = new (std::nothrow) T();
    if (!record) return nullptr;
    const int32_t index = list.Current() ? list.mCurrent + 1 : list.mCount;
    if (!list.InsertAt(index, record)) {
        delete record;
        return nullptr;
    }
    list.mCurrent = index;
    return record;
}

void RobotDef::AddObject() {
    BeginChange("add object");
    InsertAfterSelected(mObjects);
}

void RobotDef::AddJoint() {
    BeginChange("add joint");
    RobotJointDef* joint = InsertAfterSelected(mJoints);
    if (!joint) return;
    // The new joint is the only one, so there is no other pose list to take over and it starts
    // with the basic pose.
    if (mJoints.mCount == 1) {
        EnsureBasicPose(joint->mPoses, joint->mPosesCurrent);
        return;
    }
    // The pose lists of all joints stay alike.
    const RobotJointDef* model = mJoints[0] != joint ? mJoints[0] : mJoints[1];
    joint->mPoses.Assign(model->mPoses);
    joint->mPosesCurrent = model->mPosesCurrent;
}

void RobotDef::AddParticles() {
    BeginChange("add particle system");
    InsertAfterSelected(mParticles);
}

void RobotDef::JointSetUniqueName(const std::string& name) {
    RobotJointDef* joint = mJoints.Current();
    if (!joint) return;
    BeginChange("joint name");
    // The joint's own name is cleared first so that the search does not count it as a duplicate;
    // giving a joint the name it already has leaves that name as it was.
    joint->mName.SetNull();
    std::string candidate = name;
    for (int32_t tries = 0; tries < kMaxNameCandidates && FindJoint(FastName(candidate)); ++tries)
        candidate = NextFreeName(candidate);
    joint->mName.SetByString(candidate);
}

// ---------------------------------------------------------------------------
// Pose preview

float RobotDef::GetAnimatedJointAngle(const FastName& jointName) const {
    const RobotJointDef* joint = FindJoint(jointName);
    if (!joint) return 0;
    const Array<PoseEntry>& poses = joint->mPoses;
    const int32_t n = poses.mCount;
    if (mTransitionActive) {
        if (n == 0) return 0;
        const float t = mTransitionElapsed / mTransitionDuration;
        const int32_t from = FindPoseIndex(poses, mTransitionFromPose);
        const int32_t to = FindPoseIndex(poses, mTransitionToPose);
        const float a = poses[from >= 0 ? from : 0].mAngle;
        const float b = poses[to >= 0 ? to : n - 1].mAngle;
        // The difference is wrapped by full turns into the range starting at -pi, so the joint
        // turns the short way: from 3.0 to -3.0 it moves about +0.28, not -6.0.
        return a + t * WrapToRange(b - a, -kPi, kTwoPi);
    }
    if (mAnimPlaying) {
        if (n == 0) return 0;
        int32_t b = FindPoseIndex(poses, mAnimFromPose);
        int32_t c = FindPoseIndex(poses, mAnimToPose);
        // A pose name this joint lacks falls back to the first or last pose, and the two ends are
        // then put in ascending order for the modulo below.
        if (b < 0) b = 0;
        if (c < 0) c = n - 1;
        if (c < b) {
            const int32_t swap = b;
            b = c;
            c = swap;
        }
        // The phase counts poses and repeats over the range, both ends included. With b = 1, c = 3
        // and phase 4.25, fmod gives 1.25 and k is 2; smooth play then goes a quarter of the way
        // on to pose 3. From pose c it blends back to pose b.
        const int32_t k = b + static_cast<int32_t>(std::fmod(mAnimPhase, static_cast<float>(c - b + 1)));
        const float angle = poses[k].mAngle;
        if (!mAnimSmooth) return angle;
        const int32_t next = k + 1 > c ? b : k + 1;
        return angle + std::fmod(mAnimPhase, 1.0f) * WrapToRange(poses[next].mAngle - angle, -kPi, kTwoPi);
    }
    if (joint->mPosesCurrent < 0 || joint->mPosesCurrent >= n) return 0;
    return poses[joint->mPosesCurrent].mAngle;
}

// ---------------------------------------------------------------------------
// Names and pose lists

std::string NextFreeName(const std::string& text) {
    if (text.empty()) return "1";
    size_t digitsStart = text.size();
    while (digitsStart > 0 && IsDigit(text[digitsStart - 1])) --digitsStart;
    if (digitsStart == text.size()) return text + "1";
    // The value plus one, written without leading zeros; counted on as text
    // so that a run of any length cannot overflow.
    size_t first = digitsStart;
    while (first + 1 < text.size() && text[first] == '0') ++first;
    std::string digits = text.substr(first);
    int32_t i = static_cast<int32_t>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    // The loop above turned trailing nines into zeros. If it ran off the front, all digits were
    // nines and a leading 1 is added ("99" to "100"); otherwise the digit it stopped at takes the
    // carry ("199" to "200").
    if (i < 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[static_cast<size_t>(i)];
    return text.substr(0, digitsStart) + digits;
}

// Looks only at index 0, the place reserved for this pose. The selection moves to 0 only when the
// pose is inserted.
void EnsureBasicPose(Array<PoseEntry>& poses, int32_t& selected) {
    const FastName basic("basic");
    if (poses.mCount > 0 && poses[0].mName == basic) return;
    PoseEntry entry;
    entry.mName = basic;
    entry.mAngle = 0;
    if (poses.InsertAt(0, entry)) selected = 0;
}

void InsertPoseAfterSelected(Array<PoseEntry>& poses, int32_t& selected) {
    PoseEntry entry;
    // Without a valid selection there is no pose to derive from, so an entry with angle 0 and no
    // name set goes to the front.
    if (selected < 0 || selected >= poses.mCount) {
        entry.mAngle = 0;
        if (poses.InsertAt(0, entry)) selected = 0;
        return;
    }
    // The new pose starts as a copy of the selected angle under the next name: after "basic" comes
    // "basic1" with the same angle.
    entry.mAngle = poses[selected].mAngle;
    entry.mName.SetByString(NextFreeName(poses[selected].mName.GetInString()));
    if (poses.InsertAt(selected + 1, entry)) ++selected;
}

std::string GetSelectedPoseName(const Array<PoseEntry>& poses, int32_t selected) {
    return GetPoseNameAt(poses, selected);
}

void SetSelectedPoseName(Array<PoseEntry>& poses, int32_t selected, const std::string& name) {
    // Index 0 is refused as well, because EnsureBasicPose expects the basic pose there under its
    // own name.
    if (selected <= 0 || selected >= poses.mCount) return;
    poses[selected].mName.SetByString(name);
}

// A missing pose gives 0, which callers cannot tell from a pose whose angle is 0.
float GetPoseAngleByName(const Array<PoseEntry>& poses, const FastName& name) {
    const int32_t index = FindPoseIndex(poses, name);
    return index >= 0 ? poses[index].mAngle : 0;
}

std::string GetPoseNameAt(const Array<PoseEntry>& poses, int32_t index) {
    if (index < 0 || index >= poses.mCount) return "";
    return poses[index].mName.GetInString();
}

}  // namespace ZRK
