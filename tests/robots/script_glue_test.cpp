/*
 * Drives robots' build and update scripts through a Lua world and checks what they leave in Lua
 * and in the collected output. Setting up a ScriptInstance gives its robot the next Robots.ObjN
 * entry, a table ObjNlua of its own, and a preset Robots.PreN that robots of one definition name
 * share. CallBuild and CallUpdate then run the preset's functions with that robot and table.
 * Numbering starts at 1 in each test because GoogleTest makes a new fixture, and so a new world,
 * each time; the names expected therefore follow the order in which a test sets robots up.
 */
#include <gtest/gtest.h>

#include <string>

#include "robots/robot.h"
#include "robots/robot_def.h"
#include "robots/script_glue.h"
#include "tests/support/lua_world.h"

using namespace ZRK;

namespace {

// Holds one Lua world per test, with script instances kept apart from the scene's robots, so a
// test can remove a robot and still call its script.
class ScriptGlueTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a world
    // that is not ready.
    void SetUp() override { ASSERT_TRUE(mWorld.IsReady()); }

    // A robot of the scene's list with a script instance of its own.
    struct Scripted {
        Robot* robot;
        ScriptInstance* script;
    };
    // Only adds the two objects and connects nothing; until Setup runs, the script has no robot,
    // names or preset.
    Scripted NewRobot() {
        Robot* robot = mWorld.Game().mRobots.AddNew();
        ScriptInstance* script = mInstances.AddNew();
        return Scripted{robot, script};
    }
    // A new robot set up as the robot builder sets one up, its build run.
    Scripted BuildRobot(const std::string& definition, const std::string& build, const std::string& update) {
        Scripted s = NewRobot();
        s.script->SetupAndCompile(s.robot, "Robot", definition, build, update);
        // Has to follow the setup: on an instance that is not set up, CallBuild does nothing.
        s.script->CallBuild();
        return s;
    }
    // Results come back as text, so numbers are compared as "1"; a Lua error comes back as text
    // too, starting with "error:".
    std::string Eval(const std::string& chunk) { return mWorld.Eval(chunk); }
    // Lua's messages left on the stack, newest first, as the frame collects them.
    std::string CollectedLines() {
        // Clearing first limits the result to messages left since the last collection, so one
        // failure is not counted again by a later check.
        mWorld.Lua().ClearOutput();
        mWorld.Lua().CollectOutput();
        std::string lines;
        for (int32_t k = 0; k < mWorld.Lua().GetOutputLineCount(); ++k) lines += mWorld.Lua().GetOutputLine(k) + "\n";
        return lines;
    }

    test::LuaWorld mWorld;
    // Declared after mWorld and so destroyed before it: the array goes while the Lua world still
    // exists.
    PtrArray<ScriptInstance> mInstances;
};

}  // namespace

TEST(ScriptKindsTable, TwoKindsWithTheirHeaders) {
    // The global is restored only after the local table's scope has closed, so neither its
    // construction nor its destruction can leave a changed pointer to later tests.
    ScriptKinds* saved = gScriptKinds;
    {
        ScriptKinds kinds;
        ASSERT_EQ(kinds.mKinds.mCount, 2);
        ScriptKind* robot = kinds.Find("Robot");
        ASSERT_NE(robot, nullptr);
        // Put after a table name such as Robots.Pre1, this text opens a Lua function assignment;
        // its parameters are the names robot and mobj that script bodies use.
        EXPECT_EQ(robot->mBuildHeader, ".Build = function(robot,mobj)");
        EXPECT_EQ(robot->mUpdateHeader, ".Update = function(robot,mobj)");
        ScriptKind* joint = kinds.Find("Joint");
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->mBuildHeader, ".Build = function(joint,mobj)");
        EXPECT_EQ(joint->mUpdateHeader, ".Update = function(joint,mobj)");
        // Kind names match by exact case, and an empty name finds nothing.
        EXPECT_EQ(kinds.Find("robot"), nullptr);
        EXPECT_EQ(kinds.Find(""), nullptr);
    }
    gScriptKinds = saved;
}

