// Editing a robot definition: recorded changes with their labels and undo
// snapshots, undo and redo across bursts, list and pose operations, the pose
// preview and the status message.
#include <gtest/gtest.h>

#include <string>

#include "robots/robot_def.h"

using namespace ZRK;

namespace {

// A definition with objects body and leg and two joints whose pose lists are
// basic, walk1 and walk2 (angles 0, 0.5, -0.5 and 0, 1, 2); nothing recorded.
void Fill(RobotDef& def) {
    for (const char* name : {"body", "leg"}) def.mObjects.AddNew()->mName.SetByString(name);
    for (int j = 0; j < 2; ++j) {
        RobotJointDef* joint = def.mJoints.AddNew();
        joint->mName.SetByString(j == 0 ? "hip" : "knee");
        const float angles[2][3] = {{0, 0.5f, -0.5f}, {0, 1, 2}};
        const char* names[3] = {"basic", "walk1", "walk2"};
        for (int p = 0; p < 3; ++p) {
            PoseEntry pose;
            pose.mName.SetByString(names[p]);
            pose.mAngle = angles[j][p];
            joint->mPoses.Add(pose);
        }
        joint->mPosesCurrent = 0;
    }
    def.mUndoSnapshots.Clear();
    def.mChanged = false;
}

std::string PoseNames(const RobotJointDef* joint) {
    std::string names;
    for (const PoseEntry& pose : joint->mPoses) names += pose.mName.GetInString() + ";";
    return names;
}

}  // namespace

TEST(RobotDefEditTest, SettersRecordTheirLabelOnlyWhenTheItemExists) {
    RobotDef def;
    // Nothing selected: the setters record nothing, the getters give defaults.
    def.ObjectSetName("x");
    def.JointSetAngle(1);
    def.ParticlesSetLayer(3);
    def.SetSelectedPoseName("p");
    def.SetSelectedPoseAngle(1);
    def.JointSetObjANameBySel();
    EXPECT_EQ(def.mUndoSnapshots.mCount, 0);
    EXPECT_FALSE(def.GetChanged());
    EXPECT_EQ(def.ObjectGetName(), "");
    EXPECT_EQ(def.ObjectGetTextureCrop().mP2, VectorI(0, 0));
    EXPECT_EQ(def.GetSelectedPoseIndex(), 0);
    EXPECT_EQ(def.GetPosesListArray(), "[]");
    EXPECT_EQ(def.GetObjectsListArray(), "[]");

    Fill(def);
    def.mParticles.AddNew();
    struct Case {
        const char* label;
        bool rebuild;
        void (*edit)(RobotDef&);
    } cases[] = {
        {"object name", true, [](RobotDef& d) { d.ObjectSetName("torso"); }},
        {"object texture crop rectangle", true, [](RobotDef& d) { d.ObjectSetTextureCrop(1, 2, 3, 4); }},
        {"object texture crop rectangle (height)", true, [](RobotDef& d) { d.ObjectSetTextureCropYY(9); }},
        {"object circle shape", true, [](RobotDef& d) { d.ObjectSetCircleShape(true); }},
        {"master object", true, [](RobotDef& d) { d.ObjectSetMaster(true); }},
        {"object positon (x)", true, [](RobotDef& d) { d.ObjectSetPosX(5); }},
        {"object position (y)", true, [](RobotDef& d) { d.ObjectSetPosY(6); }},
        {"object orientation", true, [](RobotDef& d) { d.ObjectSetOrientation(0.25f); }},
        {"object order", true, [](RobotDef& d) { d.ShiftSelectedObject(true); }},  // at the top: recorded anyway
        {"joint name", true, [](RobotDef& d) { d.JointSetName("thigh"); }},
        {"joint object A name", true, [](RobotDef& d) { d.JointSetObjANameBySel(); }},
        {"joint object B position (y)", true, [](RobotDef& d) { d.JointSetObjBPosY(7); }},
        {"joint object A position relation", true, [](RobotDef& d) { d.JointSetObjAByPic(false); }},
        {"joint angle", true, [](RobotDef& d) { d.JointSetAngle(0.75f); }},
        {"world joint", true, [](RobotDef& d) { d.JointSetWorldJoint(true); }},
        {"particle system link orientation", true, [](RobotDef& d) { d.ParticlesSetLinkObjOrientation(2); }},
        {"particle system layer", true, [](RobotDef& d) { d.ParticlesSetLayer(-4); }},
        {"lua script on update", false, [](RobotDef& d) { d.SetScriptOnUpdate("return%201"); }},
        {"robot notes", false, [](RobotDef& d) { d.SetNotes("a%20b"); }},
        {"lua script on build", true, [](RobotDef& d) { d.SetScriptOnBuild("x%3D1"); }},
    };
    int32_t snapshots = 0;
    for (const Case& c : cases) {
        def.mRebuildRequested = false;
        def.mChanged = false;
        c.edit(def);
        EXPECT_EQ(def.mUndoLabel, c.label);
        EXPECT_EQ(def.mUndoSnapshots.mCount, ++snapshots) << c.label;
        EXPECT_EQ(def.mUndoSnapshots[snapshots - 1]->mUndoLabel, c.label);
        EXPECT_TRUE(def.GetChanged()) << c.label;
        EXPECT_EQ(def.mRebuildRequested, c.rebuild) << c.label;
    }
    EXPECT_EQ(def.ObjectGetName(), "torso");
    EXPECT_EQ(def.ObjectGetTexture(), ":1,2,3,9");
    EXPECT_EQ(def.ObjectGetTextureCrop().mP1, VectorI(1, 2));
    EXPECT_EQ(def.ObjectGetTextureCrop().mP2, VectorI(3, 9));
    EXPECT_EQ(def.JointGetObjAName(), "torso");
    EXPECT_EQ(def.JointGetAngle(), 0.75f);
    EXPECT_EQ(def.mJoints[0]->mPoses[0].mAngle, 0.75f);  // pose 0 follows the basic angle
    EXPECT_TRUE(def.JointGetWorldJoint());
    def.JointSetGearJoint(true);
    EXPECT_TRUE(def.JointGetGearJoint());
    EXPECT_FALSE(def.JointGetWorldJoint());
    EXPECT_EQ(def.GetScriptOnUpdate(), "return 1");
    EXPECT_EQ(def.GetNotes(), "a%20b");  // notes are stored as given
    EXPECT_EQ(def.GetScriptOnBuild(), "x=1");

    // A script equal to the stored one after decoding records nothing.
    const int32_t before = def.mUndoSnapshots.mCount;
    def.mChanged = false;
    def.SetScriptOnUpdate("return 1");
    def.SetScriptOnBuild("x%3d1");  // lower-case hex does not decode: a different text
    EXPECT_EQ(def.mUndoSnapshots.mCount, before + 1);
    EXPECT_EQ(def.GetScriptOnBuild(), "");

    // Selection changes record nothing; the particle selection asks for no rebuild.
    def.mRebuildRequested = false;
    def.SelectParticles(0);
    EXPECT_FALSE(def.mRebuildRequested);
    def.SelectObject(7);
    EXPECT_TRUE(def.mRebuildRequested);
    EXPECT_EQ(def.GetObjectSelectedIndex(), 0);
    def.SelectJoint(1);
    EXPECT_EQ(def.GetJointSelectedIndex(), 1);
    EXPECT_EQ(def.mUndoSnapshots.mCount, before + 1);
}

