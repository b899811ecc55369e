// An editable robot definition: the blueprint robots are built from (objects
// that become toys, joints between them with their named poses, particle
// systems fastened to objects, the build and update scripts and notes), with
// the state of its editor around it (selections, clipboards, pose preview,
// status message, undo snapshots and previous versions).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/fast_name.h"
#include "foundation/vector.h"
#include "scene/pose_entry.h"

namespace ZRK {

class RobotDef;

// One object of a definition; a built robot makes one toy of it.
class RobotObjectDef {
public:
    FastName mName;                       // the toy's name; joints and particle systems refer to it
    std::string mTexture;                 // picture name in the texture library
    int32_t mCropX = 0;                   // crop rectangle in picture pixels; width or
    int32_t mCropY = 0;                   // height 0 or less means no crop rectangle
    int32_t mCropWidth = 0;
    int32_t mCropHeight = 0;
    bool mCircleShape = false;            // a circular outline instead of the picture's
    bool mMaster = false;                 // keeps its own position when a robot is built
    VectorF mPosition = VectorF(0, 0);    // relative to the build position, world units
    float mOrientation = 0;               // radians

    // The texture name alone without a crop rectangle, otherwise
    // name + ":" + x + "," + y + "," + width + "," + height.
    std::string GetTextureSpec() const;
    // Takes every member of the source; nothing for a null source.
    void CopyFrom(const RobotObjectDef* source);
};

// One joint of a definition, between two objects named by their names.
class RobotJointDef {
public:
    FastName mName;
    FastName mObjectA;
    VectorF mPositionA = VectorF(0, 0);   // anchor on object A
    bool mAByPicture = true;              // the A anchor is in picture pixels
    FastName mObjectB;
    VectorF mPositionB = VectorF(0, 0);   // anchor on object B, or the world point without B
    bool mBByPicture = true;
    float mAngle = 0;                     // angle of the basic pose (pose 0), radians
    bool mWorldJoint = false;             // pins object A to the world
    bool mGearJoint = false;              // couples the rotations instead of pinning
    Array<PoseEntry> mPoses;              // named angles of object B relative to object A
    int32_t mPosesCurrent = -1;           // the selected pose

    RobotJointDef() : mPoses(1) {}
    RobotJointDef(const RobotJointDef&) = delete;
    RobotJointDef& operator=(const RobotJointDef&) = delete;

    // Takes every member of the source, the pose list replaced by a copy of
    // the source's with its selected index; nothing for a null source.
    void CopyFrom(const RobotJointDef* source);
};

// One particle system of a definition, fastened to an object.
class RobotParticlesDef {
public:
    FastName mName;
    FastName mLinkObject;                    // the object whose toy carries the system
    VectorF mLinkPosition = VectorF(0, 0);   // position on that toy
    bool mLinkByPicture = false;             // stored and saved; building does not use it
    float mLinkOrientation = 0;              // radians
    int32_t mLayer = 0;                      // depth layer

    // Takes every member of the source; nothing for a null source.
    void CopyFrom(const RobotParticlesDef* source);
};

// Full copies of earlier states of a definition; the current index marks the
// snapshot that the next undo restores (-1: none).
class UndoSnapshots : public PtrArray<RobotDef> {
public:
    UndoSnapshots() : PtrArray<RobotDef>(32) {}
    // Deletes the snapshots above the current one, then appends a copy of the
    // live definition there and makes it current.
    void Push(const RobotDef& live);
};

class RobotDef {
public:
    FastName mName;                             // the file name is derived from it
    std::string mNotes;
    PtrArray<RobotObjectDef> mObjects;          // the current index is the selected object
    RobotObjectDef mObjectClipboard;
    PtrArray<RobotJointDef> mJoints;            // the current index is the selected joint
    RobotJointDef mJointClipboard;
    PtrArray<RobotParticlesDef> mParticles;     // the current index is the selected system
    std::string mBuildScript;                   // body of Build(robot,mobj)
    std::string mUpdateScript;                  // body of Update(robot,mobj)
    bool mRebuildRequested = true;              // the robot editor rebuilds its preview robot
    bool mAnimPlaying = false;                  // the pose animation preview runs
    FastName mAnimFromPose;                     // first and last pose of the animated range
    FastName mAnimToPose;
    float mAnimPosesPerSecond = 4.0f;
    bool mAnimSmooth = true;                    // interpolate between poses while animating
    float mAnimPhase = 0;                       // position in the animated range, in poses
    bool mTransitionActive = false;             // a timed move between two poses runs
    FastName mTransitionFromPose;
    FastName mTransitionToPose;
    float mTransitionDuration = 0.333f;         // seconds
    float mTransitionElapsed = 0;               // seconds
    bool mChanged = false;                      // unsaved changes exist
    bool mUndoPushedInBurst = false;            // while set, changes record no further snapshot
    uint32_t mStatusElapsed = 0;                // milliseconds the status has been shown
    uint32_t mStatusDuration = 0;               // milliseconds; 2000 once a message is shown
    std::string mStatusText;
    std::string mUndoLabel;                     // the change the current state belongs to
    StringArray mPreviousVersions;              // file names of saved backups
    int32_t mSelectedPreviousVersion = 0;
    UndoSnapshots mUndoSnapshots;