TEST_F(ScriptGlueTest, RobotsOfOneDefinitionShareAPreset) {
    Scripted first = BuildRobot("spider", "mobj.built = 1", "");
    EXPECT_EQ(first.script->mObjectName, "Robots.Obj1");
    EXPECT_EQ(first.script->mPrivateTableName, "Robots.Obj1lua");
    ASSERT_NE(first.script->mPreset, nullptr);
    EXPECT_EQ(first.script->mPreset->mTableName, "Robots.Pre1");
    // The empty update text leaves Update nil instead of defining a function that does nothing.
    EXPECT_EQ(Eval("return (Robots.Pre1.Build ~= nil and Robots.Pre1.Update == nil) and 'ok' or 'no'"), "ok");
    // Lua's "and" yields its right side when the left is true, so "1" proves both that the robot
    // is alive and that its build ran.
    EXPECT_EQ(Eval("return Robots.Obj1:IsAlive() and Robots.Obj1lua.built"), "1");

    Scripted second = BuildRobot("spider", "mobj.built = 2", "");
    EXPECT_EQ(second.script->mObjectName, "Robots.Obj2");
    EXPECT_EQ(second.script->mPreset, first.script->mPreset);
    EXPECT_EQ(Eval("return Robots.Pre2 == nil and 'reused' or 'new'"), "reused");
    // The second build text replaces Build in the shared preset, yet Obj1lua keeps 1 because the
    // first robot's build had already run.
    EXPECT_EQ(Eval("return Robots.Obj1lua.built .. ' ' .. Robots.Obj2lua.built"), "1 2");

    // Another definition gets the next preset number.
    Scripted other = BuildRobot("walker", "", "");
    EXPECT_EQ(other.script->mPreset->mTableName, "Robots.Pre2");
    EXPECT_EQ(mWorld.Presets().mPresets.mCount, 2);
    EXPECT_EQ(CollectedLines(), "");
}

TEST_F(ScriptGlueTest, EachRobotKeepsItsOwnTableThroughItsUpdates) {
    const char* build = "mobj.ticks = 0; mobj.toys = robot:GetToyCount()";
    const char* update = "mobj.ticks = mobj.ticks + 1";
    Scripted a = BuildRobot("spider", build, update);
    Scripted b = BuildRobot("spider", build, update);
    for (int tick = 0; tick < 3; ++tick) a.script->CallUpdate();
    b.script->CallUpdate();
    // Both robots run the same Update function; three calls against one give "3 1" only if each
    // call passes its own robot's table.
    EXPECT_EQ(Eval("return Robots.Obj1lua.ticks .. ' ' .. Robots.Obj2lua.ticks"), "3 1");
    EXPECT_EQ(Eval("return Robots.Obj1lua.toys"), "0");
    EXPECT_EQ(CollectedLines(), "");
}