TEST(RobotDefEditTest, ListOperationsAndTheirTexts) {
    RobotDef def;
    Fill(def);
    def.mObjects[1]->mName.SetByString("big leg");
    EXPECT_EQ(def.GetObjectsList(), "body, big leg");
    EXPECT_EQ(def.GetObjectsListArray(), "['body','big%20leg']");
    EXPECT_EQ(def.GetJointsList(), "hip, knee");

    def.SelectObject(0);
    def.ShiftSelectedObject(false);
    EXPECT_EQ(def.GetObjectsList(), "big leg, body");
    EXPECT_EQ(def.GetObjectSelectedIndex(), 1);
    def.ShiftSelectedObject(false);  // at the end: nothing moves
    EXPECT_EQ(def.GetObjectsList(), "big leg, body");
    EXPECT_EQ(def.mUndoSnapshots.mCount, 2);

    def.SelectJoint(1);
    def.ShiftSelectedJoint(true);
    EXPECT_EQ(def.GetJointsList(), "knee, hip");
    EXPECT_EQ(def.mUndoLabel, "joints order");

    // Deleting records in every case, also with nothing left to delete.
    def.DeleteSelectedObject();
    EXPECT_EQ(def.GetObjectsList(), "big leg");
    def.DeleteSelectedObject();
    def.DeleteSelectedObject();
    EXPECT_EQ(def.GetObjectsCount(), 0);
    EXPECT_EQ(def.mUndoLabel, "delete object");
    EXPECT_EQ(def.mUndoSnapshots.mCount, 6);

    // Particle systems: added after the selected one and selected.
    def.AddParticles();
    def.ParticlesSetName("smoke");
    def.AddParticles();
    def.ParticlesSetName("fire");
    def.SelectParticles(0);
    def.AddParticles();
    EXPECT_EQ(def.GetParticlesList(), "smoke, , fire");
    EXPECT_EQ(def.GetParticlesSelectedIndex(), 1);
    def.DeleteSelectedParticles();
    EXPECT_EQ(def.GetParticlesList(), "smoke, fire");
    EXPECT_EQ(def.mUndoLabel, "delete particle system");
}

