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
#include "foundation/rect.h"
#include "foundation/vector.h"
#include "scene/pose_entry.h"

namespace ZRK {

class ByteStream;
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
    // The object record of a robot file (version 2).
    void Write(ByteStream& stream) const;
    // Reads an object record; a version 1 record has no circle shape, and a
    // picture name outside the texture tree is refused (left empty).
    void Read(ByteStream& stream);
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
    // The joint record of a robot file (version 2, with its pose list).
    void Write(ByteStream& stream) const;
    // Reads a joint record; a version 1 record has no pose list, a later one
    // gets "basic" as pose 0 with the joint's angle.
    void Read(ByteStream& stream);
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
    // The particle-system record of a robot file (version 2).
    void Write(ByteStream& stream) const;
    // Reads a particle-system record; a version 1 record has no layer.
    void Read(ByteStream& stream);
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

    // Editing. Each setter changes the selected element of its list and does
    // nothing without one; otherwise it records its change (an undo snapshot
    // of the state before it, changed set, and for changes that reach the
    // built robot a rebuild request) and then writes. Getters give 0, false or
    // "" without a selection. The list operations record their change in
    // every case, also when nothing is selected.

    // Objects.
    // Requests a rebuild; selects the object at the index when it exists.
    void SelectObject(int32_t index);
    int32_t GetObjectSelectedIndex() const { return mObjects.mCurrent; }
    int32_t GetObjectsCount() const { return mObjects.mCount; }
    // The object names joined by ", ".
    std::string GetObjectsList() const;
    // The object names as a page list text ("['a','b']", each percent-encoded).
    std::string GetObjectsListArray() const;
    // Records "delete object" and deletes the selected object.
    void DeleteSelectedObject();
    // Records "object order" and swaps the selected object with the one before
    // it (up) or after it; the selection follows it; at either end nothing moves.
    void ShiftSelectedObject(bool up);
    void ObjectSetName(const std::string& name);
    std::string ObjectGetName() const;
    // The texture library's selected picture; nothing when there is none.
    void ObjectSetTextureFromLib();
    // The selected object's texture spec (name with its crop rectangle).
    std::string ObjectGetTexture() const;
    void ObjectSetTextureCrop(int32_t x, int32_t y, int32_t width, int32_t height);
    // mP1 = (x, y), mP2 = (width, height) of the selected object's crop rectangle.
    RectI ObjectGetTextureCrop() const;
    void ObjectSetTextureCropX(int32_t x);
    void ObjectSetTextureCropY(int32_t y);
    void ObjectSetTextureCropXX(int32_t width);
    void ObjectSetTextureCropYY(int32_t height);
    void ObjectSetCircleShape(bool circle);
    bool ObjectGetCircleShape() const;
    void ObjectSetMaster(bool master);
    bool ObjectGetMaster() const;
    // Position relative to the build position, world units.
    void ObjectSetPosX(float x);
    float ObjectGetPosX() const;
    void ObjectSetPosY(float y);
    float ObjectGetPosY() const;
    // Radians.
    void ObjectSetOrientation(float orientation);
    float ObjectGetOrientation() const;

    // Joints.
    // Requests a rebuild; selects the joint at the index when it exists.
    void SelectJoint(int32_t index);
    int32_t GetJointSelectedIndex() const { return mJoints.mCurrent; }
    int32_t GetJointsCount() const { return mJoints.mCount; }
    // The joint names joined by ", ".
    std::string GetJointsList() const;
    // The joint names as a page list text.
    std::string GetJointsListArray() const;
    // Records "delete joint" and deletes the selected joint.
    void DeleteSelectedJoint();
    // Records "joints order" and swaps the selected joint with its neighbour.
    void ShiftSelectedJoint(bool up);
    void JointSetName(const std::string& name);
    std::string JointGetName() const;
    void JointSetObjAName(const std::string& name);
    std::string JointGetObjAName() const;
    // Object A becomes the selected object's name; needs a selected joint and object.
    void JointSetObjANameBySel();
    // Anchor on object A, in picture pixels or world units (see the relation).
    void JointSetObjAPosX(float x);
    float JointGetObjAPosX() const;
    void JointSetObjAPosY(float y);
    float JointGetObjAPosY() const;
    // True: the A anchor is given in picture pixels.
    void JointSetObjAByPic(bool byPicture);
    bool JointGetObjAByPic() const;
    void JointSetObjBName(const std::string& name);
    std::string JointGetObjBName() const;
    void JointSetObjBNameBySel();
    void JointSetObjBPosX(float x);
    float JointGetObjBPosX() const;
    void JointSetObjBPosY(float y);
    float JointGetObjBPosY() const;
    void JointSetObjBByPic(bool byPicture);
    bool JointGetObjBByPic() const;
    // The basic angle (radians); pose 0 ("basic", made when the joint has no
    // poses) takes it too.
    void JointSetAngle(float angle);
    float JointGetAngle() const;
    // Sets the world flag and clears the gear flag.
    void JointSetWorldJoint(bool world);
    bool JointGetWorldJoint() const;
    // Sets the gear flag and clears the world flag.
    void JointSetGearJoint(bool gear);
    bool JointGetGearJoint() const;

