/*
 * Checks the robot definition in memory: names, lookups, copying, clipboards, undo snapshots, pose
 * lists and the angle a joint takes from its poses. The helpers append records straight to a
 * definition's lists, which takes no undo snapshot and leaves the changed flag alone, so what a
 * test then sees of either comes from the method it calls. Records refer to one another by name,
 * so a joint can name objects that are not in the list. Selections are plain indices beside the
 * lists, with -1 for none, and tests set them by hand because pasting and adding insert after the
 * selected record.
 */
#include <gtest/gtest.h>

#include "robots/robot_def.h"

using namespace ZRK;

namespace {

// Bypasses the definition's own AddObject, so nothing checks the name and duplicates are possible,
// which the lookup test needs. The returned record has to stay at its address when more are added,
// since that test compares the pointer after another append.
RobotObjectDef* AddObject(RobotDef& def, const std::string& name) {
    RobotObjectDef* object = def.mObjects.AddNew();
    object->mName.SetByString(name);
    return object;
}

// The joint starts with no poses; tests that need some add them with AddPose.
RobotJointDef* AddJoint(RobotDef& def, const std::string& name, const std::string& a, const std::string& b) {
    RobotJointDef* joint = def.mJoints.AddNew();
    joint->mName.SetByString(name);
    joint->mObjectA.SetByString(a);
    joint->mObjectB.SetByString(b);
    return joint;
}

// The selected pose is an index kept outside the array, so adding a pose selects nothing; the
// caller sets mPosesCurrent itself.
void AddPose(Array<PoseEntry>& poses, const std::string& name, float angle) {
    PoseEntry entry;
    entry.mName.SetByString(name);
    entry.mAngle = angle;
    poses.Add(entry);
}

// Joins the names in list order, so that one string comparison checks count, order and names
// together.
std::string ObjectNames(const RobotDef& def) {
    std::string names;
    for (const RobotObjectDef* object : def.mObjects) names += object->mName.GetInString() + ";";
    return names;
}

}  // namespace

// Only the digits at the very end count: "a1b2" becomes "a1b3" and the 1 stays. Text without such
// digits gets a 1 appended, and leading zeros are not kept, so "a007" gives "a8".
TEST(NextFreeNameTest, CountsOnTheTrailingDigits) {
    const struct {
        const char* text;
        const char* next;
    } cases[] = {
        {"", "1"},           {"9", "10"},       {"abc", "abc1"},     {"a1b2", "a1b3"},
        {"leg", "leg1"},     {"leg1", "leg2"},  {"a09", "a10"},      {"x99", "x100"},
        {"a007", "a8"},      {"a0", "a1"},      {"1 2", "1 3"},
        // Runs that do not fit 32 bits are counted on, not wrapped.
        {"x2147483647", "x2147483648"},         {"n9999999999", "n10000000000"},
        {"leg99999999999999999999", "leg100000000000000000000"},
    };
    // The quotes in the failure message keep the empty text and the one with a space readable.
    for (const auto& c : cases) EXPECT_EQ(NextFreeName(c.text), c.next) << '"' << c.text << '"';
}

