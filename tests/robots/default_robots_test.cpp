// The robots of the default scene as committed under data/Robots: each loads, is named after
// its file, builds whole with its build script run in Lua, stands on a flat floor and walks
// or drives both ways while its keys are held, its update script running every tick.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/os_files.h"
#include "foundation/text.h"
#include "robots/robot_def.h"
#include "robots/robot_file.h"
#include "scene/bend_object.h"
#include "scene/physics_settings.h"
#include "tests/support/lua_world.h"
#include "tests/support/toy_picture_tree.h"

using namespace ZRK;

namespace {

const char* const kRobotPictures[] = {"Robots\\spider_body.png", "Robots\\spider_legs.png",
                                      "Robots\\buggy_body.png",  "Robots\\buggy_wheel.png",
                                      "Robots\\tank_hull.png",   "Robots\\tank_wheel.png",
                                      "Robots\\tank_gun.png"};

const int kTicksPerSecond = 210;

// A game with its Lua state over a flat floor whose top lies at y = 0, stepped on the
// calling thread.
class DefaultRobotsTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        gPhysicsSettings->mParallelism = 0;
        ASSERT_TRUE(mLua.IsReady());
        for (const char* picture : kRobotPictures)
            ASSERT_TRUE(mPictures.CopyPicture(std::string(ZRK_SOURCE_DIR) + "/data", picture)) << picture;
        mPictures.Library();
        Scene& scene = mLua.Game();
        ASSERT_TRUE(scene.mCollisionGrid.Setup(RectF(-5000, -5000, 5000, 5000)));
        ASSERT_TRUE(scene.SetPhysicsFrequency(kTicksPerSecond));
        scene.mLayers.ResetDefaults();
        const VectorF floor[4] = {VectorF(-4000, 0), VectorF(4000, 0), VectorF(4000, 200), VectorF(-4000, 200)};
        ASSERT_GE(scene.mCollisionGrid.AddTerrainObject(&mFloorOwner, floor, 4, 0, false), 0);
        const std::string folder = FromNativePath(std::string(ZRK_SOURCE_DIR) + "/data/Robots") + "\\";
        ASSERT_TRUE(LoadRobotDefFrom(folder, GetParam(), mDef)) << GetParam();
        mLua.Lua().ClearOutput();
    }
    void TearDown() override { gPhysicsSettings->mParallelism = mSavedParallelism; }

    // The mouse in world units, as the key block hands it to the current robot every tick.
    void AimAt(VectorF point) {
        mLua.Game().mKeyBlock.SetFloat(kKeyBlockAimPoint, point.mX);
        mLua.Game().mKeyBlock.SetFloat(kKeyBlockAimPoint + 4, point.mY);
    }

    // Ticks with the left (-1) or right (+1) key held, or none (0), and the brake key, as the
    // built-in control drives: the keys handed to the robot, the throttle and the brake on
    // every motor, the wheels turning alike.
    void Drive(Robot& robot, float throttle, int ticks, bool brake = false) {
        robot.mKeys[kRobotKeyLeft * 3 + kKeyDown] = throttle < 0 ? 1 : 0;
        robot.mKeys[kRobotKeyRight * 3 + kKeyDown] = throttle > 0 ? 1 : 0;
        robot.mKeys[kRobotKeyBrake * 3 + kKeyDown] = brake ? 1 : 0;
        for (int t = 0; t < ticks; ++t) {
            for (int i = 1; i <= 7; ++i)
                if (Joint* motor = robot.GetJointByName("motor" + IntToString(i))) {
                    if (throttle != 0) motor->DoMotorForce(throttle, false);
                    if (brake) motor->DoBrakeMotor(30);
                }
            std::vector<Toy*> wheels;
            float sum = 0;
            for (int i = 1; i <= 7; ++i)
                if (Toy* wheel = robot.GetToyByName("wheel" + IntToString(i))) {
                    wheels.push_back(wheel);
                    sum += wheel->mWorkAngularVelocity;
                }
            for (Toy* wheel : wheels) wheel->mWorkAngularVelocity = sum / static_cast<float>(wheels.size());
            mLua.Game().Step();
        }
        mLua.Lua().CollectOutput();
    }

    // What the scripts said: their errors.
    std::string Output() {
        std::string lines;
        for (int32_t k = 0; k < mLua.Lua().GetOutputLineCount(); ++k) lines += mLua.Lua().GetOutputLine(k) + "\n";
        return lines;
    }

    static float Tilt(const Toy& body) { return std::fabs(WrapToRange(body.mOrientation, -kPi, kTwoPi)); }
    // The lowest point of the toy's outline (the largest y).
    static float Bottom(const Toy& toy) {
        return RectF::BoundsOfPoints(toy.mWorldPoints.mItems, toy.mWorldPoints.mCount).mP2.mY;
    }

    uint8_t mSavedParallelism = gPhysicsSettings->mParallelism;
    // Pictures and the floor first: the game's toys and grid point at them.
    test::ToyPictureTree mPictures;
    BendObject mFloorOwner;
    test::LuaWorld mLua;
    RobotDef mDef;
};

}  // namespace

