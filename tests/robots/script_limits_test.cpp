// Scripts that cannot stall or exhaust the program: the budget of a robot's
// build and update calls and the switch-off after a stop, the Lua state's
// memory limit, scenario build scripts that change the scenario or restart
// the game while it spawns, restarts asked for from scripts, and a build
// script that deletes the robot it builds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <lua.hpp>

#include "foundation/byte_stream.h"
#include "foundation/files.h"
#include "foundation/os_files.h"
#include "robots/robot_def.h"
#include "robots/robot_file.h"
#include "tests/support/lua_world.h"
#include "tests/support/temp_data_tree.h"

using namespace ZRK;

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The output lines since the last call, newest first, joined by "|".
std::string OutputLines(LuaManager& lua) {
    lua.CollectOutput();
    std::string lines;
    for (int32_t k = 0; k < lua.GetOutputLineCount(); ++k) lines += lua.GetOutputLine(k) + "|";
    lua.ClearOutput();
    return lines;
}

// A game with a Lua state and robots of part-less definitions whose scripts
// the test gives.
class ScriptLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mWorld.IsReady());
        ASSERT_TRUE(Game().Scene::SetPhysicsFrequency(210));
    }
    ZRKGame& Game() { return mWorld.Game(); }
    LuaManager& Lua() { return mWorld.Lua(); }

    Robot* Build(const std::string& name, const std::string& build, const std::string& update,
                 Robot* reuse = nullptr) {
        mDef.Clear();
        mDef.mName.SetByString(name);
        mDef.mBuildScript = build;
        mDef.mUpdateScript = update;
        return Game().BuildRobotFromDef(false, &mDef, reuse, VectorF(0, 0));
    }
    // Lua's number n of the robot's private table (-1 when it has none).
    int Count(Robot* robot, const char* field = "n") {
        const std::string value =
            mWorld.Eval("return " + robot->mScript.mPrivateTableName + "." + field + " or -1");
        return std::stoi(value);
    }

    test::LuaWorld mWorld;
    RobotDef mDef;
};

// A robots folder of the test's own, holding one robot file of the given
// scripts, in place of the data directory's while it lives.
class RobotsFolderOfItsOwn {
public:
    RobotsFolderOfItsOwn(const std::string& build, const std::string& update) : mSaved(GetRobotsFolder()) {
        if (!mTree.IsValid()) return;
        SetRobotsFolder(FromNativePath(mTree.GetRoot()));
        RobotDef def;
        def.mName.SetByString("scripted");
        def.mBuildScript = build;
        def.mUpdateScript = update;
        ByteStream stream;
        WriteRobotFile(stream, def);
        mWritten = stream.SaveToFile(GetRobotsFolder() + GetName());
    }
    ~RobotsFolderOfItsOwn() { SetRobotsFolder(mSaved); }
    RobotsFolderOfItsOwn(const RobotsFolderOfItsOwn&) = delete;
    RobotsFolderOfItsOwn& operator=(const RobotsFolderOfItsOwn&) = delete;

    bool IsWritten() const { return mWritten; }
    std::string GetName() const { return "scripted.robot"; }

private:
    std::string mSaved;
    test::TempDataTree mTree;
    bool mWritten = false;
};

}  // namespace

// An update script that never ends is stopped once, within the time of a
// frame, and switched off: later ticks do not run it again and take no longer
// than ticks without it. Another robot's update goes on running.
TEST_F(ScriptLimitsTest, AnEndlessUpdateIsSwitchedOffAfterOneStop) {
    Robot* endless = Build("endless", "", "mobj.n = (mobj.n or 0) + 1 while true do end");
    Robot* fine = Build("fine", "", "mobj.n = (mobj.n or 0) + 1");
    OutputLines(Lua());

    auto start = std::chrono::steady_clock::now();
    Game().Step();
    const double stopped = SecondsSince(start);
    EXPECT_LT(stopped, 0.25);  // the stop costs about a million instructions, not seconds
    EXPECT_TRUE(endless->mScript.mSwitchedOff);
    EXPECT_FALSE(fine->mScript.mSwitchedOff);
    const std::string lines = OutputLines(Lua());
    EXPECT_NE(lines.find("endless: the update script ran past its budget"), std::string::npos) << lines;
    EXPECT_NE(lines.find("switched off"), std::string::npos) << lines;

    start = std::chrono::steady_clock::now();
    for (int tick = 0; tick < 20; ++tick) Game().Step();
    const double twenty = SecondsSince(start);
    EXPECT_EQ(Count(endless), 1);  // its update ran once, in the stopped tick
    EXPECT_EQ(Count(fine), 21);
    EXPECT_LT(twenty, 0.25) << "20 ticks after the stop took " << twenty << " s";
    EXPECT_EQ(OutputLines(Lua()), "");  // and said so once
}