TEST(RobotDefTest, NamesFileNameAndTextureSpec) {
    RobotDef def;
    // Set on the field rather than through SetName, so the single snapshot counted below is the
    // one SetName takes.
    def.mName.SetByString("Big Spider");
    EXPECT_EQ(def.GetFileName(), "Big%20Spider");
    EXPECT_EQ(def.GetName(), "Big Spider");
    def.SetName("abcdefghijklmnopqrst");
    EXPECT_EQ(def.GetName(), "abcdefghijklmnop");  // 16 characters, no terminator
    EXPECT_TRUE(def.mChanged);
    EXPECT_EQ(def.mUndoSnapshots.mCount, 1);
    EXPECT_EQ(def.mUndoSnapshots[0]->GetName(), "Big Spider");  // the state before the change
    EXPECT_EQ(def.mUndoLabel, "robot name");

    RobotObjectDef object;
    object.mTexture = "Toys\\toy1.png";
    EXPECT_EQ(object.GetTextureSpec(), "Toys\\toy1.png");
    object.mCropWidth = 64;
    EXPECT_EQ(object.GetTextureSpec(), "Toys\\toy1.png");  // height 0: no crop rectangle
    object.mCropHeight = 32;
    EXPECT_EQ(object.GetTextureSpec(), "Toys\\toy1.png:0,0,64,32");
    // The offset is written as it stands, negative values included. Whether there is a rectangle
    // at all depends on the size, so height -1 further down drops the offset as well.
    object.mCropX = -3;
    object.mCropY = 7;
    EXPECT_EQ(object.GetTextureSpec(), "Toys\\toy1.png:-3,7,64,32");
    object.mCropHeight = -1;
    EXPECT_EQ(object.GetTextureSpec(), "Toys\\toy1.png");
}

// The object names differ only in their sixteenth character, so a comparison that stopped one byte
// early would return the first object instead of the second.
TEST(RobotDefTest, LookupsCompareAllSixteenBytes) {
    RobotDef def;
    AddObject(def, "abcdefghijklmnop");
    RobotObjectDef* second = AddObject(def, "abcdefghijklmnoq");
    AddObject(def, "abcdefghijklmnoq");
    AddJoint(def, "knee", "a", "b");
    AddJoint(def, "kneecap", "a", "b");
    AddJoint(def, "knee", "a", "b");
    EXPECT_EQ(def.FindObject(FastName("abcdefghijklmnoq")), second);  // the first of two
    // Fifteen characters that begin all three names match none of them, because the byte after a
    // shorter name counts too.
    EXPECT_EQ(def.FindObject(FastName("abcdefghijklmno")), nullptr);
    EXPECT_EQ(def.FindJointIndex("knee"), 0);
    EXPECT_EQ(def.FindJointIndex("kneecap"), 1);
    // "kne" begins every joint name here, so a prefix match would answer 0.
    EXPECT_EQ(def.FindJointIndex("kne"), -1);
    EXPECT_EQ(def.FindJoint(FastName("kneecap")), def.mJoints[1]);
}

TEST(RobotDefTest, IsObjectJointedCountsOnlyPinsBetweenObjects) {
    RobotDef def;
    AddObject(def, "body");
    AddObject(def, "wheel");
    AddObject(def, "pinned");
    AddObject(def, "geared");
    AddJoint(def, "axle", "body", "wheel");
    // A world joint pins one object to the world and leaves the second name empty.
    AddJoint(def, "pin", "pinned", "")->mWorldJoint = true;
    AddJoint(def, "gear", "geared", "body")->mGearJoint = true;
    EXPECT_TRUE(def.IsObjectJointed(0));
    EXPECT_TRUE(def.IsObjectJointed(1));
    // The only joint of "pinned" is the world joint and the only one of "geared" is the gear
    // joint, so neither counts. "body" is also named by the gear joint, but it is the axle that
    // makes it jointed.
    EXPECT_FALSE(def.IsObjectJointed(2));
    EXPECT_FALSE(def.IsObjectJointed(3));
    // Indices outside the list answer false. With four objects, 4 is the first one past the end.
    EXPECT_FALSE(def.IsObjectJointed(-1));
    EXPECT_FALSE(def.IsObjectJointed(4));
}