// The update call's text is compiled once; it still runs every call with
// the robot's own table, looks its preset's function, the robot and the table
// up by name each time (so that Lua may replace them), and its errors read as
// those of the text compiled anew.
TEST_F(ScriptGlueTest, UpdateCallsRunAsTheirTextCompiledAnew) {
    const char* build = "mobj.ticks = 0";
    // The count goes up before the failing call, so the error at 2 does not undo it and the third
    // update still reaches 3.
    const char* update = "mobj.ticks = mobj.ticks + 1 if mobj.ticks == 2 then nothing_here() end";
    Scripted a = BuildRobot("spider", build, update);
    Scripted b = BuildRobot("spider", build, update);
    std::string lines;
    for (int tick = 0; tick < 3; ++tick) {
        a.script->CallUpdate();
        b.script->CallUpdate();
        // Collected inside the loop because each collection drops the lines of the one before.
        lines += CollectedLines();
    }
    EXPECT_EQ(Eval("return Robots.Obj1lua.ticks .. ' ' .. Robots.Obj2lua.ticks"), "3 3");
    // Each robot's second update failed, and said so.
    const std::string error = "attempt to call global 'nothing_here'";
    const size_t first = lines.find(error);
    ASSERT_NE(first, std::string::npos) << lines;
    EXPECT_NE(lines.find(error, first + 1), std::string::npos) << lines;

    mWorld.Runs("Robots.Obj1lua = {ticks = 40}");
    mWorld.Runs("Robots.Pre1.Update = function(robot, mobj) mobj.ticks = mobj.ticks + 100 end");
    a.script->CallUpdate();
    b.script->CallUpdate();
    // Robot one starts from the replaced table, 40 + 100 = 140; robot two keeps its own, 3 + 100 =
    // 103.
    EXPECT_EQ(Eval("return Robots.Obj1lua.ticks .. ' ' .. Robots.Obj2lua.ticks"), "140 103");

    // An error of the call itself: the same message as the text run afresh.
    mWorld.Runs("Robots.Pre1 = nil");
    // Must stay identical to the update call's text for the first robot, since the whole messages
    // are compared below, including any source text Lua quotes in them.
    const std::string callText = "if Robots.Pre1.Update then Robots.Pre1.Update(Robots.Obj1,Robots.Obj1lua) end;";
    EXPECT_FALSE(mWorld.Lua().RunString(callText, true));
    const std::string fresh = CollectedLines();
    EXPECT_NE(fresh.find("attempt to index field 'Pre1'"), std::string::npos) << fresh;
    a.script->CallUpdate();
    EXPECT_EQ(CollectedLines(), fresh);
    // A second failing call shows that the first left the compiled chunk usable and that messages
    // do not pile up.
    a.script->CallUpdate();
    EXPECT_EQ(CollectedLines(), fresh);
}

TEST_F(ScriptGlueTest, EmptyScriptsCallNothing) {
    Scripted s = BuildRobot("idle", "", "");
    // With Update nil, the call's own "if" test skips it, so no message appears.
    s.script->CallUpdate();
    EXPECT_EQ(Eval("return (Robots.Pre1.Build == nil and Robots.Pre1.Update == nil) and 'nil' or 'set'"), "nil");
    EXPECT_EQ(CollectedLines(), "");
}

TEST_F(ScriptGlueTest, ErrorsShowAsOutputLines) {
    // A syntax error leaves Build nil: the build call does nothing.
    Scripted broken = BuildRobot("broken", "mobj.x = = 1", "");
    EXPECT_EQ(Eval("return Robots.Pre1.Build == nil and 'nil' or 'set'"), "nil");
    // Takes object number 2 but reuses the broken preset, which is why the next two robots are
    // Obj3 and Obj4.
    Scripted again = BuildRobot("broken", "mobj.x = = 1", "");
    std::string lines = CollectedLines();
    EXPECT_NE(lines.find("unexpected symbol near '='"), std::string::npos) << lines;

    // A run-time error in one robot's update does not stop the next robot's.
    Scripted failing = BuildRobot("failing", "", "mobj.n = (mobj.n or 0) + 1; nothing_here()");
    Scripted fine = BuildRobot("fine", "", "mobj.n = (mobj.n or 0) + 1");
    failing.script->CallUpdate();
    fine.script->CallUpdate();
    lines = CollectedLines();
    EXPECT_NE(lines.find("attempt to call global 'nothing_here'"), std::string::npos) << lines;
    // The failing script adds 1 before its bad call, so its count is 1 as well; the other robot's
    // 1 shows that the error stayed within one call.
    EXPECT_EQ(Eval("return Robots.Obj3lua.n .. ' ' .. Robots.Obj4lua.n"), "1 1");

    // A script that never ends is stopped, and the others go on.
    Scripted endless = BuildRobot("endless", "", "while true do end");
    endless.script->CallUpdate();
    fine.script->CallUpdate();
    lines = CollectedLines();
    EXPECT_NE(lines.find("budget"), std::string::npos) << lines;
    // Up from 1: the robot called after the endless script still got its update.
    EXPECT_EQ(Eval("return Robots.Obj4lua.n"), "2");
    (void)broken;
    (void)again;
}