TEST(RobotDefEditTest, UndoAndRedoWalkTheSnapshots) {
    RobotDef def;
    EXPECT_FALSE(def.Undo());
    EXPECT_EQ(def.GetStatusText(), "(NO UNDO)");
    EXPECT_FALSE(def.CanUndo());

    // Changes A and B, then the worked sequence.
    def.SetName("A");  // change A: "robot name"
    def.AddObject();   // change B: "add object"
    EXPECT_FALSE(def.Redo());
    EXPECT_EQ(def.GetStatusText(), "(NO REDO)");
    ASSERT_EQ(def.mUndoSnapshots.mCount, 2);
    EXPECT_EQ(def.mUndoSnapshots.mCurrent, 1);

    def.mChanged = false;
    EXPECT_TRUE(def.Undo());
    EXPECT_EQ(def.GetStatusText(), "UNDO APPLIED > add object");
    EXPECT_EQ(def.GetObjectsCount(), 0);
    EXPECT_EQ(def.GetName(), "A");
    EXPECT_EQ(def.mUndoSnapshots.mCount, 3);  // the live state kept for redo
    EXPECT_EQ(def.mUndoSnapshots.mCurrent, 0);
    EXPECT_TRUE(def.GetChanged());
    EXPECT_TRUE(def.CanRedo());

    EXPECT_TRUE(def.Undo());
    EXPECT_EQ(def.GetStatusText(), "UNDO APPLIED > robot name");
    EXPECT_EQ(def.GetName(), "");
    EXPECT_EQ(def.mUndoSnapshots.mCurrent, -1);
    EXPECT_FALSE(def.CanUndo());
    EXPECT_FALSE(def.Undo());

    EXPECT_TRUE(def.Redo());
    EXPECT_EQ(def.GetStatusText(), "REDO APPLIED > robot name");
    EXPECT_EQ(def.GetName(), "A");
    EXPECT_EQ(def.GetObjectsCount(), 0);
    EXPECT_TRUE(def.Redo());
    EXPECT_EQ(def.GetStatusText(), "REDO APPLIED > add object");
    EXPECT_EQ(def.GetObjectsCount(), 1);
    EXPECT_FALSE(def.Redo());
    EXPECT_EQ(def.mUndoSnapshots.mCount, 3);

    // A new change after an undo drops what could be redone.
    EXPECT_TRUE(def.Undo());
    def.AddJoint();
    EXPECT_EQ(def.mUndoSnapshots.mCount, 2);
    EXPECT_FALSE(def.CanRedo());
    EXPECT_EQ(def.mUndoSnapshots[1]->mUndoLabel, "add joint");
}

TEST(RobotDefEditTest, UndoAfterAddingAJointAndRedoBringsItsPoses) {
    RobotDef def;
    Fill(def);
    def.SelectJoint(1);
    def.SelectPose(2);
    def.AddJoint();
    ASSERT_EQ(def.GetJointsCount(), 3);
    EXPECT_EQ(PoseNames(def.mJoints[2]), "basic;walk1;walk2;");
    EXPECT_TRUE(def.Undo());
    EXPECT_EQ(def.GetJointsCount(), 2);
    EXPECT_TRUE(def.Redo());
    ASSERT_EQ(def.GetJointsCount(), 3);
    EXPECT_EQ(PoseNames(def.mJoints[2]), "basic;walk1;walk2;");
    EXPECT_EQ(def.mJoints[2]->mPosesCurrent, 2);
    EXPECT_EQ(def.GetJointSelectedIndex(), 2);
}