TEST(RobotDefTest, CopyFromIsDeepAndFixesSelections) {
    RobotDef source;
    source.mName.SetByString("spider");
    source.mNotes = "eight legs";
    source.mBuildScript = "mobj.n = 1";
    source.mUpdateScript = "mobj.n = mobj.n + 1";
    source.mUndoLabel = "object name";
    for (const char* name : {"body", "leg1", "leg2"}) AddObject(source, name)->mTexture = "Toys\\toy1.png";
    source.mObjects[1]->mCropWidth = 5;
    source.mObjects[2]->mMaster = true;
    source.mObjects.mCurrent = 2;
    RobotJointDef* joint = AddJoint(source, "hip", "body", "leg1");
    joint->mPositionA = VectorF(3, 4);
    AddPose(joint->mPoses, "basic", 0.5f);
    AddPose(joint->mPoses, "walk", -0.25f);
    joint->mPosesCurrent = 1;
    source.mJoints.mCurrent = 0;
    RobotParticlesDef* particles = source.mParticles.AddNew();
    particles->mName.SetByString("smoke");
    particles->mLayer = -2;
    source.mChanged = true;
    source.mObjectClipboard.mName.SetByString("clip");

    RobotDef copy;
    AddObject(copy, "old");  // the copy's own records go first
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetName(), "spider");
    EXPECT_EQ(copy.mNotes, "eight legs");
    EXPECT_EQ(copy.mBuildScript, source.mBuildScript);
    EXPECT_EQ(copy.mUpdateScript, source.mUpdateScript);
    EXPECT_EQ(copy.mUndoLabel, "object name");
    EXPECT_EQ(ObjectNames(copy), "body;leg1;leg2;");
    EXPECT_EQ(copy.mObjects[1]->mCropWidth, 5);
    EXPECT_TRUE(copy.mObjects[2]->mMaster);
    EXPECT_EQ(copy.mObjects.mCurrent, 2);
    ASSERT_EQ(copy.mJoints.mCount, 1);
    // The copy needs records of its own; with shared ones, editing the copy would edit the source
    // as well.
    EXPECT_NE(copy.mJoints[0], source.mJoints[0]);
    EXPECT_EQ(copy.mJoints[0]->mPositionA, VectorF(3, 4));
    ASSERT_EQ(copy.mJoints[0]->mPoses.mCount, 2);
    EXPECT_EQ(copy.mJoints[0]->mPoses[1].mAngle, -0.25f);
    EXPECT_EQ(copy.mJoints[0]->mPosesCurrent, 1);
    ASSERT_EQ(copy.mParticles.mCount, 1);
    EXPECT_EQ(copy.mParticles[0]->mLayer, -2);
    // Flags and clipboards are not copied.
    EXPECT_FALSE(copy.mChanged);
    EXPECT_EQ(copy.mObjectClipboard.mName.GetInString(), "");
    // Deep: the source does not follow a change of the copy.
    copy.mJoints[0]->mPoses[1].mAngle = 9;
    EXPECT_EQ(joint->mPoses[1].mAngle, -0.25f);

    // A selection the copy does not have becomes 0, or -1 for an empty list.
    source.mObjects.mCurrent = 5;
    source.mJoints.mCurrent = -1;
    source.mParticles.Clear();
    copy.CopyFrom(source);
    // An index out of range is reset, not clamped: 5 among three objects gives 0, not 2. The one
    // joint is selected although the source had -1, and the emptied particle list gives -1.
    EXPECT_EQ(copy.mObjects.mCurrent, 0);
    EXPECT_EQ(copy.mJoints.mCurrent, 0);
    EXPECT_EQ(copy.mParticles.mCurrent, -1);

    // Copying onto itself keeps everything.
    copy.CopyFrom(copy);
    // CopyFrom drops the target's records before it fills them in, so copying a definition onto
    // itself in the usual way would lose the very records to be copied.
    EXPECT_EQ(ObjectNames(copy), "body;leg1;leg2;");
    EXPECT_EQ(copy.mJoints.mCount, 1);
}