TEST_P(DefaultRobotsTest, StandsAndMovesBothWaysWhenItsKeysAreHeld) {
    EXPECT_EQ(mDef.GetFileName() + ".robot", GetParam());
    Robot* robot = mLua.Game().BuildRobotFromDef(false, &mDef, nullptr, VectorF(0, -90));
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(Output(), "");
    ASSERT_EQ(robot->mToys.mCount, mDef.mObjects.mCount);
    ASSERT_EQ(robot->mJoints.mCount, mDef.mJoints.mCount);
    for (const Toy* toy : robot->mToys) {
        EXPECT_GE(toy->mMesh.mVertices.mCount, 3) << toy->mName.GetInString();
        // The build script made the parts tough.
        EXPECT_GT(toy->mMinimalImpulseToDeform, Toy().mMinimalImpulseToDeform) << toy->mName.GetInString();
        EXPECT_GT(toy->mMinimalImpulseToBreakHull, Toy().mMinimalImpulseToBreakHull) << toy->mName.GetInString();
    }
    // The build script switched the motors on.
    int32_t motors = 0;
    for (int i = 1; i <= 7; ++i)
        if (const Joint* motor = robot->GetJointByName("motor" + IntToString(i))) {
            ++motors;
            EXPECT_TRUE(motor->GetMotorEnabled());
            EXPECT_GT(motor->GetMotorPower(), 0.0f);
            EXPECT_GT(motor->GetMotorMaxSpeed(), 0.0f);
        }
    EXPECT_GE(motors, 2);
    Toy* body = robot->GetToyByName("body");
    ASSERT_NE(body, nullptr);

    // Left alone it settles on its legs or wheels, upright, the body clear of the floor.
    Drive(*robot, 0, 2 * kTicksPerSecond);
    const VectorF rest = body->mPosition;
    EXPECT_LT(Bottom(*body), -2.0f);
    EXPECT_LT(Tilt(*body), 0.3f);
    for (const Toy* toy : robot->mToys) EXPECT_LT(Bottom(*toy), 3.0f) << toy->mName.GetInString();
    Drive(*robot, 0, kTicksPerSecond / 2);
    EXPECT_LT((body->mPosition - rest).GetLength(), 5.0f);

    // Right moves it right, left moves it left, and it stays on its feet.
    Drive(*robot, 1, 3 * kTicksPerSecond);
    const float right = body->mPosition.mX - rest.mX;
    EXPECT_GT(right, 150.0f);
    EXPECT_LT(Tilt(*body), 0.8f);
    // The brake stops it without throwing it about.
    Drive(*robot, 0, 3 * kTicksPerSecond / 2, true);
    EXPECT_LT(body->mVelocity.GetLength(), 30.0f);
    EXPECT_LT(Tilt(*body), 0.5f);
    const float braked = body->mPosition.mX;
    Drive(*robot, -1, 3 * kTicksPerSecond);
    const float left = body->mPosition.mX - braked;
    EXPECT_LT(left, -150.0f);
    EXPECT_LT(Tilt(*body), 0.8f);
    EXPECT_LT(Bottom(*body), -2.0f);
    EXPECT_EQ(mLua.Game().mRobots.mCount, 1);  // nothing broke off
    EXPECT_EQ(robot->mToys.mCount, mDef.mObjects.mCount);
    // The update script ran every tick without an error.
    EXPECT_EQ(Output(), "");
    std::printf("%s: %.0f right, %.0f left\n", GetParam(), right, left);
}