// A build script that never ends is stopped and switches the robot off: its
// update does not run until the robot is built again.
TEST_F(ScriptLimitsTest, AnEndlessBuildSwitchesTheRobotOffUntilItIsBuiltAgain) {
    Robot* robot = Build("stuck", "while true do end", "mobj.n = (mobj.n or 0) + 1");
    ASSERT_NE(robot, nullptr);
    EXPECT_TRUE(robot->mScript.mSwitchedOff);
    const std::string lines = OutputLines(Lua());
    EXPECT_NE(lines.find("stuck: the build script ran past its budget"), std::string::npos) << lines;
    for (int tick = 0; tick < 3; ++tick) Game().Step();
    EXPECT_EQ(Count(robot), -1);
    // Built again in place (the robot editor's rebuild), its scripts run again.
    ASSERT_EQ(Build("stuck", "while true do end", "mobj.n = (mobj.n or 0) + 1", robot), robot);
    EXPECT_FALSE(robot->mScript.mSwitchedOff);
    Game().Step();
    EXPECT_EQ(Count(robot), 1);
    // An ordinary error does not switch a script off.
    Robot* failing = Build("failing", "", "mobj.n = (mobj.n or 0) + 1 nothing_here()");
    Game().Step();
    Game().Step();
    EXPECT_FALSE(failing->mScript.mSwitchedOff);
    EXPECT_EQ(Count(failing), 2);
}

// A script that fills memory gets Lua's "not enough memory" error; the state
// gives the room back and the next chunk runs.
TEST_F(ScriptLimitsTest, ATableFillingScriptGetsTheMemoryErrorAndTheStateGoesOn) {
    const auto start = std::chrono::steady_clock::now();
    const std::string error = mWorld.Eval("local t = {} local i = 0 while true do i = i + 1 t[i] = i end");
    EXPECT_NE(error.find("not enough memory"), std::string::npos) << error;
    EXPECT_LE(Lua().mMemoryUsed, LuaManager::kMemoryLimit);
    EXPECT_LT(SecondsSince(start), 20.0);
    // Strings that double until they cannot.
    const std::string strings = mWorld.Eval("local s = 'x' while true do s = s .. s end");
    EXPECT_NE(strings.find("not enough memory"), std::string::npos) << strings;
    EXPECT_EQ(mWorld.Eval("local t = {} for i = 1, 1000 do t[i] = i end return #t"), "1000");
    // An update script that grows a global table every tick stops at the
    // limit with the same error while the ticks go on.
    lua_gc(Lua().mState, LUA_GCCOLLECT, 0);
    Lua().mMemoryLimit = Lua().mMemoryUsed + (size_t(4) << 20);
    Robot* hoarder = Build("hoarder", "", "hoard = hoard or {} for i = 1, 50000 do hoard[#hoard + 1] = i end");
    ASSERT_NE(hoarder, nullptr);
    OutputLines(Lua());
    std::string lines;
    for (int tick = 0; tick < 20; ++tick) {
        Game().Step();
        lines += OutputLines(Lua());
    }
    EXPECT_NE(lines.find("not enough memory"), std::string::npos) << lines;
    EXPECT_FALSE(hoarder->mScript.mSwitchedOff);
    EXPECT_EQ(Game().mTick, 20);
    mWorld.Runs("hoard = nil");
    Lua().mMemoryLimit = LuaManager::kMemoryLimit;
}