    // Particle systems.
    // Selects the system at the index when it exists (no rebuild request).
    void SelectParticles(int32_t index);
    int32_t GetParticlesSelectedIndex() const { return mParticles.mCurrent; }
    int32_t GetParticlesCount() const { return mParticles.mCount; }
    // The particle-system names joined by ", ".
    std::string GetParticlesList() const;
    // The particle-system names as a page list text.
    std::string GetParticlesListArray() const;
    // Records "add particle system" and inserts a default system after the
    // selected one (at the end without one) and selects it.
    void AddParticles();
    // Records "delete particle system" and deletes the selected system.
    void DeleteSelectedParticles();
    void ParticlesSetName(const std::string& name);
    std::string ParticlesGetName() const;
    void ParticlesSetLinkObjName(const std::string& name);
    std::string ParticlesGetLinkObjName() const;
    void ParticlesSetLinkObjPosX(float x);
    float ParticlesGetLinkObjPosX() const;
    void ParticlesSetLinkObjPosY(float y);
    float ParticlesGetLinkObjPosY() const;
    void ParticlesSetLinkObjByPic(bool byPicture);
    bool ParticlesGetLinkObjByPic() const;
    // Radians.
    void ParticlesSetLinkObjOrientation(float orientation);
    float ParticlesGetLinkObjOrientation() const;
    void ParticlesSetLayer(int32_t layer);
    int32_t ParticlesGetLayer() const;

    // Poses: every operation acts on all joints, so their pose lists stay alike.
    // Records "add pose": each joint inserts a copy of its selected pose after
    // it under the next free name and selects it.
    void AddPose();
    // Records "delete pose": each joint deletes its selected pose unless that
    // is "basic"; the selection stays, or moves to the new last pose.
    void DelSelectedPose();
    // Records "move up pose": each joint whose selected pose is 2 or later
    // swaps it with the one before (never above "basic").
    void MoveUpSelectedPose();
    // Records "move down pose": each joint whose selected pose is 1 or later
    // and not the last swaps it with the one after.
    void MoveDownSelectedPose();
    // Requests a rebuild; each joint with a pose at the index selects it.
    void SelectPose(int32_t index);
    // The selected joint's selected pose index; 0 without a selected joint.
    int32_t GetSelectedPoseIndex() const;
    // The selected joint's poses as a page list text of
    // "name ( degrees ) " items; "[]" without a selected joint.
    std::string GetPosesListArray() const;
    std::string GetSelectedPoseName() const;
    // Renames every joint's selected pose, pose 0 excepted; needs a selected joint.
    void SetSelectedPoseName(const std::string& name);
    // The selected joint's selected pose angle, radians.
    float GetSelectedPoseAngle() const;
    // Sets it; for "basic" the joint's angle follows.
    void SetSelectedPoseAngle(float angle);

