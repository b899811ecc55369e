/*
 * Runs short Lua chunks against a game world and compares the text they return, often reading the
 * C++ objects as well to see what a call really changed. Toys, joints, terrain objects and robots
 * are made from C++ in the game's lists; the chunks reach them through the globals zrk, scene and
 * Robots, mostly by way of the current selection. Results are compared as text, so numbers appear
 * in Lua's own format. The central rule is the lifetime of references: one kept in Lua must turn
 * into a Lua error once its engine object is deleted. Other tests pin which getters hand out
 * copies and how setters treat numbers they cannot store.
 */
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "robots/robot.h"
#include "scene/bend_object.h"
#include "scene/joint.h"
#include "scene/particle_system.h"
#include "scene/toy.h"
#include "tests/support/lua_world.h"

using namespace ZRK;

namespace {

// Compared as a whole string, so the exception's type, its wording and the "error: " prefix are
// all fixed by the tests that use it.
const char* const kGone = "error: std::runtime_error: 'the engine object no longer exists'";

// GoogleTest constructs a new fixture for every test, so Lua globals such as kept and the game's
// lists start afresh each time. Within one test they last from chunk to chunk.
class LuaApiTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no chunk runs in a world
    // that did not start.
    void SetUp() override { ASSERT_TRUE(mWorld.IsReady()); }

    std::string Eval(const std::string& chunk) { return mWorld.Eval(chunk); }
    // A toy of the scene's list, selected.
    Toy* SelectNewToy() {
        Toy* toy = Game().mToys.NewToy();
        // The selection is an index into the list, not a pointer. After the selected toy is
        // removed, the same index can therefore mean the toy that moved into its place.
        Game().mToys.mToys.mCurrent = Game().mToys.mToys.IndexOf(toy);
        return toy;
    }
    // Removes through the toy list itself, the step after which Lua references to this toy have to
    // fail.
    void DeleteToy(Toy* toy) { Game().mToys.RemoveToy(toy); }
    ZRKGame& Game() { return mWorld.Game(); }

    test::LuaWorld mWorld;
};

// True when the chunk's text contains the part.
::testing::AssertionResult Contains(const std::string& text, const std::string& part) {
    if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
    // Carries both strings, so a failing EXPECT_TRUE shows what Lua really answered.
    return ::testing::AssertionFailure() << "\"" << text << "\" lacks \"" << part << "\"";
}

}  // namespace