    RobotDef();
    ~RobotDef();
    RobotDef(const RobotDef&) = delete;
    RobotDef& operator=(const RobotDef&) = delete;

    // Deletes the undo snapshots, zeroes the name, empties the three lists and
    // the scripts and notes; requests a rebuild and clears changed. Clipboards,
    // animation settings, status and previous versions stay.
    void Clear();
    // Deep copy of the undo label, name, scripts, notes and the three lists;
    // each list keeps the other's selection when valid in the copy, else 0
    // (-1 when empty). Copying a definition onto itself does nothing.
    void CopyFrom(const RobotDef& other);

    // The name percent-encoded, without extension ("Big Spider" -> "Big%20Spider").
    std::string GetFileName() const;
    // The name as text, up to the first zero byte.
    std::string GetName() const { return mName.GetInString(); }
    // Records the change "robot name", then sets the name (at most 16 characters).
    void SetName(const std::string& name);

    // The first object, joint or joint index with the name (all 16 bytes
    // compared); null or -1 when none.
    RobotObjectDef* FindObject(const FastName& name) const;
    RobotJointDef* FindJoint(const FastName& name) const;
    int32_t FindJointIndex(const std::string& name) const;
    // True when a joint that is neither a world nor a gear joint names the
    // object at the index as object A or B; false outside the list.
    bool IsObjectJointed(int32_t objectIndex) const;

    // Clipboard.
    // Copies the selected object into the object clipboard.
    void CopySelectedObject();
    // Inserts a copy of the clipboard after the selected object under a name
    // no object has (NextFreeName of the clipboard's name, at most 999 tries).
    void PasteObject();
    // Copies the selected joint with its poses into the joint clipboard.
    void CopySelectedJoint();
    // Inserts a copy of the clipboard after the selected joint under a unique name.
    void PasteJoint();
    // Present in the scripting interface; they do nothing.
    void CopySelectedPose() {}
    void PastePose() {}

    // Recording a change.
    // Requests a rebuild, then MarkChanged.
    void BeginChange(const std::string& label);
    // Pushes an undo snapshot (unless one was pushed in this burst) and sets changed.
    void MarkChanged(const std::string& label);
    // Undo label = label, then a snapshot of the state before the change.
    void PushUndo(const std::string& label);
    // Pushes one snapshot for a whole burst of changes (a mouse drag).
    void PushUndoOnce(const std::string& label);

    // Records "add object", inserts a default object after the selected one
    // (at the end when none is selected) and selects it.
    void AddObject();
    // Records "add joint", inserts a default joint after the selected one (at
    // the end when none) and selects it; it gets the pose list of the other
    // joints (a lone joint gets "basic").
    void AddJoint();
    // Records "joint name" and gives the selected joint the name, or, when
    // another joint has it, the first NextFreeName of it that no joint has
    // (at most 999 further candidates).
    void JointSetUniqueName(const std::string& name);

    // The angle the preview shows for the first joint of that name: during a
    // transition the short way between its two poses, while the animation
    // plays the animated pose, else the selected pose's angle; 0 when the
    // definition has no such joint.
    float GetAnimatedJointAngle(const FastName& jointName) const;

private:
    // Inserts a new default record after the list's selection (at the end
    // without one) and selects it.
    template <typename T>
    static T* InsertAfterSelected(PtrArray<T>& list);
};

// The next candidate of a name: "" -> "1", "leg" -> "leg1", "leg1" -> "leg2",
// "a09" -> "a10", "x99" -> "x100"; a digit run of any length is counted on.
std::string NextFreeName(const std::string& text);

// Pose-list operations on one joint's poses and selected index.
// Puts "basic" (angle 0) at the front when the list is empty or pose 0 has
// another name, and then selects it.
void EnsureBasicPose(Array<PoseEntry>& poses, int32_t& selected);
// Inserts a copy of the selected pose after it, named NextFreeName of its
// name, and selects it; without a selection an unnamed pose of angle 0 goes
// to the front.
void InsertPoseAfterSelected(Array<PoseEntry>& poses, int32_t& selected);
// The selected pose's name; "" when the selection is invalid.
std::string GetSelectedPoseName(const Array<PoseEntry>& poses, int32_t selected);
// Renames the selected pose; pose 0 keeps its name.
void SetSelectedPoseName(Array<PoseEntry>& poses, int32_t selected, const std::string& name);
// The angle of the first pose with the name; 0 when none.
float GetPoseAngleByName(const Array<PoseEntry>& poses, const FastName& name);
// The name of the pose at the index; "" outside the list.
std::string GetPoseNameAt(const Array<PoseEntry>& poses, int32_t index);

}  // namespace ZRK