    // Pose animation preview and scripts.
    // Requests a rebuild; starts or stops the animation from phase 0.
    void SetPlayingAnim(bool playing);
    bool GetPlayingAnim() const { return mAnimPlaying; }
    // The names of the first and last pose of the animated range.
    void SetAnimFromPose(const std::string& name) { mAnimFromPose.SetByString(name); }
    std::string GetAnimFromPose() const { return mAnimFromPose.GetInString(); }
    void SetAnimToPose(const std::string& name) { mAnimToPose.SetByString(name); }
    std::string GetAnimToPose() const { return mAnimToPose.GetInString(); }
    // The range end becomes the selected joint's selected pose; requests a rebuild.
    void SetAnimFromPoseSelected();
    void SetAnimToPoseSelected();
    // Poses per second.
    void SetAnimFPS(float posesPerSecond) { mAnimPosesPerSecond = posesPerSecond; }
    float GetAnimFPS() const { return mAnimPosesPerSecond; }
    void SetAnimSmooth(bool smooth) { mAnimSmooth = smooth; }
    bool GetAnimSmooth() const { return mAnimSmooth; }
    // The percent-encoded body of Build(robot,mobj); recorded and stored only
    // when the decoded text differs from the stored one.
    void SetScriptOnBuild(const std::string& encoded);
    std::string GetScriptOnBuild() const { return mBuildScript; }
    // The same for Update(robot,mobj), recorded without a rebuild request.
    void SetScriptOnUpdate(const std::string& encoded);
    std::string GetScriptOnUpdate() const { return mUpdateScript; }
    // Records "robot notes" and stores the text as given.
    void SetNotes(const std::string& notes);
    std::string GetNotes() const { return mNotes; }
    bool GetChanged() const { return mChanged; }

    // Undo and redo. Undo restores the snapshot of the state before the last
    // change (keeping the live state for redo); false and "(NO UNDO)" when
    // there is none. Redo returns to the state after it; false and "(NO REDO)".
    bool Undo();
    bool Redo();
    bool CanUndo() const;
    bool CanRedo() const;

    // Preview operations.
    // Advances the animation phase and the pose transition by the milliseconds.
    void UpdateAnim(uint32_t milliseconds);
    // Starts a timed move from one pose to another; stops the animation.
    void StartPoseTransition(const FastName& from, const FastName& to);
    // The same by the first joint's pose indices, clamped to its poses.
    void StartPoseTransitionByIndex(int32_t from, int32_t to);
    // Steps every joint's selected pose to the next (previous) pose of the
    // animated range, wrapping, with a transition to it.
    void NextPose();
    void PrevPose();
    // The pose index (with its fraction) that the preview shows, of the first joint.
    float GetAnimatedPoseIndex() const;
    // The first joint's pose name at the index; "" without it.
    std::string GetPoseName(int32_t index) const;
    // The lower and upper pose index of the animated range of the first joint.
    int32_t GetAnimFirstPoseIndex() const;
    int32_t GetAnimLastPoseIndex() const;

    // Status message: shown for 2000 ms; an empty text is ignored.
    void ShowStatus(const std::string& text);
    // The message while it is shown, else "".
    std::string GetStatusText() const;

    // Robot file and previous versions (robots/robot_file.cpp).
    // The payload of a robot file from the payload version on (version 3).
    void Write(ByteStream& stream) const;
    // Reads a payload: the undo snapshots are deleted, the lists replaced by
    // the file's records (stopping where the bytes end), the scripts and
    // notes read as far as the payload version has them; clears changed and
    // requests a rebuild.
    void Read(ByteStream& stream);
    // Lists the backups of this robot in the robots folder's "backups" ("name.*.robot").
    void ScanPrevVersions();
    void ScanPrevVersionsIn(const std::string& robotsFolder);
    // Scans, then the time stamps of the previous versions as a page list text.
    std::string GetPrevVersionsListArray();
    // The time stamps of the listed previous versions as a page list text.
    std::string GetPrevVersionsListText() const;
    // The selection in the previous versions, clamped to the list.
    void SelectPrevVersion(int32_t index);
    int32_t GetPrevVersionSelectedIndex() const { return mSelectedPreviousVersion; }
    // Scans, then the file name of the selected previous version; "" without one.
    std::string GetSelectedPrevVersionFile();
    std::string GetSelectedPrevVersionFileIn(const std::string& robotsFolder);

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

// The page list text of the robot editor's lists: "[" + "'item'" items
// separated by "," + "]", each item percent-encoded; "[]" for none.
std::string MakePageListText(const StringArray& items);

// The strip of the robot editor window (width, height in pixels) in which the
// pose timeline is drawn and picked.
RectF GetPoseTimelineRect(float width, float height);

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
