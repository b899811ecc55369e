// The robot editor page's side of the edited definition: its Lua entries as
// the page calls them, through scene:SRD().
#include <gtest/gtest.h>

#include <string>

#include "tests/support/lua_world.h"

using namespace ZRK;

namespace {

class LuaRobotDefTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mWorld.IsReady()); }
    // The local d lasts for one chunk only, but the definition behind it keeps its edits, so each
    // step in a test builds on the ones before.
    std::string Eval(const std::string& chunk) { return mWorld.Eval("local d = scene:SRD() " + chunk); }
    test::LuaWorld mWorld;
};

}  // namespace

TEST_F(LuaRobotDefTest, ThePageEditsUndoesAndReadsTheLists) {
    // A new object becomes the selected one, so each name goes to the object just added. The list
    // escapes the space as %20.
    EXPECT_EQ(Eval("d:AddObject() d:ObjectSetName('body') d:AddObject() d:ObjectSetName('big leg') "
                   "return d:GetObjectsListArray()"),
              "['body','big%20leg']");
    // The four numbers are two corners, not a corner and a size: the second Y reads 40, where a
    // height of 40 from 2 would give 42.
    EXPECT_EQ(Eval("d:ObjectSetTextureCrop(1, 2, 30, 40) local r = d:ObjectGetTextureCrop() "
                   "return r.mP1.mX .. ',' .. r.mP2.mY"),
              "1,40");
    EXPECT_EQ(Eval("d:ObjectSetPosX(12.5) return d:ObjectGetPosX()"), "12.5");
    // The -1 would show that Undo had nothing to take back; 0 is the position before the edit.
    EXPECT_EQ(Eval("return d:Undo() and d:ObjectGetPosX() or -1"), "0");
    EXPECT_EQ(mWorld.Game().mEditedRobotDef.GetStatusText(), "UNDO APPLIED > object positon (x)");
    EXPECT_EQ(Eval("d:Redo() return d:ObjectGetPosX()"), "12.5");
    EXPECT_EQ(Eval("return d:GetChanged() and 'changed' or 'saved'"), "changed");

    // Joints and poses.
    EXPECT_EQ(Eval("d:AddJoint() d:JointSetName('hip') d:SelectObject(0) d:JointSetObjANameBySel() "
                   "d:AddPose() d:SetSelectedPoseName('step') d:SetSelectedPoseAngle(1) "
                   "return d:JointGetObjAName() .. ' ' .. d:GetSelectedPoseIndex() .. ' ' .. d:GetPosesListArray()"),
              "body 1 ['basic%20%28%200%20%29%20','step%20%28%2057%2E2957%20%29%20']");
    EXPECT_EQ(Eval("d:SetAnimFromPose('basic') d:SetAnimToPose('step') return d:GetAnimToPose()"), "step");
    // The script arrives percent-encoded and is stored decoded: %20 becomes a space and %3D an
    // equals sign.
    EXPECT_EQ(Eval("d:SetScriptOnBuild('mobj.x%20%3D%201') return d:GetScriptOnBuild()"), "mobj.x = 1");
    EXPECT_EQ(Eval("d:AddParticles() d:ParticlesSetLayer(-2) return d:ParticlesGetLayer() .. ' ' .. "
                   "d:GetParticlesCount()"),
              "-2 1");
    EXPECT_EQ(Eval("return d:GetPrevVersionsListArray()"), "[]");
}

TEST_F(LuaRobotDefTest, TheSceneSavesAndLoadsTheEditedDefinitionsFile) {
    // The test program's data directory has no robots folder: the save fails
    // and says so, the load leaves the definition as it was.
    EXPECT_EQ(Eval("d:SetName('nowhere') d:AddObject() scene:SaveRobotDef() return d:GetChanged() and 'kept' or ''"),
              "kept");
    // The file name in the message is the definition's name with .robot added.
    EXPECT_EQ(mWorld.Game().mEditedRobotDef.GetStatusText(), "SAVE FAILED > nowhere.robot");
    // A failed save must not ask for a thumbnail.
    EXPECT_EQ(mWorld.Game().mRobotThumbnailRequest, 0);
    // The one object is the one added before the failed save; none of the three loads may replace
    // or clear it.
    EXPECT_EQ(Eval("scene:LoadRobotDef('absent.robot') scene:LoadRobotDefCurrentVersion() "
                   "scene:LoadRobotDefPrevVersionSelected() return d:GetObjectsCount()"),
              "1");
}
