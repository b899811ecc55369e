/*
 * Edits a scenario from Lua and compares what Lua reads back with the C++ object behind it. The
 * steps run in one world and depend on each other: robots are added and placed, one is deleted
 * after a save mark, then everything is cleared.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/lua_world.h"

using namespace ZRK;

// The scenario edit page drives the game's scenario through scene:SCN().
TEST(LuaScenario, ThePagesCallsReachTheGamesScenario) {
    test::LuaWorld world;
    ASSERT_TRUE(world.IsReady());
    Scenario& scenario = world.Game().mScenario;
    EXPECT_EQ(world.Eval("return scene:SCN():GetRobotsListArray()"), "[]");
    // A robot is added right after the selected one and becomes selected: with buggy1 at index 0
    // selected, tank1 lands at 1 and spider1 moves to 2.
    ASSERT_TRUE(world.Runs("local s = scene:SCN() s:AddRobot('buggy1.robot') s:AddRobot('spider1.robot') "
                           "s:SelectRobot(0) s:AddRobot('tank1.robot') "
                           "s:SetSelectedRobotPosition(VectorF(1950, -60)) s:SetSelectedRobotPosY(-70)"));
    EXPECT_EQ(world.Eval("return scene:SCN():GetRobotsListArray()"),
              "['buggy1%2Erobot','tank1%2Erobot','spider1%2Erobot']");
    EXPECT_EQ(world.Eval("local s = scene:SCN() return s:GetRobotSelectedIndex() .. ' ' .. s:GetRobotsCount()"),
              "1 3");
    EXPECT_EQ(scenario.mRobots[1]->mX, 1950.0f);
    EXPECT_EQ(world.Eval("return scene:SCN():GetSelectedRobotPosY()"), "-70");
    EXPECT_EQ(world.Eval("return scene:SCN():GetChanged() and 'changed' or 'saved'"), "changed");
    // Deleting leaves another robot selected, which takes the X of 5. These edits follow
    // SetSavedOK, so the scenario counts as changed again.
    ASSERT_TRUE(world.Runs("local s = scene:SCN() s:SetSavedOK() s:DeleteSelectedRobot() s:SetSelectedRobotPosX(5)"));
    EXPECT_EQ(world.Eval("return scene:SCN():GetSelectedRobotPosX()"), "5");
    EXPECT_EQ(scenario.GetRobotsCount(), 2);
    EXPECT_TRUE(scenario.GetChanged());
    // Clearing also drops the changed mark.
    ASSERT_TRUE(world.Runs("scene:SCN():Clear()"));
    EXPECT_EQ(scenario.GetRobotsCount(), 0);
    EXPECT_FALSE(scenario.GetChanged());
}
