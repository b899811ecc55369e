// The robots of the default scene as committed under data/Robots: each loads, is named after
// its file, builds whole, stands on a flat floor and walks or drives both ways while its keys
// are held, its motors set up as its build script sets them.
#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lua.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/os_files.h"
#include "foundation/text.h"
#include "robots/robot_def.h"
#include "robots/robot_file.h"
#include "scene/physics_settings.h"
#include "scene/scene.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::ToyWorld;

namespace {

const char* const kRobotPictures[] = {"Robots\\spider_body.png", "Robots\\spider_legs.png",
                                      "Robots\\buggy_body.png", "Robots\\buggy_wheel.png"};

const int kTicksPerSecond = 210;

class DefaultRobotsTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        gPhysicsSettings->mParallelism = 0;
        ASSERT_TRUE(mWorld.UsePictures(std::vector<std::string>(std::begin(kRobotPictures), std::end(kRobotPictures))));
        ASSERT_TRUE(mWorld.AddTerrainBox(-4000, 0, 4000, 200));  // the floor's top at y = 0
        mWorld.mScene.mLayers.ResetDefaults();
        const std::string folder = FromNativePath(std::string(ZRK_SOURCE_DIR) + "/data/Robots") + "\\";
        ASSERT_TRUE(LoadRobotDefFrom(folder, GetParam(), mDef)) << GetParam();
    }

    // The value of the script's call "name(value)"; -1 when it makes none.
    float ScriptValue(const std::string& call) const {
        const size_t at = mDef.mBuildScript.find(call + "(");
        float value = -1;
        if (at == std::string::npos || std::sscanf(mDef.mBuildScript.c_str() + at + call.size() + 1, "%f", &value) != 1)
            return -1;
        return value;
    }

    // What the build script does: every motor joint gets the power and top speed of the
    // script's SetMotor(true, power, speed), every part the script's toughness.
    void SetUpAsTheBuildScript(Robot& robot) {
        const std::string& script = mDef.mBuildScript;
        const size_t call = script.find("SetMotor(true, ");
        ASSERT_NE(call, std::string::npos) << script;
        float power = 0, speed = 0;
        ASSERT_EQ(std::sscanf(script.c_str() + call, "SetMotor(true, %f, %f)", &power, &speed), 2);
        for (int i = 1; i <= 7; ++i)
            if (Joint* motor = robot.GetJointByName("motor" + IntToString(i))) motor->SetMotor(true, power, speed);
        const float deform = ScriptValue("SetMinimalImpulseToDeform");
        const float hull = ScriptValue("SetMinimalImpulseToBreakHull");
        const float core = ScriptValue("SetMinimalImpulseToBreakCore");
        ASSERT_GT(deform, 0);
        ASSERT_GT(hull, 0);
        ASSERT_GT(core, 0);
        for (Toy* part : robot.mToys) {
            part->mMinimalImpulseToDeform = deform;
            part->mMinimalImpulseToBreakHull = hull;
            part->mMinimalImpulseToBreakCore = core;
        }
    }

    // Ticks with the left (-1) or right (+1) key held, or none (0), as the built-in control
    // drives: the throttle on every motor, the wheels turning alike.
    void Drive(Robot& robot, float throttle, int ticks) {
        for (int t = 0; t < ticks; ++t) {
            if (throttle != 0)
                for (int i = 1; i <= 7; ++i)
                    if (Joint* motor = robot.GetJointByName("motor" + IntToString(i))) motor->DoMotorForce(throttle, false);
            std::vector<Toy*> wheels;
            float sum = 0;
            for (int i = 1; i <= 7; ++i)
                if (Toy* wheel = robot.GetToyByName("wheel" + IntToString(i))) {
                    wheels.push_back(wheel);
                    sum += wheel->mWorkAngularVelocity;
                }
            for (Toy* wheel : wheels) wheel->mWorkAngularVelocity = sum / static_cast<float>(wheels.size());
            mWorld.mScene.Step();
        }
    }

    static float Tilt(const Toy& body) { return std::fabs(WrapToRange(body.mOrientation, -kPi, kTwoPi)); }
    // The lowest point of the toy's outline (the largest y).
    static float Bottom(const Toy& toy) {
        return RectF::BoundsOfPoints(toy.mWorldPoints.mItems, toy.mWorldPoints.mCount).mP2.mY;
    }

    // The tick's loops on the calling thread, which keeps the test quick on a busy machine.
    uint8_t mSavedParallelism = gPhysicsSettings->mParallelism;
    void TearDown() override { gPhysicsSettings->mParallelism = mSavedParallelism; }
    ToyWorld mWorld;
    RobotDef mDef;
};

}  // namespace

TEST_P(DefaultRobotsTest, ItsScriptsAreLua) {
    for (const std::string* body : {&mDef.mBuildScript, &mDef.mUpdateScript}) {
        lua_State* state = luaL_newstate();
        ASSERT_NE(state, nullptr);
        const std::string chunk = "local f = function(robot,mobj) " + *body + " \n end;";
        EXPECT_EQ(luaL_loadstring(state, chunk.c_str()), LUA_OK) << lua_tostring(state, -1);
        lua_close(state);
    }
}

TEST_P(DefaultRobotsTest, StandsAndMovesBothWaysWhenItsKeysAreHeld) {
    EXPECT_EQ(mDef.GetFileName() + ".robot", GetParam());
    EXPECT_FALSE(mDef.mBuildScript.empty());
    Robot* robot = mWorld.mScene.BuildRobotFromDef(false, &mDef, nullptr, VectorF(0, -90));
    ASSERT_NE(robot, nullptr);
    ASSERT_EQ(robot->mToys.mCount, mDef.mObjects.mCount);
    ASSERT_EQ(robot->mJoints.mCount, mDef.mJoints.mCount);
    for (const Toy* toy : robot->mToys) {
        EXPECT_GE(toy->mMesh.mVertices.mCount, 3) << toy->mName.GetInString();
    }
    ASSERT_NE(robot->GetJointByName("motor1"), nullptr);
    ASSERT_NE(robot->GetJointByName("motor2"), nullptr);
    Toy* body = robot->GetToyByName("body");
    ASSERT_NE(body, nullptr);
    SetUpAsTheBuildScript(*robot);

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
    Drive(*robot, -1, 3 * kTicksPerSecond);
    const float left = body->mPosition.mX - (rest.mX + right);
    EXPECT_LT(left, -150.0f);
    EXPECT_LT(Tilt(*body), 0.8f);
    EXPECT_LT(Bottom(*body), -2.0f);
    std::printf("%s: %.0f right, %.0f left\n", GetParam(), right, left);
}

INSTANTIATE_TEST_SUITE_P(CommittedRobots, DefaultRobotsTest, ::testing::Values("spider1.robot", "buggy1.robot"));