TEST(RobotDefEditTest, ABurstRecordsOneSnapshot) {
    RobotDef def;
    Fill(def);
    // Two slider moves outside a burst: two snapshots.
    def.ObjectSetPosX(1);
    def.ObjectSetPosX(2);
    EXPECT_EQ(def.mUndoSnapshots.mCount, 2);

    // A drag: one snapshot before the first of a hundred changes.
    def.PushUndoOnce("object positon (x)");
    for (int i = 0; i < 100; ++i) def.ObjectSetPosX(3.0f + i);
    def.PushUndoOnce("object positon (x)");
    def.mUndoPushedInBurst = false;  // the mouse button is released
    EXPECT_EQ(def.mUndoSnapshots.mCount, 3);
    EXPECT_EQ(def.ObjectGetPosX(), 102.0f);

    // A second drag, then undo across both bursts.
    def.PushUndoOnce("object position (y)");
    for (int i = 0; i < 10; ++i) def.ObjectSetPosY(static_cast<float>(i));
    def.mUndoPushedInBurst = false;
    EXPECT_EQ(def.mUndoSnapshots.mCount, 4);
    EXPECT_TRUE(def.Undo());
    EXPECT_EQ(def.ObjectGetPosY(), 0.0f);
    EXPECT_EQ(def.ObjectGetPosX(), 102.0f);
    EXPECT_EQ(def.GetStatusText(), "UNDO APPLIED > object position (y)");
    EXPECT_TRUE(def.Undo());
    EXPECT_EQ(def.ObjectGetPosX(), 2.0f);
    EXPECT_TRUE(def.Redo());
    EXPECT_EQ(def.ObjectGetPosX(), 102.0f);
    EXPECT_TRUE(def.Redo());
    EXPECT_EQ(def.ObjectGetPosY(), 9.0f);
    EXPECT_FALSE(def.Redo());
}

TEST(RobotDefEditTest, PoseOperationsActOnEveryJoint) {
    RobotDef def;
    Fill(def);
    def.SelectJoint(1);
    def.SelectPose(1);
    EXPECT_EQ(def.GetSelectedPoseName(), "walk1");
    EXPECT_EQ(def.GetSelectedPoseAngle(), 1.0f);
    EXPECT_EQ(def.GetPosesListArray(), "['basic%20%28%200%20%29%20','walk1%20%28%2057%2E2957%20%29%20',"
                                       "'walk2%20%28%20114%2E5915%20%29%20']");

    def.AddPose();
    for (const RobotJointDef* joint : def.mJoints) {
        EXPECT_EQ(PoseNames(joint), "basic;walk1;walk2;walk2;");
        EXPECT_EQ(joint->mPosesCurrent, 2);
    }
    EXPECT_EQ(def.mJoints[0]->mPoses[2].mAngle, 0.5f);  // a copy of the selected pose
    def.SetSelectedPoseName("step");
    EXPECT_EQ(PoseNames(def.mJoints[0]), "basic;walk1;step;walk2;");
    def.SetSelectedPoseAngle(3);  // the selected joint only
    EXPECT_EQ(def.mJoints[1]->mPoses[2].mAngle, 3.0f);
    EXPECT_EQ(def.mJoints[0]->mPoses[2].mAngle, 0.5f);

    def.MoveUpSelectedPose();
    EXPECT_EQ(PoseNames(def.mJoints[1]), "basic;step;walk1;walk2;");
    def.MoveUpSelectedPose();  // never above "basic"
    EXPECT_EQ(PoseNames(def.mJoints[1]), "basic;step;walk1;walk2;");
    EXPECT_EQ(def.GetSelectedPoseIndex(), 1);
    def.SelectPose(3);
    def.MoveDownSelectedPose();  // the last stays
    EXPECT_EQ(PoseNames(def.mJoints[0]), "basic;step;walk1;walk2;");

    // Deleting the last of four leaves three and selects the new last.
    def.DelSelectedPose();
    EXPECT_EQ(PoseNames(def.mJoints[0]), "basic;step;walk1;");
    EXPECT_EQ(def.mJoints[0]->mPosesCurrent, 2);
    EXPECT_EQ(def.mJoints[1]->mPosesCurrent, 2);
    def.SelectPose(0);
    def.DelSelectedPose();  // "basic" stays
    EXPECT_EQ(PoseNames(def.mJoints[1]), "basic;step;walk1;");
    def.SetSelectedPoseName("renamed");  // pose 0 keeps its name
    EXPECT_EQ(PoseNames(def.mJoints[1]), "basic;step;walk1;");
    def.SetSelectedPoseAngle(-1);  // the basic pose: the joint's angle follows
    EXPECT_EQ(def.mJoints[1]->mAngle, -1.0f);
    def.SelectPose(9);  // past the poses: nothing selected anew
    EXPECT_EQ(def.GetSelectedPoseIndex(), 0);
    EXPECT_EQ(def.mUndoSnapshots.mCount, 10);
}