// Build scripts of the scenario's robots that clear the scenario, add a
// hundred robots to it or restart the game while it spawns: every robot of
// the list as it was is built once, and no restart runs from inside another.
TEST_F(ScriptLimitsTest, ScenarioBuildScriptsThatChangeTheScenarioOrRestartRunClean) {
    struct Case {
        const char* what;
        const char* build;
        int32_t entriesAfter;
    } cases[] = {
        {"clear the scenario", "scene:SCN():Clear()", 0},
        {"add a hundred robots", "for i = 1, 100 do scene:SCN():AddRobot('more.robot') end", 3 + 300},
        {"restart the game", "zrk:Reset()", 3},
        {"replay", "zrk:Replay()", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::LuaWorld world;
        ASSERT_TRUE(world.IsReady());
        RobotsFolderOfItsOwn file(std::string("mobj.built = 1 ") + c.build, "mobj.n = (mobj.n or 0) + 1");
        ASSERT_TRUE(file.IsWritten());
        ZRKGame& game = world.Game();
        ASSERT_TRUE(game.Scene::SetPhysicsFrequency(210));
        for (int i = 0; i < 3; ++i) game.mScenario.AddRobot(file.GetName());
        game.Clear(false);
        EXPECT_EQ(game.mRobots.mCount, 3);
        EXPECT_EQ(game.mScenario.GetRobotsCount(), c.entriesAfter);
        EXPECT_EQ(game.mPendingRestart, -1);  // a restart asked from inside one is dropped
        for (int tick = 0; tick < 5; ++tick) game.Step();
        game.RunPendingRestart();
        EXPECT_EQ(game.mTick, 5);
        EXPECT_EQ(game.mRobots.mCount, 3);
    }
}

// A restart that an update script asks for waits until the tick has ended,
// then runs once.
TEST_F(ScriptLimitsTest, ARestartAskedForInATickRunsOnceTheTickHasEnded) {
    Build("restarter", "", "mobj.n = (mobj.n or 0) + 1 if mobj.n == 3 then zrk:Reset() end");
    for (int tick = 0; tick < 3; ++tick) Game().Step();
    EXPECT_EQ(Game().mTick, 3);  // not cleared under the tick's feet
    EXPECT_EQ(Game().mPendingRestart, 0);
    Game().RunPendingRestart();
    EXPECT_EQ(Game().mTick, 0);
    EXPECT_EQ(Game().mPendingRestart, -1);
    EXPECT_EQ(Game().mRobots.mCount, 0);  // the robot was not of the scenario
    // Outside a tick a restart runs at once.
    Game().Step();
    Game().Reset();
    EXPECT_EQ(Game().mTick, 0);
}

namespace {

ZRKGame* sClearingGame = nullptr;

// A Lua function that empties the world at once, as no bound call does today.
int ClearTheWorldNow(lua_State*) {
    if (sClearingGame) sClearingGame->Scene::Clear(false);
    return 0;
}

}  // namespace

// A build script that deletes the robot it builds: the builder answers null;
// an update script may delete its robot too.
TEST_F(ScriptLimitsTest, ABuildScriptThatDeletesItsRobotGivesNoRobot) {
    sClearingGame = &Game();
    lua_register(Lua().mState, "ClearTheWorldNow", ClearTheWorldNow);
    EXPECT_EQ(Build("vanishing", "ClearTheWorldNow()", ""), nullptr);
    EXPECT_EQ(Game().mRobots.mCount, 0);
    Robot* kept = Build("kept", "mobj.n = 1", "mobj.n = mobj.n + 1");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(Count(kept), 1);
    // An update that deletes its robot, and the robot's compiled call with
    // it, while that call runs.
    Robot* vanishing = Build("vanishing update", "", "ClearTheWorldNow()");
    ASSERT_NE(vanishing, nullptr);
    vanishing->CallUpdateScript();
    EXPECT_EQ(Game().mRobots.mCount, 0);
    Robot* next = Build("kept", "mobj.n = 1", "mobj.n = mobj.n + 1");
    ASSERT_NE(next, nullptr);
    next->CallUpdateScript();
    next->CallUpdateScript();
    EXPECT_EQ(Count(next), 3);
    sClearingGame = nullptr;
}