TEST(RobotDefTest, ClearKeepsTheClipboardsAndSettings) {
    RobotDef def;
    def.mName.SetByString("spider");
    AddObject(def, "leg1")->mTexture = "Toys\\toy1.png";
    def.mObjects.mCurrent = 0;
    // Takes the selected record, hence the selection set just above.
    def.CopySelectedObject();
    // Gives Clear a snapshot and a changed flag to remove; the fields set directly leave neither.
    def.SetName("crab");
    def.mAnimPosesPerSecond = 7;
    // Turned off first, so that the true value below can only come from Clear.
    def.mRebuildRequested = false;
    def.Clear();
    EXPECT_EQ(def.GetName(), "");
    EXPECT_EQ(def.mObjects.mCount, 0);
    EXPECT_EQ(def.mObjects.mCurrent, -1);
    EXPECT_EQ(def.mUndoSnapshots.mCount, 0);
    EXPECT_TRUE(def.mRebuildRequested);
    EXPECT_FALSE(def.mChanged);
    EXPECT_EQ(def.mAnimPosesPerSecond, 7);

    // Pasting shows that the clipboard outlived Clear. The name counts on from the clipboard's
    // "leg1" to "leg2", even though the list is empty.
    def.PasteObject();
    ASSERT_EQ(def.mObjects.mCount, 1);
    EXPECT_EQ(def.mObjects[0]->mName.GetInString(), "leg2");
    EXPECT_EQ(def.mObjects[0]->mTexture, "Toys\\toy1.png");
}

TEST(RobotDefTest, PasteObjectTakesTheNextFreeName) {
    RobotDef def;
    def.mObjectClipboard.mName.SetByString("leg1");
    def.mObjectClipboard.mOrientation = 0.5f;

    // Without a selection the copy goes to the end and is selected; the
    // first candidate is always the next name, even with no leg1 around.
    AddObject(def, "body");
    AddObject(def, "leg3");
    def.mObjects.mCurrent = -1;
    // The search starts at the name after "leg1"; "leg2" is free here, so it is taken at once.
    def.PasteObject();
    EXPECT_EQ(ObjectNames(def), "body;leg3;leg2;");
    EXPECT_EQ(def.mObjects.mCurrent, 2);
    EXPECT_EQ(def.mObjects[2]->mOrientation, 0.5f);
    EXPECT_TRUE(def.mChanged);
    EXPECT_EQ(def.mUndoLabel, "add object");

    // After the selected object; leg2 and leg3 are taken.
    def.mObjects.mCurrent = 0;
    // "leg2" and "leg3" are both in use, so the search goes on to "leg4". Object 0 is selected, so
    // the copy lands at index 1 and becomes the selection.
    def.PasteObject();
    EXPECT_EQ(ObjectNames(def), "body;leg4;leg3;leg2;");
    EXPECT_EQ(def.mObjects.mCurrent, 1);
    EXPECT_EQ(def.mUndoSnapshots.mCount, 2);
}

// Unlike an object, a pasted joint keeps the clipboard's own name when no joint has it, and counts
// on only when it is taken.
TEST(RobotDefTest, PasteJointKeepsAUniqueNameAndCopiesThePoses) {
    RobotDef def;
    RobotJointDef* hip = AddJoint(def, "hip", "body", "leg");
    AddPose(hip->mPoses, "basic", 0);
    AddPose(hip->mPoses, "walk", 0.7f);
    hip->mPosesCurrent = 1;
    def.mJoints.mCurrent = 0;
    def.CopySelectedJoint();
    EXPECT_EQ(def.mJointClipboard.mPoses.mCount, 2);

    // The clipboard's name is free once the original is renamed.
    hip->mName.SetByString("hip0");
    def.PasteJoint();
    ASSERT_EQ(def.mJoints.mCount, 2);
    EXPECT_EQ(def.mJoints[1]->mName.GetInString(), "hip");
    EXPECT_EQ(def.mJoints[1]->mObjectB.GetInString(), "leg");
    ASSERT_EQ(def.mJoints[1]->mPoses.mCount, 2);
    EXPECT_EQ(def.mJoints[1]->mPoses[1].mAngle, 0.7f);
    EXPECT_EQ(def.mJoints[1]->mPosesCurrent, 1);
    EXPECT_EQ(def.mJoints.mCurrent, 1);
    EXPECT_EQ(def.mUndoLabel, "joint name");

    // The joint pasted before now holds "hip", so this one becomes "hip1". It follows the selected
    // joint 1 and lands at index 2.
    def.PasteJoint();
    ASSERT_EQ(def.mJoints.mCount, 3);
    EXPECT_EQ(def.mJoints[2]->mName.GetInString(), "hip1");
}