TEST_F(ScriptGlueTest, TheCurrentlyScriptedObjectCrossesAsAHandle) {
    // Before any robot of this world was set up, no live object is current.
    EXPECT_EQ(Eval("return ToRobot(0) == nil and 'nil' or 'robot'"), "nil");
    EXPECT_EQ(Eval("return ToRobot(GetCurrentlyScriptedObject()) == nil and 'nil' or 'robot'"), "nil");

    Scripted s = BuildRobot("spider", "", "");
    EXPECT_EQ(GetCurrentlyScriptedObject(), s.robot);
    // The handle is kept as text and pasted into later chunks, so it can be tried again once the
    // robot is gone.
    const std::string handle = Eval("return GetCurrentlyScriptedObject()");
    EXPECT_NE(handle, "0");
    EXPECT_EQ(Eval("return ToRobot(" + handle + "):IsAlive() and 'alive' or 'dead'"), "alive");
    // A negative number, a fraction, one far out of range and one at the limit of exact whole
    // doubles must each give nil, not be rounded or wrapped into some robot's handle.
    for (const char* wrong : {"-1", "0.5", "1e300", "2^53"})
        EXPECT_EQ(Eval(std::string("return ToRobot(") + wrong + ") == nil and 'nil' or 'robot'"), "nil") << wrong;

    // The robot leaves the scene: the handle and the Lua entries no longer reach it.
    mWorld.Game().mRobots.RemoveAt(mWorld.Game().mRobots.IndexOf(s.robot));
    EXPECT_EQ(GetCurrentlyScriptedObject(), nullptr);
    // Zero is the handle for no object, and ToRobot(0) gives nil, so a script can pass this result
    // on directly.
    EXPECT_EQ(Eval("return GetCurrentlyScriptedObject()"), "0");
    EXPECT_EQ(Eval("return ToRobot(" + handle + ") == nil and 'nil' or 'robot'"), "nil");
    // The Robots.Obj1 entry itself remains; using it raises an error that names the cause.
    EXPECT_EQ(Eval("return Robots.Obj1:IsAlive()"), "error: std::runtime_error: 'the engine object no longer exists'");
    // Its update chunk now fails instead of touching the robot.
    s.script->mPreset->mUpdateBody = "mobj.alive = robot:IsAlive()";
    // The robot was built with an empty update, so the preset needs a body compiled into it before
    // CallUpdate has anything to run.
    s.script->mPreset->CompileUpdate();
    s.script->CallUpdate();
    EXPECT_NE(CollectedLines().find("no longer exists"), std::string::npos);
}

TEST_F(ScriptGlueTest, RobotsOfTheBuilderListAreFoundToo) {
    // This robot is in the builder's list and not in mRobots, so its script works only if the
    // lookup of live robots covers both lists.
    Robot* preview = mWorld.Game().mBuilderRobots.AddNew();
    ScriptInstance* script = mInstances.AddNew();
    script->SetupAndCompile(preview, "Robot", "spider", "mobj.seen = robot:GetJointCount()", "");
    script->CallBuild();
    // A new robot has no joints; "0" shows that the method call reached it, as a failed build
    // would leave the field nil.
    EXPECT_EQ(Eval("return Robots.Obj1lua.seen"), "0");
}