TEST_P(DefaultRobotsTest, AGunIsHeldOnItsTurret) {
    Robot* robot = mLua.Game().BuildRobotFromDef(false, &mDef, nullptr, VectorF(0, -90));
    ASSERT_NE(robot, nullptr);
    const Toy* gun = robot->GetToyByName("gun");
    if (!gun) return;  // only the tank has one
    const Joint* turret = robot->GetJointByName("turret");
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->mToyB, gun);  // the turret's angle is the gun's relative to the hull
    EXPECT_GT(turret->GetAngularSpringPower(), 0.0f);
    // The update script aims the gun at the mouse: level ahead (the gun points along -x)
    // holds it level with the hull, a point high above turns it up.
    const Toy* body = robot->GetToyByName("body");
    AimAt(gun->mPosition + VectorF(-2000, 0));
    Drive(*robot, 0, 2 * kTicksPerSecond);
    const float level = WrapToRange(gun->mOrientation - body->mOrientation, -kPi, kTwoPi);
    EXPECT_LT(std::fabs(level), 0.2f);
    AimAt(gun->mPosition + VectorF(-1000, -1000));
    Drive(*robot, 0, 2 * kTicksPerSecond);
    const float raised = WrapToRange(gun->mOrientation - body->mOrientation, -kPi, kTwoPi);
    EXPECT_GT(std::fabs(raised - level), 0.4f);
    EXPECT_EQ(Output(), "");
}

INSTANTIATE_TEST_SUITE_P(CommittedRobots, DefaultRobotsTest,
                         ::testing::Values("spider1.robot", "buggy1.robot", "tank1.robot"));

// The default scene with the project's scene file: the scenario's robots, built from the
// committed files where the scenario places them, land on the mesa and stand there.
TEST(DefaultSceneRobotsTest, TheScenariosRobotsLandAndStand) {
    const uint8_t parallelism = gPhysicsSettings->mParallelism;
    gPhysicsSettings->mParallelism = 0;
    const std::string data = std::string(ZRK_SOURCE_DIR) + "/data";
    test::ToyPictureTree pictures;
    ASSERT_TRUE(pictures.IsValid());
    ASSERT_EQ(std::system(("cp -r '" + data + "/Textures/.' '" + pictures.Tree().NativePath("") + "'").c_str()), 0);
    pictures.Library();
    test::LuaWorld lua;
    ASSERT_TRUE(lua.IsReady());
    ZRKGame& game = lua.Game();
    game.SetPhysicsFrequency(kTicksPerSecond);
    game.CreateDefaultSceneFrom(FromNativePath(data + "/Scenes/Scene01.zrs"));
    ASSERT_EQ(game.mScenario.GetRobotsCount(), 3);
    lua.Lua().ClearOutput();

    // What spawning the scenario does, from the project's robots folder.
    const std::string folder = FromNativePath(data + "/Robots") + "\\";
    RobotDef definitions[3];
    std::vector<Robot*> robots;
    for (int32_t i = 0; i < 3; ++i) {
        const ScenarioRobot* entry = game.mScenario.mRobots[i];
        ASSERT_TRUE(LoadRobotDefFrom(folder, entry->mName, definitions[i])) << entry->mName;
        robots.push_back(game.BuildRobotFromDef(false, &definitions[i], nullptr, VectorF(entry->mX, entry->mY)));
        ASSERT_NE(robots.back(), nullptr);
    }
    EXPECT_EQ(game.GetCurrentRobot(), robots.back());  // the last one built takes the keys

    for (int tick = 0; tick < 3 * kTicksPerSecond; ++tick) game.Step();
    lua.Lua().CollectOutput();
    EXPECT_EQ(lua.Lua().GetOutputLineCount(), 0) << (lua.Lua().GetOutputLineCount() ? lua.Lua().GetOutputLine(0) : "");
    EXPECT_EQ(game.mRobots.mCount, 3);  // none broke apart
    for (int32_t i = 0; i < 3; ++i) {
        const ScenarioRobot* entry = game.mScenario.mRobots[i];
        SCOPED_TRACE(entry->mName);
        const Toy* body = robots[i]->GetToyByName("body");
        ASSERT_NE(body, nullptr);
        EXPECT_GT(body->mPosition.mY, entry->mY);  // it dropped onto the ground
        EXPECT_LT(std::fabs(body->mPosition.mX - entry->mX), 60.0f);
        EXPECT_LT(std::fabs(WrapToRange(body->mOrientation, -kPi, kTwoPi)), 0.3f);
        EXPECT_LT(body->mVelocity.GetLength(), 20.0f);
        EXPECT_EQ(robots[i]->mToys.mCount, definitions[i].mObjects.mCount);
    }
    gPhysicsSettings->mParallelism = parallelism;
}