// A new joint takes over the pose names and the selected pose of the joints already there, and the
// first joint of all starts with "basic" alone. Poses are played by name, so the joints need the
// same names.
TEST(RobotDefTest, AddJointSharesThePoseListOfTheOthers) {
    RobotDef def;
    def.AddJoint();
    ASSERT_EQ(def.mJoints.mCount, 1);
    ASSERT_EQ(def.mJoints[0]->mPoses.mCount, 1);
    EXPECT_EQ(def.mJoints[0]->mPoses[0].mName.GetInString(), "basic");
    EXPECT_EQ(def.mJoints[0]->mPosesCurrent, 0);
    // Changes the joint's list directly and takes no snapshot, so the two counted below come from
    // the two AddJoint calls.
    InsertPoseAfterSelected(def.mJoints[0]->mPoses, def.mJoints[0]->mPosesCurrent);
    def.mJoints.mCurrent = -1;
    def.AddJoint();  // at the end
    ASSERT_EQ(def.mJoints[1]->mPoses.mCount, 2);
    EXPECT_EQ(def.mJoints[1]->mPoses[1].mName.GetInString(), "basic1");
    EXPECT_EQ(def.mJoints[1]->mPosesCurrent, 1);
    // Undo snapshots hold the states before each change.
    ASSERT_EQ(def.mUndoSnapshots.mCount, 2);
    EXPECT_EQ(def.mUndoSnapshots[0]->mJoints.mCount, 0);
    EXPECT_EQ(def.mUndoSnapshots[1]->mJoints.mCount, 1);
    // The current index stands on the newest snapshot.
    EXPECT_EQ(def.mUndoSnapshots.mCurrent, 1);
    // One snapshot for a burst of changes.
    def.PushUndoOnce("drag");
    // PushUndoOnce took the third snapshot, and the two additions that follow take none of their
    // own: three snapshots in all, while the joints go from two to four.
    def.mJoints.mCurrent = 0;
    def.AddJoint();
    def.AddJoint();
    EXPECT_EQ(def.mUndoSnapshots.mCount, 3);
    EXPECT_EQ(def.mJoints.mCount, 4);
}