TEST(RobotDefEditTest, NextAndPrevPoseWrapInsideTheRange) {
    RobotDef def;
    Fill(def);
    def.AddPose();  // a copy of the selected "basic": basic, basic1, walk1, walk2
    def.SelectPose(1);
    EXPECT_EQ(def.GetPoseName(1), "basic1");
    def.SetAnimFromPose("basic1");
    def.SetAnimToPose("walk2");
    EXPECT_EQ(def.GetAnimFirstPoseIndex(), 1);
    EXPECT_EQ(def.GetAnimLastPoseIndex(), 3);

    def.SelectPose(3);
    def.mRebuildRequested = false;
    def.NextPose();
    EXPECT_EQ(def.mJoints[0]->mPosesCurrent, 1);
    EXPECT_EQ(def.mJoints[1]->mPosesCurrent, 1);
    EXPECT_TRUE(def.mTransitionActive);
    EXPECT_EQ(def.mTransitionFromPose, FastName("walk2"));
    EXPECT_EQ(def.mTransitionToPose, FastName("basic1"));
    EXPECT_TRUE(def.mRebuildRequested);
    def.PrevPose();
    EXPECT_EQ(def.mJoints[0]->mPosesCurrent, 3);
    def.PrevPose();
    EXPECT_EQ(def.mJoints[0]->mPosesCurrent, 2);

    // A reversed range is the same range.
    def.SetAnimFromPose("walk2");
    def.SetAnimToPose("missing");  // absent: the last pose
    EXPECT_EQ(def.GetAnimFirstPoseIndex(), 3);
    EXPECT_EQ(def.GetAnimLastPoseIndex(), 3);

    RobotDef empty;
    empty.NextPose();
    EXPECT_FALSE(empty.mTransitionActive);
    empty.StartPoseTransitionByIndex(0, 1);
    EXPECT_FALSE(empty.mTransitionActive);
    EXPECT_EQ(empty.GetAnimatedPoseIndex(), 0.0f);
}

TEST(RobotDefEditTest, TransitionsAndTheAnimationPreview) {
    RobotDef def;
    Fill(def);
    def.mJoints[0]->mPoses[1].mAngle = 3.0f;
    def.mJoints[0]->mPoses[2].mAngle = -3.0f;
    def.SetPlayingAnim(true);
    def.StartPoseTransitionByIndex(1, 7);  // clamped to the last pose
    EXPECT_FALSE(def.mAnimPlaying);
    EXPECT_EQ(def.mTransitionToPose, FastName("walk2"));
    def.UpdateAnim(166);
    def.mTransitionElapsed = 0.1665f;  // t = 0.5
    // The short way through pi.
    EXPECT_NEAR(def.GetAnimatedJointAngle(FastName("hip")), 3.0f + 0.5f * 0.2831853f, 1e-5f);
    EXPECT_NEAR(def.GetAnimatedPoseIndex(), 1.5f, 1e-6f);
    def.UpdateAnim(167);
    EXPECT_FALSE(def.mTransitionActive);
    EXPECT_EQ(def.GetAnimatedPoseIndex(), 0.0f);  // the selected pose again

    // Playing over basic..walk2 at 4 poses per second.
    def.SetPlayingAnim(true);
    def.mRebuildRequested = false;
    def.UpdateAnim(125);  // phase 0.5
    EXPECT_TRUE(def.mRebuildRequested);
    EXPECT_NEAR(def.mAnimPhase, 0.5f, 1e-6f);
    EXPECT_NEAR(def.GetAnimatedPoseIndex(), 0.5f, 1e-6f);
    def.UpdateAnim(500);  // phase 2.5: the last step runs back to the first pose
    EXPECT_NEAR(def.GetAnimatedPoseIndex(), 2.0f - 0.5f * 2.0f, 1e-5f);
    EXPECT_NEAR(def.GetAnimatedJointAngle(FastName("knee")), 2.0f + 0.5f * -2.0f, 1e-5f);
}

TEST(RobotDefEditTest, StatusAndTimeline) {
    RobotDef def;
    def.ShowStatus("");
    EXPECT_EQ(def.GetStatusText(), "");
    EXPECT_EQ(def.mStatusDuration, 0u);
    def.ShowStatus("one");
    EXPECT_EQ(def.mStatusDuration, 2000u);
    def.mStatusElapsed = 1999;
    EXPECT_EQ(def.GetStatusText(), "one");
    def.mStatusElapsed = 2000;
    EXPECT_EQ(def.GetStatusText(), "");
    def.ShowStatus("two");  // a new message restarts the time
    EXPECT_EQ(def.mStatusElapsed, 0u);
    EXPECT_EQ(def.GetStatusText(), "two");

    const RectF strip = GetPoseTimelineRect(640, 480);
    EXPECT_EQ(strip.mP1, VectorF(30, 435));
    EXPECT_EQ(strip.mP2, VectorF(610, 470));
}
