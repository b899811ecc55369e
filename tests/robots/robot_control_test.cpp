/*
 * Follows player control from keyboard and mouse state, through the key block that UpdateRobotKeys
 * fills, to what ControlRobots does with motors, brakes and wheels. Further tests fire
 * GunShot_Test2 and check the bullet, its heat, the recoil and the cooldown, and aim a gun through
 * GunAim1 and its two angle helpers. The fixture tests share one toy world and one set of input
 * devices, and edgesDelivered is carried between calls to tell the first tick of a frame from
 * later ones. The last test drives aiming and shooting from a Lua update script during a game
 * step.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>

#include "foundation/input_devices.h"
#include "robots/robot.h"
#include "robots/robot_def.h"
#include "scene/scene.h"
#include "tests/support/lua_world.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::ToyWorld;
using ZRK::test::kCratePicture;

namespace {

const char* const kBulletPicture = "Toys\\toy16.png";
// CountHeat recognises a shot's heat by this picture name, so it has to stay equal to the texture
// the gun's particle system uses.
const char* const kHeatPicture = "Particles\\heat01.png";

// A byte of the scene's key block.
int Byte(const Scene& scene, int offset) { return scene.mKeyBlock.mBytes[offset]; }

// The player's input and a scene whose current robot has a gun on a base.
class RobotControlTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test goes on without its
    // pictures.
    void SetUp() override {
        ASSERT_TRUE(mWorld.UsePictures({kCratePicture, kBulletPicture, kHeatPicture}));
        mIn.Reset();
    }

    KeyboardState& Keys() { return *mIn.mKeyboards[0]; }
    MouseState& Mouse() { return *mIn.mMice[0]; }

    // A robot of the scene's list, made the current one.
    Robot* AddRobot() {
        Robot* robot = Scene().mRobots.AddNew();
        // The new robot is the last of the list, so its index is mCount - 1. It has to be current
        // because ControlRobots takes no robot argument.
        Scene().mRobots.mCurrent = Scene().mRobots.mCount - 1;
        return robot;
    }
    Toy* AddPart(Robot* robot, const std::string& name, VectorF position, float orientation = 0) {
        Toy* toy = mWorld.AddToy(kCratePicture, position, orientation);
        // Names matter to the tests: GunAim1 looks its toys up by name, and the wheel test expects
        // "wheel1" and "wheel3" to be treated as wheels but "body" not.
        toy->SetName(name);
        robot->AddToy(toy);
        return toy;
    }
    Joint* Connect(Robot* robot, const std::string& name, Toy* a, Toy* b) {
        return Scene().AddJointBetweenToys(a, VectorF(0, 0), b, FastName(name.c_str()), robot, VectorF(0, 0), false,
                                           false, false);
    }
    int CountBullets() {
        int n = 0;
        // Walks the whole scene instead of the robot's parts, because a fired bullet has a null
        // mRobot.
        for (Toy* toy : Scene().mToys.mToys)
            if (toy->mName == FastName("bullet")) ++n;
        return n;
    }
    int CountHeat() {
        int n = 0;
        for (ParticleSystem* system : Scene().mParticleSystems)
            if (system->mTextureFn == kHeatPicture) ++n;
        return n;
    }
    // The method hides the type of the same name inside the fixture, hence the qualified return
    // type.
    ZRK::Scene& Scene() { return mWorld.mScene; }

    ToyWorld mWorld;
    InputDevices mIn;
};

}  // namespace

// Each case feeds raw input for one frame, runs a single tick and reads the three bytes of one
// key: pressed, held and released. ClearFrame inside a case ends a frame, so "s released" shows
// the release without the earlier press, and "a held" shows a key that is down with no edge.
TEST_F(RobotControlTest, KeysOfAFrameBecomeTheKeyBlock) {
    struct Case {
        const char* name;
        std::function<void(KeyboardState&, MouseState&)> input;
        int offset;  // of the key's three bytes
        int downed, down, upped;
    };
    const Case cases[] = {
        {"w pressed", [](KeyboardState& k, MouseState&) { k.KeyDown(SDLK_w); }, kKeyBlockUp, 1, 1, 0},
        {"s released", [](KeyboardState& k, MouseState&) { k.KeyDown(SDLK_s); k.ClearFrame(); k.KeyUp(SDLK_s); },
         kKeyBlockDown, 0, 0, 1},
        {"a held", [](KeyboardState& k, MouseState&) { k.KeyDown(SDLK_a); k.ClearFrame(); }, kKeyBlockLeft, 0, 1, 0},
        {"d pressed", [](KeyboardState& k, MouseState&) { k.KeyDown(SDLK_d); }, kKeyBlockRight, 1, 1, 0},
        // A tap shorter than a frame is pressed, held and released in one tick.
        {"space tapped", [](KeyboardState& k, MouseState&) { k.KeyDown(SDLK_SPACE); k.KeyUp(SDLK_SPACE); },
         kKeyBlockBrake, 1, 1, 1},
        {"cursor up", [](KeyboardState& k, MouseState&) { k.KeyDown(SDLK_UP); }, kKeyBlockAimUp, 1, 1, 0},
        {"cursor down", [](KeyboardState& k, MouseState&) { k.KeyDown(SDLK_DOWN); }, kKeyBlockAimDown, 1, 1, 0},
        {"mouse button 1 shoots", [](KeyboardState&, MouseState& m) { m.ButtonDown(SDL_BUTTON_LEFT, 10); },
         kKeyBlockShoot, 1, 1, 0},
        {"Enter shoots", [](KeyboardState& k, MouseState&) { k.KeyDown(SDLK_RETURN); }, kKeyBlockShoot, 1, 1, 0},
        {"mouse button 3 does not", [](KeyboardState&, MouseState& m) { m.ButtonDown(SDL_BUTTON_RIGHT, 10); },
         kKeyBlockShoot, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Devices and block are both emptied, otherwise a key held in one case would still be down
        // in the next.
        mIn.Reset();
        Scene().mKeyBlock.Clear();
        c.input(Keys(), Mouse());
        // False marks a frame whose presses and releases no tick has taken yet; the call sets it
        // to true.
        bool edgesDelivered = false;
        Scene().UpdateRobotKeys(mIn, edgesDelivered, false);
        EXPECT_TRUE(edgesDelivered);
        EXPECT_EQ(Byte(Scene(), c.offset + kKeyDowned), c.downed);
        EXPECT_EQ(Byte(Scene(), c.offset + kKeyDown), c.down);
        EXPECT_EQ(Byte(Scene(), c.offset + kKeyUpped), c.upped);
        // Every other key byte stays 0.
        int others = 0;
        // Skips the three bytes of the key under test and the eight bytes of the aim point, which
        // hold two floats taken from the mouse and need not be 0.
        for (int i = 0; i < 37; ++i)
            if ((i < c.offset || i >= c.offset + 3) && (i < kKeyBlockAimPoint || i >= kKeyBlockAimPoint + 8))
                others += Byte(Scene(), i);
        EXPECT_EQ(others, 0);
    }
}

// A frame can run several ticks. The flag left true by the first call makes the second drop the
// press edges while the held state stays, so one press of a robot-switching key does not switch
// twice.
TEST_F(RobotControlTest, PressesReachOnlyTheFirstTickOfAFrame) {
    Scene().mMouseWorldPosition = VectorF(120, -40);
    Keys().KeyDown(SDLK_w);
    Keys().KeyDown(SDLK_e);
    Keys().KeyDown(SDLK_q);
    bool edgesDelivered = false;
    Scene().UpdateRobotKeys(mIn, edgesDelivered, false);
    EXPECT_EQ(Byte(Scene(), kKeyBlockUp + kKeyDowned), 1);
    EXPECT_EQ(Byte(Scene(), kKeyBlockUp + kKeyDown), 1);
    // The robot-switching keys have a single byte each, so no kKeyDowned offset is added.
    EXPECT_EQ(Byte(Scene(), kKeyBlockNextRobot), 1);
    EXPECT_EQ(Byte(Scene(), kKeyBlockPrevRobot), 1);
    EXPECT_EQ(Scene().mKeyBlock.GetAimPoint(), VectorF(120, -40));

    // The second tick of the same frame.
    Scene().UpdateRobotKeys(mIn, edgesDelivered, false);
    EXPECT_EQ(Byte(Scene(), kKeyBlockUp + kKeyDowned), 0);
    EXPECT_EQ(Byte(Scene(), kKeyBlockUp + kKeyDown), 1);
    EXPECT_EQ(Byte(Scene(), kKeyBlockNextRobot), 0);
    EXPECT_EQ(Byte(Scene(), kKeyBlockPrevRobot), 0);
}

TEST_F(RobotControlTest, ReleaseAllReportsHeldKeysReleasedAndKeepsTheAim) {
    Scene().mMouseWorldPosition = VectorF(5, 6);
    Keys().KeyDown(SDLK_w);
    Mouse().ButtonDown(SDL_BUTTON_LEFT, 10);
    bool edgesDelivered = false;
    Scene().UpdateRobotKeys(mIn, edgesDelivered, false);
    // Ends the frame, so w and the button are held without a fresh press when the release is asked
    // for.
    mIn.ClearFrame();

    // w and the button still held, but the keys do not reach the robot.
    Scene().mMouseWorldPosition = VectorF(50, 60);
    edgesDelivered = false;
    Scene().UpdateRobotKeys(mIn, edgesDelivered, true);
    for (int offset : {static_cast<int>(kKeyBlockUp), static_cast<int>(kKeyBlockShoot)}) {
        EXPECT_EQ(Byte(Scene(), offset + kKeyDowned), 0) << offset;
        EXPECT_EQ(Byte(Scene(), offset + kKeyDown), 0) << offset;
        EXPECT_EQ(Byte(Scene(), offset + kKeyUpped), 1) << offset;
    }
    // The mouse has moved to (50, 60), but with the last argument true the aim point keeps the
    // value of the last normal tick.
    EXPECT_EQ(Scene().mKeyBlock.GetAimPoint(), VectorF(5, 6));
    // Released once: the next tick has nothing.
    Scene().UpdateRobotKeys(mIn, edgesDelivered, true);
    EXPECT_EQ(Byte(Scene(), kKeyBlockUp + kKeyUpped), 0);
    // Even with the flag back at false, as in a new frame, the release is not reported again,
    // although the devices still hold w and the button.
    edgesDelivered = false;
    Scene().UpdateRobotKeys(mIn, edgesDelivered, true);
    EXPECT_EQ(Byte(Scene(), kKeyBlockUp + kKeyUpped), 0);
}

// Joints are chosen by name: "motor1" and "motor7" obey the keys, "knee" does not. The joints and
// toys are inspected right after ControlRobots, with no physics step in between.
TEST_F(RobotControlTest, MotorsBrakesAndWheelsFollowTheKeys) {
    Robot* robot = AddRobot();
    Toy* body = AddPart(robot, "body", VectorF(0, -200));
    Toy* wheel1 = AddPart(robot, "wheel1", VectorF(-100, -200));
    Toy* wheel3 = AddPart(robot, "wheel3", VectorF(100, -200));
    Joint* motor1 = Connect(robot, "motor1", body, wheel1);
    Joint* motor7 = Connect(robot, "motor7", body, wheel3);
    Joint* other = Connect(robot, "knee", wheel1, wheel3);
    ASSERT_TRUE(motor1 && motor7 && other);

    struct Case {
        const char* name;
        bool left, right, brake;
        float throttle, brakeRequest;
    };
    // Left wins over Right when both are held, giving -1 and not 0. The brake leaves the throttle
    // at 0 and asks for 30.
    const Case cases[] = {
        {"nothing held", false, false, false, 0, 0},
        {"Left", true, false, false, -1, 0},
        {"Right", false, true, false, 1, 0},
        {"Left and Right together", true, true, false, -1, 0},
        {"Brake", false, false, true, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the requests of the previous case, so a value left behind cannot pass for a new
        // one.
        for (Joint* joint : {motor1, motor7, other}) {
            joint->mRequestedThrottle = 0;
            joint->mBrakeRequest = 0;
        }
        KeyBlock keys;
        keys.Clear();
        keys.mBytes[kKeyBlockLeft + kKeyDown] = c.left;
        keys.mBytes[kKeyBlockRight + kKeyDown] = c.right;
        keys.mBytes[kKeyBlockBrake + kKeyDown] = c.brake;
        Scene().ControlRobots(keys);
        for (Joint* motor : {motor1, motor7}) {
            EXPECT_EQ(motor->mRequestedThrottle, c.throttle);
            EXPECT_EQ(motor->mBrakeRequest, c.brakeRequest);
        }
        EXPECT_EQ(other->mRequestedThrottle, 0);  // not a motor by name
        EXPECT_EQ(other->mBrakeRequest, 0);
        EXPECT_EQ(robot->KeyLeft_Down(), c.left);  // the robot got the keys
    }

    // Wheels at 2 and 4 rad/s both turn at 3.
    wheel1->mWorkAngularVelocity = 2;
    wheel3->mWorkAngularVelocity = 4;
    // The body's 10 must stay out of the mean: (2 + 4) / 2 = 3, while all three toys would give
    // about 5.33.
    body->mWorkAngularVelocity = 10;
    KeyBlock keys;
    keys.Clear();
    Scene().ControlRobots(keys);
    EXPECT_EQ(wheel1->mWorkAngularVelocity, 3.0f);
    EXPECT_EQ(wheel3->mWorkAngularVelocity, 3.0f);
    EXPECT_EQ(body->mWorkAngularVelocity, 10.0f);

    // A dead robot is not driven.
    robot->mDead = true;
    // On a live robot Right would set the throttle to 1. The 0 left by the previous call shows
    // that the joint was not touched.
    keys.mBytes[kKeyBlockRight + kKeyDown] = 1;
    Scene().ControlRobots(keys);
    EXPECT_EQ(motor1->mRequestedThrottle, 0);
}

// The shot is checked in one tick first: position, velocity, bullet settings, collision exclusions
// and recoil. Then the cooldown is counted in ControlRobots calls, which a dead robot does not
// advance.
TEST_F(RobotControlTest, AGunShotFiresABulletWithHeatAndRecoilOnceEveryFiftyTicks) {
    Robot* robot = AddRobot();
    Toy* base = AddPart(robot, "base", VectorF(0, -300));
    const float quarter = 1.5707964f;
    Toy* gun = AddPart(robot, "gun", VectorF(0, -400), quarter);
    // The gun moves so that the bullet can be seen to inherit its velocity.
    gun->SetVelocity(VectorF(10, 0));
    ASSERT_EQ(CountHeat(), 0);
    const VectorF gunBefore = gun->mWorkVelocity;

    Scene().GunShot_Test2(gun, robot);
    Scene().GunShot_Test2(gun, robot);  // the same tick: no second shot
    ASSERT_EQ(CountBullets(), 1);
    EXPECT_EQ(CountHeat(), 1);
    // A new toy goes to the end of the list, so the bullet is the last one.
    Toy* bullet = Scene().mToys[Scene().mToys.GetCount() - 1];
    // The muzzle lies 60 units to the left in the gun's own frame and turns with the gun, here by
    // a quarter turn.
    VectorF muzzle(-60, 0);
    muzzle.Rotate(quarter);
    EXPECT_EQ(bullet->mPosition, gun->mPosition + muzzle);
    VectorF velocity = muzzle;
    // Same direction as the muzzle offset, stretched to length 3000; the gun's (10, 0) is added on
    // top.
    velocity.Normalize(3000);
    EXPECT_EQ(bullet->mVelocity, velocity + VectorF(10, 0));
    EXPECT_EQ(bullet->mIsBullet, 1);
    EXPECT_EQ(bullet->mBulletExplosion.mRadius, 300.0f);
    EXPECT_EQ(bullet->mBulletExplosion.mStrength, 250000000.0f);
    EXPECT_EQ(bullet->mBulletExplosion.mLifetime, 0.00000001f);
    EXPECT_EQ(bullet->mMinimalImpulseToBreakHull, 0.1f);
    EXPECT_EQ(bullet->mMinimalImpulseToBreakCore, 0.1f);
    EXPECT_EQ(bullet->mBreakToyToMoreParts, 14);
    EXPECT_EQ(bullet->mMotionBlurIntensity, 1.5f);
    EXPECT_EQ(bullet->mSlippery, 0.8f);
    EXPECT_EQ(bullet->mRobot, nullptr);
    // Each toy has its own table indexed by the other's mId, so the exclusion must be written on
    // both sides for the bullet to leave the robot without hitting it.
    for (Toy* part : {base, gun}) {
        EXPECT_EQ(bullet->mCollideWithId[part->mId], 0);
        EXPECT_EQ(part->mCollideWithId[bullet->mId], 0);
    }
    // The recoil pushes the gun against the shot.
    const VectorF push = gun->mWorkVelocity - gunBefore;
    // A negative dot product means the gun's change of velocity points against the shot, whatever
    // its size.
    EXPECT_LT(push.mX * velocity.mX + push.mY * velocity.mY, 0.0f);
    EXPECT_EQ(Scene().mGunShotCounter, 0u);
    EXPECT_EQ(Scene().mGunShotDelay, 50u);

    // The cooldown grows with the ticks of the driven robot.
    KeyBlock keys;
    keys.Clear();
    // 49 ticks bring the counter from 0 to 49, one short of the delay of 50, so the next shot is
    // refused.
    for (int tick = 0; tick < 49; ++tick) Scene().ControlRobots(keys);
    Scene().GunShot_Test2(gun, robot);
    EXPECT_EQ(CountBullets(), 1);
    Scene().ControlRobots(keys);
    // A 51st tick leaves the counter at 50.
    Scene().ControlRobots(keys);  // held at the delay
    EXPECT_EQ(Scene().mGunShotCounter, 50u);
    Scene().GunShot_Test2(gun, robot);
    EXPECT_EQ(CountBullets(), 2);

    // Without a live current robot the counter never grows: the gun stays silent.
    robot->mDead = true;
    for (int tick = 0; tick < 100; ++tick) Scene().ControlRobots(keys);
    Scene().GunShot_Test2(gun, robot);
    EXPECT_EQ(CountBullets(), 2);

    // Nothing without a gun or a robot.
    Scene().mGunShotCounter = 50;
    // The counter is full, so it is the null argument and not the cooldown that stops these calls.
    // They also leave the counter unspent.
    Scene().GunShot_Test2(nullptr, robot);
    Scene().GunShot_Test2(gun, nullptr);
    EXPECT_EQ(CountBullets(), 2);
    EXPECT_EQ(Scene().mGunShotCounter, 50u);
}

// With the toy list filled to kMaxToys no bullet can be made, and the effects that go with it must
// not appear on their own.
TEST_F(RobotControlTest, AShotWithoutRoomForTheBulletMakesNoHeatAndNoRecoil) {
    Robot* robot = AddRobot();
    Toy* gun = AddPart(robot, "gun", VectorF(0, -400));
    while (Scene().mToys.GetCount() < kMaxToys) ASSERT_NE(Scene().mToys.AddToy(nullptr), nullptr);
    const VectorF before = gun->mWorkVelocity;
    const int32_t systems = Scene().mParticleSystems.mCount;
    Scene().GunShot_Test2(gun, robot);
    EXPECT_EQ(Scene().mToys.GetCount(), kMaxToys);
    EXPECT_EQ(Scene().mParticleSystems.mCount, systems);
    EXPECT_EQ(gun->mWorkVelocity, before);
    EXPECT_EQ(Scene().mGunShotDelay, 50u);  // the gun still waits for its next shot
}

TEST(GunAim, LimitAndQuarterTurns) {
    const float halfPi = 1.5707964f;
    struct Limit {
        float v, a;
    };
    // Angles between 0.6 and 2.5415926 (pi - 0.6) are pushed out to the nearer end; pi/2 itself
    // goes to the lower one, so 1.0 gives 0.6 and 2.0 gives 2.5415926. The ends and everything
    // listed outside the band come back unchanged.
    const Limit limits[] = {
        {1.0f, 0.6f}, {2.0f, 2.5415926f}, {0.6f, 0.6f}, {halfPi, 0.6f}, {2.5415926f, 2.5415926f},
        {0.3f, 0.3f}, {3.0f, 3.0f},       {5.0f, 5.0f},
    };
    for (const Limit& l : limits) EXPECT_EQ(GunAimLimit(l.v), l.a) << l.v;

    struct Turn {
        float a, w, spring;
    };
    // A target a within a quarter turn of the current angle w is returned as it is, as with 2.6
    // from 4.0. A farther one gives a step of a quarter turn from w, on the side that does not
    // cross pi/2: from 1.0 to 4.0 the direct way crosses it, so the step goes back to 1 - pi/2;
    // from 2.0 to 5.0 it does not, so the step goes forward.
    const Turn turns[] = {
        {3.0f, 0.2f, 0.2f - halfPi},  // from low on the right to the far side: round below
        {0.6f, 0.0f, 0.6f},           {4.0f, 1.0f, 1.0f - halfPi}, {0.3f, 2.0f, 2.0f + halfPi},
        {5.0f, 2.0f, 2.0f + halfPi},  {0.3f, 4.0f, 4.0f + halfPi}, {2.0f, 5.0f, 5.0f - halfPi},
        {5.0f, 5.0f, 5.0f},           {2.6f, 4.0f, 2.6f},
    };
    for (const Turn& t : turns) EXPECT_EQ(GunSpringAngle(t.a, t.w), t.spring) << t.a << " from " << t.w;
}

TEST_F(RobotControlTest, GunAimSetsTheSpringOfTheNamedJoint) {
    Robot* robot = AddRobot();
    Toy* base = AddPart(robot, "base", VectorF(0, -300));
    Toy* gun = AddPart(robot, "gun", VectorF(0, -400));
    Joint* joint = Connect(robot, "gunjoint", base, gun);
    ASSERT_NE(joint, nullptr);

    // Straight to the left of the gun: angle 0.
    robot->GunAim1(VectorF(-100, -400), "gun", "base", "gunjoint", 7);
    EXPECT_EQ(joint->GetAngularSpringPower(), 7.0f);
    EXPECT_EQ(joint->GetAngularSpringAngle(), 0.0f);
    // Up and to the right, at 5/4 pi: a quarter turn back first.
    robot->GunAim1(VectorF(100, -500), "gun", "base", "gunjoint", 8);
    // The gun has not turned since the first call, so the step starts from 0. The direct way to
    // about 3.93 crosses pi/2, which makes it 0 - pi/2.
    EXPECT_EQ(joint->GetAngularSpringAngle(), -1.5707964f);
    // A missing part: nothing.
    robot->GunAim1(VectorF(-100, -400), "gun", "base", "nojoint", 9);
    robot->GunAim1(VectorF(-100, -400), "nogun", "base", "gunjoint", 9);
    // A successful call writes its power, so 8 instead of 9 proves that both calls with a missing
    // name changed nothing.
    EXPECT_EQ(joint->GetAngularSpringPower(), 8.0f);
}

TEST(RobotGunScript, AimsAndShootsFromTheUpdateScript) {
    ZRK::test::ToyPictureTree pictures;
    const std::string source = std::string(ZRK_SOURCE_DIR) + "/data";
    for (const char* picture : {kCratePicture, kBulletPicture, kHeatPicture})
        ASSERT_TRUE(pictures.CopyPicture(source, picture));
    pictures.Library();
    test::LuaWorld world;
    ASSERT_TRUE(world.IsReady());
    ZRKGame& game = world.Game();
    ASSERT_TRUE(game.mCollisionGrid.Setup(RectF(-5000, -5000, 5000, 5000)));
    game.Scene::SetPhysicsFrequency(210);

    RobotDef def;
    def.SetName("gunner");
    for (const char* name : {"base", "gun"}) {
        RobotObjectDef* object = def.mObjects.AddNew();
        object->mName.SetByString(name);
        object->mTexture = kCratePicture;
    }
    def.mObjects[0]->mMaster = true;
    def.mObjects[1]->mPosition = VectorF(0, -100);
    RobotJointDef* joint = def.mJoints.AddNew();
    // The joint refers to its objects by name, so these strings must match the names given to the
    // objects above.
    joint->mName.SetByString("gunjoint");
    joint->mObjectA.SetByString("base");
    joint->mObjectB.SetByString("gun");
    // Aims on each run but shoots just on the press edge, not while the button is held. The quoted
    // names are those of the definition above.
    def.mUpdateScript =
        "robot:GunAim1(robot:KeyMousePos_Aim(), 'gun', 'base', 'gunjoint', 5)\n"
        "if robot:KeyShoot_Downed() then scene:GunShot_Test2(robot:GetToyByName('gun'), robot) end";
    Robot* robot = game.BuildRobotFromDef(false, &def, nullptr, VectorF(0, -300));
    ASSERT_NE(robot, nullptr);
    ASSERT_EQ(robot->mToys.mCount, 2);
    // Counted after the robot is built, so the bullet is the one extra toy expected after the
    // step.
    const int32_t toys = game.mToys.GetCount();

    // Writes the block directly, without input devices: the press byte of the shoot key, then the
    // aim point as two four-byte floats, x first.
    game.mKeyBlock.mBytes[kKeyBlockShoot + kKeyDowned] = 1;
    game.mKeyBlock.SetFloat(kKeyBlockAimPoint, 500);
    game.mKeyBlock.SetFloat(kKeyBlockAimPoint + 4, -400);
    game.Step();
    EXPECT_EQ(world.Eval("return 1"), "1");  // the state is sound
    EXPECT_EQ(game.mToys.GetCount(), toys + 1);
    EXPECT_EQ(game.mToys[game.mToys.GetCount() - 1]->mName, FastName("bullet"));
    // The joint definition sets no power here; the 5 is the last argument of the script's GunAim1
    // call.
    EXPECT_EQ(robot->GetJointByName("gunjoint")->GetAngularSpringPower(), 5.0f);
}