// These functions work on an array and a selection index handed in by the caller, and those that
// insert a pose move that index along.
TEST(RobotDefTest, PoseListOperations) {
    Array<PoseEntry> poses(1);
    int32_t selected = -1;
    EXPECT_EQ(FindPoseIndex(poses, FastName("basic")), -1);
    EXPECT_EQ(GetSelectedPoseName(poses, selected), "");
    EnsureBasicPose(poses, selected);
    ASSERT_EQ(poses.mCount, 1);
    EXPECT_EQ(GetPoseNameAt(poses, 0), "basic");
    EXPECT_EQ(selected, 0);
    // A second call finds "basic" in front and adds nothing, so it can be repeated freely.
    EnsureBasicPose(poses, selected);
    EXPECT_EQ(poses.mCount, 1);

    poses[0].mAngle = 0.25f;
    // The new pose takes the angle of the selected one and the next free name after it, goes in
    // behind it and becomes the selection.
    InsertPoseAfterSelected(poses, selected);
    EXPECT_EQ(GetPoseNameAt(poses, 1), "basic1");
    EXPECT_EQ(poses[1].mAngle, 0.25f);
    EXPECT_EQ(selected, 1);
    SetSelectedPoseName(poses, selected, "walk");
    SetSelectedPoseName(poses, 0, "rest");  // "basic" keeps its name
    EXPECT_EQ(GetSelectedPoseName(poses, selected), "walk");
    EXPECT_EQ(GetPoseNameAt(poses, 0), "basic");
    EXPECT_EQ(GetPoseNameAt(poses, 2), "");
    poses[1].mAngle = -1;
    EXPECT_EQ(GetPoseAngleByName(poses, FastName("walk")), -1);
    // An unknown name gives 0, which a caller cannot tell from a pose whose angle is 0.
    EXPECT_EQ(GetPoseAngleByName(poses, FastName("run")), 0);

    // Without a selection an unnamed pose goes to the front.
    selected = -1;
    InsertPoseAfterSelected(poses, selected);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(GetPoseNameAt(poses, 0), "");
    EXPECT_EQ(poses[0].mAngle, 0);
    // A list whose first pose is not "basic" gets one in front.
    EnsureBasicPose(poses, selected);
    EXPECT_EQ(poses.mCount, 4);
    EXPECT_EQ(GetPoseNameAt(poses, 0), "basic");
    // Only the first pose is checked, so the older "basic" stays further back: the list is now
    // "basic", the unnamed pose, "basic", "walk", which puts "walk" at index 3.
    EXPECT_EQ(FindPoseIndex(poses, FastName("walk")), 3);
}

TEST(RobotDefTest, AnimatedJointAngle) {
    RobotDef def;
    RobotJointDef* joint = AddJoint(def, "knee", "a", "b");
    AddPose(joint->mPoses, "basic", 0.1f);
    AddPose(joint->mPoses, "bent", 3.0f);
    AddPose(joint->mPoses, "back", -3.0f);
    // The joint exists, but its selection does not point at a pose yet, so the angle is 0, the
    // same as for an unknown joint.
    EXPECT_EQ(def.GetAnimatedJointAngle(FastName("knee")), 0);  // no valid selection
    joint->mPosesCurrent = 1;
    EXPECT_EQ(def.GetAnimatedJointAngle(FastName("knee")), 3.0f);
    EXPECT_EQ(def.GetAnimatedJointAngle(FastName("hip")), 0);

    // A transition halfway from 3.0 to -3.0 goes the short way through pi.
    def.mTransitionActive = true;
    def.mTransitionFromPose.SetByString("bent");
    def.mTransitionToPose.SetByString("back");
    def.mTransitionDuration = 1;
    def.mTransitionElapsed = 0.5f;
    // One turn up, -3.0 is about 3.2831853, which is 0.2831853 past 3.0, and half of the time has
    // gone by. Plain interpolation between 3.0 and -3.0 would give 0 and swing the joint the long
    // way round.
    EXPECT_NEAR(def.GetAnimatedJointAngle(FastName("knee")), 3.0f + 0.5f * 0.2831853f, 1e-5f);
    def.mTransitionActive = false;

    // Playing from pose 0 to pose 1, 1.25 poses in.
    def.mAnimPlaying = true;
    def.mAnimFromPose.SetByString("bent");
    def.mAnimToPose.SetByString("basic");  // swapped into order
    def.mAnimPhase = 1.25f;
    def.mAnimSmooth = false;
    // Without smoothing the phase is cut to a whole pose: 1.25 shows pose 1, "bent", unblended.
    EXPECT_EQ(def.GetAnimatedJointAngle(FastName("knee")), 3.0f);
    def.mAnimSmooth = true;  // from the last pose of the range back to the first
    // The range holds only poses 0 and 1, so the quarter past pose 1 leads back to pose 0 and
    // never touches "back": 3.0 + 0.25 * (0.1 - 3.0) = 2.275. The gap of 2.9 is less than pi, so
    // the short way is the direct one.
    EXPECT_NEAR(def.GetAnimatedJointAngle(FastName("knee")), 3.0f + 0.25f * (0.1f - 3.0f), 1e-5f);
}