TEST_F(ScriptGlueTest, SetupRefusals) {
    Robot* robot = mWorld.Game().mRobots.AddNew();
    ScriptInstance none;
    none.Setup(nullptr, "Robot", "spider");
    EXPECT_FALSE(none.mSetUp);
    ScriptInstance unknown;
    unknown.Setup(robot, "Wheel", "spider");
    EXPECT_FALSE(unknown.mSetUp);
    unknown.Setup(robot, "", "spider");
    EXPECT_FALSE(unknown.mSetUp);
    unknown.CallBuild();
    unknown.CallUpdate();
    // Neither the refused setups nor the calls on an unset instance used up an object number.
    EXPECT_EQ(mWorld.Lua().mNextObjectNumber, 1);

    ScriptInstance once;
    once.Setup(robot, "Robot", "spider");
    // A second Setup is ignored: the name stays "spider" and the next number is 2, not 3.
    once.Setup(robot, "Robot", "walker");
    EXPECT_TRUE(once.mSetUp);
    EXPECT_EQ(once.mPresetName, "spider");
    EXPECT_EQ(once.mObjectName, "Robots.Obj1");
    EXPECT_EQ(mWorld.Lua().mNextObjectNumber, 2);

    // The preset table refuses an empty kind or name, although Setup itself accepts an empty
    // preset name and makes one up.
    EXPECT_EQ(mWorld.Presets().FindOrCreate("", "spider"), nullptr);
    EXPECT_EQ(mWorld.Presets().FindOrCreate("Robot", ""), nullptr);
    EXPECT_EQ(mWorld.Presets().FindOrCreate("Robot", "spider"), once.mPreset);
    EXPECT_EQ(CollectedLines(), "");
}

TEST_F(ScriptGlueTest, AnEmptyPresetNameGivesAPresetOfItsOwn) {
    Scripted a = NewRobot();
    a.script->Setup(a.robot, "Robot", "");
    EXPECT_EQ(a.script->mPresetName, "AutoPreset 0");
    Scripted b = NewRobot();
    b.script->Setup(b.robot, "Robot", "");
    EXPECT_EQ(b.script->mPresetName, "AutoPreset 1");
    // The generated names differ, so two unnamed robots never share functions the way robots of
    // one definition do.
    EXPECT_NE(a.script->mPreset, b.script->mPreset);
}

TEST_F(ScriptGlueTest, BuiltRobotsRunTheirDefinitionsScriptsEveryTick) {
    RobotDef def;
    def.SetName("spider");
    def.mBuildScript = "mobj.ticks = 0";
    def.mUpdateScript = "mobj.ticks = mobj.ticks + 1";
    // Passing nullptr as the robot asks for a new one; passing an existing robot, as further down,
    // rebuilds that one.
    Robot* first = mWorld.Game().BuildRobotFromDef(false, &def, nullptr, VectorF(0, 0));
    Robot* second = mWorld.Game().BuildRobotFromDef(false, &def, nullptr, VectorF(100, 0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->mScript.mObjectName, "Robots.Obj1");
    EXPECT_EQ(second->mScript.mObjectName, "Robots.Obj2");
    EXPECT_EQ(first->mScript.mPreset, second->mScript.mPreset);
    EXPECT_EQ(first->mScript.mPreset->mTableName, "Robots.Pre1");

    // Step calls the update scripts itself, once per robot, so three steps give "3 3".
    for (int tick = 0; tick < 3; ++tick) mWorld.Game().Step();
    EXPECT_EQ(Eval("return Robots.Obj1lua.ticks .. ' ' .. Robots.Obj2lua.ticks"), "3 3");

    // Rebuilding a robot in place runs no build script again.
    mWorld.Game().BuildRobotFromDef(false, &def, first, VectorF(0, 0));
    // A second run of the build script would have reset the count to 0.
    EXPECT_EQ(Eval("return Robots.Obj1lua.ticks"), "3");

    // A build script that fails shows up in the output lines at once.
    RobotDef broken;
    broken.SetName("broken");
    broken.mBuildScript = "mobj.x = robot:NoSuchMethod()";
    // Emptied so that the count of one below can only come from the broken build.
    mWorld.Lua().ClearOutput();
    mWorld.Game().BuildRobotFromDef(false, &broken, nullptr, VectorF(0, 0));
    // No CollectOutput call comes before this: building the robot must already have moved the
    // message into the output lines.
    ASSERT_EQ(mWorld.Lua().GetOutputLineCount(), 1);
    EXPECT_NE(mWorld.Lua().GetOutputLine(0).find("NoSuchMethod"), std::string::npos) << mWorld.Lua().GetOutputLine(0);
}