// Value types belong to Lua once constructed, so no scene object is needed here. The chunks keep
// to locals and leave nothing behind for the next row.
TEST_F(LuaApiTest, ValueTypes) {
    struct Case {
        // Comparisons are turned into words such as 'equal', because a Lua boolean has no text
        // form when it is read from the stack as a string.
        const char* chunk;
        const char* result;
    };
    // Some results worked out: Normalize(10) scales (3, 4), of length 5, to (6, 8). Rotating (1,
    // 0) by a quarter turn gives y = -1, and floor(-1 + 0.5) = -1 absorbs the float error. Bytes
    // wrap: 300 - 256 = 44, -1 becomes 255 and 256 becomes 0. A FastName keeps 16 characters, so
    // the 20 letters a to t end at p.
    const Case cases[] = {
        {"return VectorF(3, 4):GetLength()", "5"},
        {"return VectorF(1, 2) + VectorF(3, 4) == VectorF(4, 6) and 'equal' or 'not'", "equal"},
        {"return VectorF(1, 2) == VectorF(1, 3) and 'equal' or 'not'", "not"},
        {"local v = VectorF(1, 2) * 2 return v.mX .. ',' .. v.mY", "2,4"},
        {"local v = VectorF(6, 8) - VectorF(1, 2) return v.mX .. ',' .. v.mY", "5,6"},
        {"local v = VectorF(6, 8) / VectorF(2, 4) return v.mX .. ',' .. v.mY", "3,2"},
        {"local v = VectorF(6, 8) * VectorF(2, 4) return v.mX .. ',' .. v.mY", "12,32"},
        {"local v = VectorF(6, 8) + 1 return v.mX .. ',' .. v.mY", "7,9"},
        {"local v = VectorF(6, 8) - 1 return v.mX .. ',' .. v.mY", "5,7"},
        {"local v = VectorF(6, 8) / 2 return v.mX .. ',' .. v.mY", "3,4"},
        {"local v = VectorF(3, 4) v:Normalize(10) return v.mX .. ',' .. v.mY", "6,8"},
        {"local v = VectorF(1, 0) v:Rotate(math.pi / 2) return math.floor(v.mY + 0.5)", "-1"},
        {"local v = VectorF(1, 2) v.mX = 7 return v.mX", "7"},
        // Default construction gives zeroes, never leftovers of memory.
        {"local v = VectorF() return v.mX .. ',' .. v.mY", "0,0"},
        {"local v = VectorI() return v.mX .. ',' .. v.mY", "0,0"},
        {"local r = RectI() return r.mP1.mX .. r.mP1.mY .. r.mP2.mX .. r.mP2.mY", "0000"},
        {"local c = ColorRGB() return c.mRed .. c.mGreen .. c.mBlue", "000"},
        {"local c = ColorRGBA() return c.mRed .. c.mGreen .. c.mBlue .. c.mAlpha", "0000"},
        {"return FastName():GetInString() == '' and 'empty' or 'not'", "empty"},
        // Integers and bytes: fractions cut toward zero, bytes keep their low byte.
        {"local v = VectorI(2.7, -2.7) return v.mX .. ',' .. v.mY", "2,-2"},
        {"local c = ColorRGBA(300, -1, 2.7, 255) return c.mRed .. ',' .. c.mGreen .. ',' .. c.mBlue .. ',' .. c.mAlpha",
         "44,255,2,255"},
        {"local c = ColorRGB(1, 2, 3) c.mGreen = 256 return c.mGreen", "0"},
        // A rectangle's corners refer into it.
        {"local r = RectI(1, 2, 3, 4) local p = r.mP2 p.mX = 9 return r.mP2.mX", "9"},
        {"local r = RectI(VectorI(1, 2), VectorI(3, 4)) r.mP1 = VectorI(5, 6) return r.mP1.mX .. r.mP1.mY", "56"},
        {"local r = RectI(1, 2, 3, 4) local p = r.mP1 r = nil return p.mX", "1"},
        {"return FastName('abcdefghijklmnopqrst'):GetInString()", "abcdefghijklmnop"},
        {"local n = FastName('head') return n:FirstCharactersEqual('he') and 'yes' or 'no'", "yes"},
        {"local n = FastName('head') n:SetByString('arm') return n:GetInString()", "arm"},
        {"local n = FastName('head') n:SetNull() return n:GetInString() == '' and 'null' or 'not'", "null"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // chunk tells which row failed.
    for (const Case& c : cases) EXPECT_EQ(Eval(c.chunk), c.result) << c.chunk;
}

// A call with the wrong receiver, method or argument types must raise a Lua error, not be ignored
// or converted. Even a number in place of a boolean is refused.
TEST_F(LuaApiTest, CallsThatMatchNothingAreLuaErrors) {
    // zrk and scene lead to one game object but offer different methods: ST belongs to scene only
    // and SetGravity to zrk only. The last chunk is plain Lua, indexing a nil value.
    const char* const chunks[] = {
        "return 2 + VectorF(1, 1)",       // a number on the left is not bound
        "return VectorF('a', 1)",         // no such constructor
        "return VectorF(1, 2):Nothing()",  // no such method
        "return zrk:ST()",                // a scene method on the game object
        "return scene:SetGravity(10)",    // a game method on the scene
        "return Toy()",                   // engine classes have no constructor
        "return zrk:SetSleepingEnabled(1)",
        "local t = nil return t:GetArea()",
    };
    // Only the word "error" is looked for, as these failures come from different places and word
    // their messages differently.
    for (const char* chunk : chunks) EXPECT_TRUE(Contains(Eval(chunk), "error")) << chunk;
}

// Values set through one global are read back through Lua and also from the C++ object, which
// shows that no second copy of the state lies between them.
TEST_F(LuaApiTest, ZrkAndSceneAreOneWorld) {
    EXPECT_EQ(Eval("zrk:SetGravity(500) return zrk:GetGravity()"), "500");
    // The single number Lua passes is the vertical part of the gravity vector.
    EXPECT_EQ(Game().mGravity.mY, 500.0f);
    // GetDrawOptions hands out a reference: the change made through d shows in a second call and
    // in the game's own field. With a copy, both checks would fail.
    EXPECT_EQ(Eval("local d = scene:GetDrawOptions() d.mGrid = true return scene:GetDrawOptions().mGrid and 'on' or 'off'"),
              "on");
    EXPECT_TRUE(Game().mDrawOptions.mGrid);
    // Without a selection the getters give nil, which a script can test for, instead of an object
    // that fails on use.
    EXPECT_EQ(Eval("return scene:ST() == nil and 'none' or 'toy'"), "none");
    EXPECT_EQ(Eval("return scene:SJ() == nil and 'none' or 'joint'"), "none");
    EXPECT_EQ(Eval("return (scene:SRD() ~= nil and scene:SCN() ~= nil) and 'both' or 'missing'"), "both");
    EXPECT_EQ(Eval("scene:SRD():SetName('spider') return scene:SRD():GetName()"), "spider");
    // Starting a new robot replaces the edited definition's content, so the name 'spider' set just
    // before is gone.
    EXPECT_EQ(Eval("scene:NewRobotTest() return scene:SRD():GetName()"), "");
    EXPECT_EQ(Eval("zrk:SetMaxvABPSquared(40) return zrk:GetMaxvABPSquared()"), "40");
    EXPECT_EQ(Eval("return zrk:GetToySubPlayEnabled(0) and zrk:GetToySubPlayEnabled(13) and 'on' or 'off'"), "on");
    // An integer parameter given a fraction is cut, not rounded: 7.9 becomes 7.
    EXPECT_EQ(Eval("zrk:SetVelIterations(7.9) return zrk:GetVelIterations()"), "7");
    // Percent codes are hexadecimal character codes: %20 is a space and %3D is the equals sign.
    EXPECT_EQ(Eval("return zrk:UnEscapeString('a%20b%3D1')"), "a b=1");
    EXPECT_EQ(Eval("zrk:SetWannaResizeWindowSizeX(800) zrk:AskToResizeWindow() return zrk:GetWannaResizeWindowSizeX()"),
              "800");
    // AskToResizeWindow leaves a request in this flag, beside the wanted width.
    EXPECT_TRUE(Game().mWannaResizeWindow);
    EXPECT_TRUE(mWorld.Runs("zrk:Replay()"));
    // Read from the game's field: Replay sets it to 1 and Reset puts it back to 0.
    EXPECT_EQ(Game().mReplaying, 1);
    EXPECT_TRUE(mWorld.Runs("zrk:Reset()"));
    EXPECT_EQ(Game().mReplaying, 0);
}

// Two kinds of getter side by side: position comes back as a copy, while the name comes back as a
// reference into the toy, so SetByString on it renames the toy.
TEST_F(LuaApiTest, ToyValuesAreCopiesAndItsNameIsItsOwn) {
    Toy* toy = SelectNewToy();
    toy->mPosition = VectorF(10, 20);
    toy->SetName("crate");
    EXPECT_EQ(Eval("local p = scene:ST():GetPosition() p.mX = 99 return p.mX"), "99");
    // The chunk wrote 99 into its own vector; the toy still has the 10 set above.
    EXPECT_EQ(toy->mPosition.mX, 10.0f);
    EXPECT_EQ(Eval("scene:ST():GetName():SetByString('barrel') return scene:ST():GetName():GetInString()"), "barrel");
    EXPECT_EQ(toy->mName.GetInString(), "barrel");
    // v is read again after SetVelocity, since the vector from the first call is not expected to
    // follow the toy.
    EXPECT_EQ(Eval("local v = scene:ST():GetVelocity() scene:ST():SetVelocity(VectorF(10, 0)) "
                   "v = scene:ST():GetVelocity() return v.mX .. ',' .. v.mY"),
              "10,0");
    // Shows that the velocity set from Lua arrives in mWorkVelocity.
    EXPECT_EQ(toy->mWorkVelocity.mX, 10.0f);
}

// All rows act on the one selected toy and run in order, so a setting made in one row is still
// there in later rows and in the field checks after the loop.
TEST_F(LuaApiTest, ToySettingsTable) {
    Toy* toy = SelectNewToy();
    struct Case {
        const char* chunk;
        const char* result;
    };
    // Setters treat bad values differently. Restitution 3 is held to 1 and -3 parts becomes 0, but
    // a frequency of 0 or -5 is ignored, so the earlier 100 stays. The counterpart of SetEDDoRK4
    // is bound as GetEDEDDoRK4, and scripts have to use that spelling.
    const Case cases[] = {
        {"t:SetAllowSleep(false) return t:GetAllowSleep() and 'on' or 'off'", "off"},
        {"t:SetDontBounceOffToys(true) return t:GetDontBounceOffToys() and 'on' or 'off'", "on"},
        {"t:SetRestitution(0.5) return t:GetRestitution()", "0.5"},
        {"t:SetRestitution(3) return t:GetRestitution()", "1"},  // the toy's own setter holds it in range
        {"t:SetBreakToyToMoreParts(-3) return t:GetBreakToyToMoreParts()", "0"},
        {"t:SetBreakToyToMoreParts(2.9) return t:GetBreakToyToMoreParts()", "2"},
        {"t:SetEDFrequency(100) t:SetEDFrequency(0) t:SetEDFrequency(-5) return t:GetEDFrequency()", "100"},
        {"t:SetEDSpringsDumping(0.5) return t:GetEDSpringsDumping()", "0.5"},
        {"t:SetEDDeformImpulseStyle(2) return t:GetEDDeformImpulseStyle()", "2"},
        {"t:SetEDAreaPreservationDeform(true) return t:GetEDAreaPreservationDeform() and 'on' or 'off'", "on"},
        {"t:SetEDDoRK4(true) return t:GetEDEDDoRK4() and 'on' or 'off'", "on"},
        {"return t:GetEDSpringsCount()", "0"},
        {"t:NullMeasuredStuff() return t:GetMaxVelocityReached()", "0"},
        {"return t:GetMainTextureFn() == '' and 'none' or 'some'", "none"},
        {"return t:GetSleeping() and 'asleep' or 'awake'", "awake"},
    };
    // The prefix fetches the selected toy anew in every chunk, because a local does not outlive
    // the chunk that declares it.
    for (const Case& c : cases) EXPECT_EQ(Eval(std::string("local t = scene:ST() ") + c.chunk), c.result) << c.chunk;
    // The engine keeps these switches as integers, so Lua's false and true arrive as 0 and 1.
    EXPECT_EQ(toy->mAllowSleep, 0);
    EXPECT_EQ(toy->mDontBounceOffToys, 1);
    EXPECT_EQ(toy->mMesh.EDSpringsDumping, 0.5f);
}

// A joint gives access to its two toys as references. Its name, unlike a toy's, is handed out as a
// copy.
TEST_F(LuaApiTest, JointsLeadToTheirToys) {
    // Only this toy is selected. The NewToy calls that follow leave the selection alone, so
    // scene:ST() stays toy a throughout the test.
    Toy* a = SelectNewToy();
    Toy* b = Game().mToys.NewToy();
    Toy* stranger = Game().mToys.NewToy();
    b->SetName("b");
    // No joint selection is set by hand: scene:SJ() already gives the joint added here.
    Joint* joint = Game().mJoints.AddNew();
    joint->mToyA = a;
    joint->mToyB = b;
    joint->SetName("knee");
    (void)stranger;
    EXPECT_EQ(Eval("return scene:SJ():GetName():GetInString()"), "knee");
    // The toy passed in is a, so the other end is b.
    EXPECT_EQ(Eval("local j = scene:SJ() return j:GetOtherToy(scene:ST()):GetName():GetInString()"), "b");
    EXPECT_EQ(Eval("local j = scene:SJ() return j:IsToyA(scene:ST()) and not j:IsToyB(scene:ST()) and 'a' or '?'"), "a");
    // nil is accepted for a toy argument and matches neither end, so the answer is nil and not an
    // error.
    EXPECT_EQ(Eval("return scene:SJ():GetOtherToy(nil) == nil and 'nil' or 'toy'"), "nil");
    // Fixes the argument order: after the switch comes the power, 5, and then the maximum speed,
    // 2.
    EXPECT_EQ(Eval("local j = scene:SJ() j:SetMotor(true, 5, 2) return j:GetMotorPower() .. ',' .. j:GetMotorMaxSpeed()"),
              "5,2");
    // A copy of the joint's name: renaming the copy leaves the joint alone.
    EXPECT_EQ(Eval("local n = scene:SJ():GetName() n:SetByString('hip') return scene:SJ():GetName():GetInString()"),
              "knee");
}

// Takes references to a toy, to the name inside it and to a joint, deletes the objects from C++
// and uses the references again. Reads and writes through them must raise the error; a dead toy
// passed as an argument counts as nil instead.
TEST_F(LuaApiTest, ReferencesToDeletedObjectsNeverReachFreedMemory) {
    Toy* toy = SelectNewToy();
    Toy* other = Game().mToys.NewToy();
    Joint* joint = Game().mJoints.AddNew();
    joint->mToyA = toy;
    joint->mToyB = other;
    // Stored as Lua globals, since locals would vanish at the end of this chunk and leave nothing
    // to go stale.
    ASSERT_TRUE(mWorld.Runs("kept = scene:ST() keptName = kept:GetName() keptJoint = scene:SJ()"));
    // Taken while the toy lives, so the error after the deletion cannot come from a reference that
    // never worked.
    EXPECT_EQ(Eval("return kept:GetArea()"), "0");

    // The joint keeps its (now stale) pointer for the checks below, which
    // only compare it: a dead toy must arrive as nil, not as that address.
    DeleteToy(toy);
    // The references now fail as Lua errors.
    EXPECT_EQ(Eval("return kept:GetArea()"), kGone);
    EXPECT_EQ(Eval("kept:SetName('zombie')"), kGone);
    // The name is a part of the toy, so a reference to it ends with the toy even though it was
    // fetched separately.
    EXPECT_EQ(Eval("return keptName:GetInString()"), kGone);
    EXPECT_EQ(Eval("keptName:SetByString('zombie')"), kGone);
    // The selection moved on to the toy that took the list place.
    EXPECT_EQ(Eval("return scene:ST():GetArea()"), "0");
    // Passed as an argument the dead toy counts as nil.
    EXPECT_EQ(Eval("return keptJoint:IsToyA(kept) and 'a' or 'not a'"), "not a");
    // The joint's mToyA still holds the old address. Had the argument arrived as that address, it
    // would have matched and the other toy would have come back.
    EXPECT_EQ(Eval("return keptJoint:GetOtherToy(kept) == nil and 'nil' or 'toy'"), "nil");
    // A dead name gets no nil treatment as an argument: the call fails with the same error as a
    // method on a dead object.
    EXPECT_EQ(Eval("return keptJoint:FadeAngularSpringByPose(keptName, 1)"), kGone);

    joint->mToyA = nullptr;  // as the engine unlinks a deleted toy's joints
    // The pointer is cleared first, so DeleteJoint does not meet the address of a freed toy.
    Game().DeleteJoint(joint);
    EXPECT_EQ(Eval("return keptJoint:GetMotorPower()"), kGone);
    EXPECT_EQ(Eval("return scene:SJ() == nil and 'nil' or 'joint'"), "nil");
    // Lua's collector lets go of the references after their objects are gone.
    EXPECT_TRUE(mWorld.Runs("kept = nil keptName = nil keptJoint = nil"));
    // Forces a full collection now, so the finalizers of the three references run within this
    // test, when their objects have already been deleted.
    lua_gc(mWorld.Lua().mState, LUA_GCCOLLECT, 0);
}

// The same lifetime rule for terrain objects, whose selection is also an index into a list.
TEST_F(LuaApiTest, TerrainObjectsThroughTheSelection) {
    EXPECT_EQ(Eval("return scene:STO() == nil and 'none' or 'object'"), "none");
    BendObject* object = Game().mBendObjects.AddNew();
    object->mLayer = -3;
    object->mOrigTextureFn = "Terrain\\rock.png";
    // The selection is set explicitly; the index is looked up from the pointer instead of assuming
    // 0.
    Game().mBendObjects.mCurrent = Game().mBendObjects.IndexOf(object);
    // kept is a global on purpose: the chunk after the removal uses the same reference again.
    EXPECT_EQ(Eval("kept = scene:STO() return kept:GetLayer() .. ' ' .. kept:GetOrigTextureFn()"), "-3 Terrain\\rock.png");
    Game().mBendObjects.RemoveAt(Game().mBendObjects.IndexOf(object));
    EXPECT_EQ(Eval("return kept:GetLayer()"), kGone);
    // The only object is gone, so nothing is left for the selection to move to, and the getter
    // gives nil again.
    EXPECT_EQ(Eval("return scene:STO() == nil and 'none' or 'object'"), "none");
}

// Parts are first created in the game's own lists and then added to the robot, which finds them by
// index or by name. Scripts reach the robot itself through the Robots table.
TEST_F(LuaApiTest, RobotsReachTheirPartsAndKeys) {
    Robot* robot = Game().mRobots.AddNew();
    Toy* head = Game().mToys.NewToy();
    head->SetName("head");
    robot->AddToy(head);
    Joint* knee = Game().mJoints.AddNew();
    knee->SetName("knee");
    robot->AddJoint(knee);
    ParticleSystem* jet = Game().mParticleSystems.AddNew();
    jet->mName.SetByString("jet");
    robot->AddParticles(jet);
    // The key array holds three entries for each key, so an entry lies at key * 3 + state. Only
    // the "down" entry of the left key is set, which is why KeyLeft_Downed and KeyRight_Down stay
    // false.
    robot->mKeys[kRobotKeyLeft * 3 + kKeyDown] = 1;
    robot->mAimPoint = VectorF(3, 4);
    robot->mScript.Setup(robot, "Robot", "walker");
    // Fatal on purpose: the chunks below name Robots.Obj1 literally and would all fail if Setup
    // had registered the robot under another name.
    ASSERT_EQ(robot->mScript.mObjectName, "Robots.Obj1");

    struct Case {
        const char* chunk;
        const char* result;
    };
    // "head1" and "knee1" are a name followed by a count of 1. With one toy, the indices 1 and -1
    // are both outside the list and give nil. The aim point is a copy: writing 9 into it leaves
    // the next read at 3.
    const Case cases[] = {
        {"return r:GetHeadToy():GetName():GetInString()", "head"},
        {"return r:GetToy(0):GetName():GetInString() .. r:GetToyCount()", "head1"},
        {"return (r:GetToy(1) == nil and r:GetToy(-1) == nil) and 'nil' or 'toy'", "nil"},
        {"return r:GetToyByName('tail') == nil and 'nil' or 'toy'", "nil"},
        {"return r:GetJointByName('knee'):GetName():GetInString() .. r:GetJointCount()", "knee1"},
        {"return r:GetJoint(0):IsLinkedToRobot() and 'linked' or 'free'", "linked"},
        {"return r:GetParticlesByName('jet') ~= nil and 'jet' or 'nil'", "jet"},
        {"return (r:KeyLeft_Down() and not r:KeyLeft_Downed() and not r:KeyRight_Down()) and 'left' or '?'", "left"},
        {"local a = r:KeyMousePos_Aim() a.mX = 9 return r:KeyMousePos_Aim().mX", "3"},
        {"r:GetParticlesByName('jet'):SwitchOFFParticleEmitting() return 'off'", "off"},
        {"return r:IsAlive() and 'alive' or 'dead'", "alive"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(std::string("local r = Robots.Obj1 ") + c.chunk), c.result) << c.chunk;
    // The loop's SwitchOFFParticleEmitting row reached the real particle system and not a copy of
    // it.
    EXPECT_FALSE(jet->mEmitting);

    ASSERT_TRUE(mWorld.Runs("keptJet = Robots.Obj1:GetParticlesByName('jet')"));
    // Unlinked from the robot first and then removed from the game's list, so the robot keeps no
    // pointer to a deleted system.
    robot->RemoveParticles(jet);
    Game().mParticleSystems.RemoveAt(Game().mParticleSystems.IndexOf(jet));
    EXPECT_EQ(Eval("keptJet:EmitBoom()"), kGone);
    EXPECT_EQ(Eval("Robots.Obj1:SetDead() return Robots.Obj1:IsDead() and 'dead' or 'alive'"), "dead");
}

// Floats that are not finite never reach a field through a setter: the field
// keeps its value (they would sit in the state and the checksum).
TEST_F(LuaApiTest, NonFiniteFloatsAreRefusedBySetters) {
    // Toy and joint get start values that a float holds exactly, such as 0.25 and 900, so plain
    // equality can show that nothing was written.
    Toy* toy = SelectNewToy();
    Joint* joint = Game().mJoints.AddNew();
    toy->mAirFriction = 0.25f;
    toy->mMesh.EDSpringsDumping = 0.5f;
    joint->SetBreakJointMinForce(900);
    const float gravity = Game().GetGravity();
    // 0/0 is NaN and 1/0 is infinity. 1e300 is finite as a Lua number but far above a float's
    // largest value of about 3.4e38, so it would become infinite only when narrowed. The check
    // must therefore cover the converted value too.
    for (const char* value : {"0/0", "1/0", "-1/0", "1e300", "-1e300"}) {
        // Adds the value in use to the message of a failure inside the loop.
        SCOPED_TRACE(value);
        const std::string v = value;
        // The chunk itself succeeds: a refused float is dropped silently, whereas an integer out
        // of range is a Lua error.
        EXPECT_TRUE(mWorld.Runs("scene:ST():SetAirFriction(" + v + ")"));
        EXPECT_TRUE(mWorld.Runs("scene:ST():SetEDSpringsDumping(" + v + ")"));
        EXPECT_TRUE(mWorld.Runs("scene:ST():SetMotionBlurIntensity(" + v + ")"));
        EXPECT_TRUE(mWorld.Runs("scene:SJ():SetBreakJointMinForce(" + v + ")"));
        EXPECT_TRUE(mWorld.Runs("zrk:SetGravity(" + v + ")"));
        EXPECT_EQ(toy->mAirFriction, 0.25f);
        EXPECT_EQ(toy->mMesh.EDSpringsDumping, 0.5f);
        // This field was not given a value of its own above, so a default-constructed toy supplies
        // the expected one.
        EXPECT_EQ(toy->mMotionBlurIntensity, Toy().mMotionBlurIntensity);
        EXPECT_EQ(joint->GetBreakJointMinForce(), 900.0f);
        EXPECT_EQ(Game().GetGravity(), gravity);
    }
    // Ordinary values go through as before.
    EXPECT_EQ(Eval("scene:ST():SetAirFriction(0.75) return scene:ST():GetAirFriction()"), "0.75");
    // Only non-finite values are refused here; a negative force passes unchanged.
    EXPECT_EQ(Eval("scene:SJ():SetBreakJointMinForce(-2) return scene:SJ():GetBreakJointMinForce()"), "-2");
}

// A number passed for an integer is cut toward zero; one that no int32 can
// hold is a Lua error and changes nothing, rather than a wrapped value or index 0.
TEST_F(LuaApiTest, IntegersOutsideTheIntRangeAreErrors) {
    const int iterations = Game().GetVelIterations();
    // The first two lie just one step outside int32: 2^31 is 2147483648 and -2^31 - 1 is
    // -2147483649. The others are huge, NaN and infinite.
    for (const char* value : {"2^31", "-2^31 - 1", "1e300", "0/0", "1/0"}) {
        SCOPED_TRACE(value);
        EXPECT_TRUE(Contains(Eval(std::string("zrk:SetVelIterations(") + value + ")"), "error")) << value;
        EXPECT_EQ(Game().GetVelIterations(), iterations);
        // A second bound method with an integer parameter, to show that the rule is not special to
        // SetVelIterations.
        EXPECT_TRUE(Contains(Eval(std::string("return scene:SCN():SelectRobot(") + value + ")"), "error"));
    }
    EXPECT_EQ(Eval("zrk:SetVelIterations(7.9) return zrk:GetVelIterations()"), "7");
    // Both ends of the int32 range come back unchanged, so the setter applies no limit of its own.
    EXPECT_EQ(Eval("zrk:SetVelIterations(2^31 - 1) return zrk:GetVelIterations()"), "2147483647");
    EXPECT_EQ(Eval("zrk:SetVelIterations(-2^31) return zrk:GetVelIterations()"), "-2147483648");
    // Cut toward zero, -0.5 gives 0; rounding down would give -1.
    EXPECT_EQ(Eval("zrk:SetVelIterations(-0.5) return zrk:GetVelIterations()"), "0");
    Game().SetVelIterations(iterations);
}

// The scenario exists before the first frame: Lua finds it in a game that
// never ran one.
TEST(LuaScenarioBeforeTheFirstFrame, SceneScnIsThere) {
    // A plain TEST with a world of its own, as the point is the state before any frame has run.
    test::LuaWorld world;
    ASSERT_TRUE(world.IsReady());
    // Guards the premise: in an initialised game the checks below would prove nothing about the
    // time before the first frame.
    ASSERT_FALSE(world.Game().mInitialised);
    EXPECT_EQ(world.Eval("scene:SCN():AddRobot('a.robot') return scene:SCN():GetRobotsCount()"), "1");
    // The robot added from Lua is counted in the game's own scenario, so scene:SCN() did not
    // create a separate one.
    EXPECT_EQ(world.Game().mScenario.GetRobotsCount(), 1);
}
