#include <gtest/gtest.h>

#include <cmath>

#include "render/texture.h"
#include "render/texture_library.h"
#include "robots/robot_def.h"
#include "scene/physics_settings.h"
#include "scene/scene.h"
#include "tests/support/robot_def_parts.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::ToyWorld;
using ZRK::test::kCratePicture;

namespace {

// Distance between the world anchors of a joint between two toys.
float AnchorGapOf(const Joint* joint) {
    return (joint->mToyA->LocalToWorld(joint->mAnchorA) - joint->mToyB->LocalToWorld(joint->mAnchorB)).GetLength();
}

// The tick's loops on the calling thread while it lives.
struct SerialTicks {
    uint8_t mSaved = gPhysicsSettings->mParallelism;
    SerialTicks() { gPhysicsSettings->mParallelism = 0; }
    ~SerialTicks() { gPhysicsSettings->mParallelism = mSaved; }
};

// Definitions of crates made in the test, built into a world of crate pictures.
class RobotBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mWorld.UsePictures({kCratePicture})); }

    RobotObjectDef* AddObject(const std::string& name, VectorF position, bool master = false, float orientation = 0) {
        RobotObjectDef* object = mDef.mObjects.AddNew();
        object->mName.SetByString(name);
        object->mTexture = kCratePicture;
        object->mPosition = position;
        object->mMaster = master;
        object->mOrientation = orientation;
        return object;
    }
    // A joint with anchors in world units and the pose angle as its selected pose.
    RobotJointDef* AddJoint(const std::string& name, const std::string& a, VectorF positionA, const std::string& b,
                            VectorF positionB, float angle) {
        RobotJointDef* joint = ZRK::test::AddWorldUnitJoint(mDef, name, a, positionA, b, positionB);
        ZRK::test::AddPose(*joint, "basic", 0);
        ZRK::test::AddPose(*joint, "walk", angle);
        joint->mPosesCurrent = 1;
        return joint;
    }
    Robot* Build(bool builder = false, Robot* reuse = nullptr, VectorF at = VectorF(100, -200)) {
        return mWorld.mScene.BuildRobotFromDef(builder, &mDef, reuse, at);
    }
    ToyWorld mWorld;
    RobotDef mDef;
};

}  // namespace

TEST_F(RobotBuilderTest, ObjectsBecomeToysAndJoints) {
    AddObject("body", VectorF(0, 0), true)->mCropWidth = 0;
    RobotObjectDef* cropped = AddObject("lid", VectorF(200, 0));
    cropped->mCropWidth = 40;
    cropped->mCropHeight = 20;
    cropped->mCircleShape = true;
    RobotJointDef* hinge = AddJoint("hinge", "body", VectorF(10, 0), "nothing", VectorF(7, 8), 0);
    hinge->mGearJoint = false;
    RobotParticlesDef* exhaust = mDef.mParticles.AddNew();
    exhaust->mName.SetByString("exhaust");
    exhaust->mLinkObject.SetByString("body");
    exhaust->mLinkPosition = VectorF(-20, 5);
    exhaust->mLinkOrientation = 0.5f;
    exhaust->mLayer = -3;
    RobotParticlesDef* loose = mDef.mParticles.AddNew();
    loose->mName.SetByString("loose");
    loose->mLinkObject.SetByString("nothing");
    loose->mLayer = 2;

    Scene& scene = mWorld.mScene;
    scene.mLayers.ResetDefaults();
    Robot* robot = Build();
    ASSERT_TRUE(robot);
    ASSERT_EQ(scene.mRobots.mCount, 1);
    EXPECT_EQ(scene.GetCurrentRobot(), robot);
    ASSERT_EQ(robot->mToys.mCount, 2);
    Toy* body = robot->mToys[0];
    Toy* lid = robot->mToys[1];
    EXPECT_EQ(body->mName.GetInString(), "body");
    EXPECT_EQ(body->mMaster, 1);
    EXPECT_EQ(lid->mMaster, 0);
    EXPECT_EQ(lid->mCircleShape, 1);
    EXPECT_EQ(lid->mMainTextureFn, std::string(kCratePicture) + ":0,0,40,20");
    EXPECT_EQ(lid->mPosition, VectorF(300, -200));
    EXPECT_EQ(body->mDt, scene.mDt);
    EXPECT_EQ(body->mHalfDtSquared, scene.mDt * scene.mDt * 0.5f);
    EXPECT_GE(body->mGridHandle, 0);
    EXPECT_FALSE(robot->DiffersFromDef(mDef));

    // B names no toy: a world joint at the B position, moved to where the anchor lies.
    ASSERT_EQ(robot->mJoints.mCount, 1);
    Joint* joint = robot->mJoints[0];
    EXPECT_TRUE(joint->IsWorldJoint());
    EXPECT_EQ(joint->mWorldPoint, VectorF(7, 8));  // not a world joint in the definition
    EXPECT_EQ(joint->mBuildPosition, joint->GetWorldAnchorA());
    EXPECT_EQ(joint->mDt, scene.mDt);
    EXPECT_EQ(joint->mMotorPower, 0);
    EXPECT_EQ(joint->mMotorMaxSpeed, 0);
    EXPECT_EQ(joint->mGearRatio, 0);
    EXPECT_EQ(joint->mChanged, 1);  // the drives were switched off
    EXPECT_EQ(joint->mPoses.mCount, 2);
    EXPECT_EQ(joint->mPosesCurrent, 1);
    EXPECT_EQ(joint->mRobot, robot);
    // The particle systems: the robot's, on their layers, the first fastened
    // to its toy; the one whose link object names no toy is left loose.
    ASSERT_EQ(robot->mParticleSystems.mCount, 2);
    ParticleSystem* fastened = robot->mParticleSystems[0];
    ParticleSystem* unlinked = robot->mParticleSystems[1];
    EXPECT_EQ(robot->GetParticlesByName("exhaust"), fastened);
    EXPECT_EQ(fastened->mRobot, robot);
    EXPECT_EQ(fastened->mOwner, &scene);
    EXPECT_EQ(fastened->mDt, scene.mDt);
    EXPECT_EQ(fastened->mTexture, nullptr);  // no picture: the scripts give it one
    EXPECT_EQ(fastened->mLayer, -3);
    EXPECT_EQ(fastened->mLinkedToy, body);
    EXPECT_EQ(fastened->mLinkPoint, VectorF(-20, 5));
    EXPECT_EQ(fastened->mLinkAngle, 0.5f);
    EXPECT_EQ(fastened->mMoveWithToy, 1.0f);
    EXPECT_EQ(fastened->mRotateWithToy, 1.0f);
    EXPECT_EQ(body->mLinkedItems.mCount, 1);
    EXPECT_EQ(unlinked->mLinkedToy, nullptr);
    EXPECT_GE(scene.mParticleSystems.IndexOf(fastened), 0);
    EXPECT_GE(scene.mLayers.GetLayer(-3)->mParticleSystems.IndexOf(fastened), 0);
    EXPECT_GE(scene.mLayers.GetLayer(2)->mParticleSystems.IndexOf(unlinked), 0);

    // A second robot becomes the current one; the builder's lists are apart.
    Robot* second = Build();
    EXPECT_EQ(scene.mRobots.mCount, 2);
    EXPECT_EQ(scene.GetCurrentRobot(), second);
    Robot* preview = Build(true);
    EXPECT_EQ(scene.mBuilderRobots.mCount, 1);
    EXPECT_EQ(scene.mBuilderToys.GetCount(), 2);
    EXPECT_EQ(scene.mBuilderJoints.mCount, 1);
    EXPECT_LT(preview->mToys[0]->mGridHandle, 0);
    ASSERT_EQ(scene.mBuilderParticleSystems.mCount, 2);
    EXPECT_EQ(scene.mLayers.GetLayer(-3)->mParticleSystems.IndexOf(scene.mBuilderParticleSystems[0]), -1);
    EXPECT_EQ(scene.mBuilderParticleSystems[0]->mLinkedToy, preview->mToys[0]);

    // Removing a robot takes its systems out of the lists and layers again.
    const int32_t systems = scene.mParticleSystems.mCount;
    EXPECT_TRUE(scene.RemoveRobotObjects(second, false));
    EXPECT_EQ(scene.mParticleSystems.mCount, systems - 2);
    EXPECT_EQ(scene.mLayers.GetLayer(-3)->mParticleSystems.mCount, 1);
    EXPECT_EQ(scene.mToys.GetCount(), 2);
    EXPECT_EQ(scene.BuildRobotFromDef(false, nullptr, nullptr, VectorF(0, 0)), nullptr);
}

// The robot editor's preview, built into the builder's lists, gives its
// pictures their debris systems as the world's robots do.
TEST_F(RobotBuilderTest, PreviewPartsGiveTheirPictureItsDebrisSystem) {
    AddObject("body", VectorF(0, 0), true);
    Scene& scene = mWorld.mScene;
    Texture* crate = gTextureLibrary->GetLoadedTexture(kCratePicture);
    ASSERT_NE(crate, nullptr);
    ASSERT_EQ(crate->FindLinkedParticles(&scene), nullptr);
    Robot* preview = Build(true);
    ASSERT_NE(preview, nullptr);
    ParticleSystem* debris = crate->FindLinkedParticles(&scene);
    ASSERT_NE(debris, nullptr);
    EXPECT_GE(scene.mParticleSystems.IndexOf(debris), 0);
    // One system per picture, whichever list builds it next.
    Build(false);
    Build(true);
    EXPECT_EQ(crate->FindLinkedParticles(&scene), debris);
    EXPECT_EQ(scene.mParticleSystems.mCount, 1);
}

TEST_F(RobotBuilderTest, WithoutAMasterNothingIsPlaced) {
    AddObject("a", VectorF(0, 0), false, 0.25f);
    AddObject("b", VectorF(300, 10));
    AddJoint("j", "a", VectorF(30, 0), "b", VectorF(-30, 0), 0.3f);
    Robot* robot = Build();
    EXPECT_EQ(robot->mToys[0]->mPosition, VectorF(100, -200));
    EXPECT_EQ(robot->mToys[0]->mOrientation, 0.25f);
    EXPECT_EQ(robot->mToys[1]->mPosition, VectorF(400, -190));
    EXPECT_EQ(robot->mToys[1]->mOrientation, 0);
    // The write-back gives the definition the places the toys took.
    EXPECT_EQ(mDef.mObjects[1]->mPosition, VectorF(300, 10));
}

TEST_F(RobotBuilderTest, ChainIsPlacedOutwardFromTheMaster) {
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "second joint turned round" : "each object is object B");
        mDef.Clear();
        const float m = 0.1f;
        AddObject("master", VectorF(0, 0), true, m);
        AddObject("b", VectorF(500, 500));
        AddObject("c", VectorF(-500, 500));
        AddJoint("first", "master", VectorF(35, 5), "b", VectorF(-30, 0), 0.3f);
        if (swapped)
            AddJoint("second", "c", VectorF(-25, -5), "b", VectorF(30, 2), 0.2f);
        else
            AddJoint("second", "b", VectorF(30, 2), "c", VectorF(-25, -5), 0.2f);
        Robot* robot = Build();
        Toy* master = robot->mToys[0];
        Toy* b = robot->mToys[1];
        Toy* c = robot->mToys[2];
        EXPECT_EQ(master->mPosition, VectorF(100, -200));
        EXPECT_FLOAT_EQ(b->mOrientation, m + 0.3f);
        EXPECT_FLOAT_EQ(c->mOrientation, swapped ? m + 0.3f - 0.2f : m + 0.5f);
        EXPECT_LT(AnchorGapOf(robot->mJoints[0]), 1e-3f);
        EXPECT_LT(AnchorGapOf(robot->mJoints[1]), 1e-3f);
        EXPECT_EQ(b->mBuildJointName.GetInString(), "first");
        EXPECT_EQ(c->mBuildJointName.GetInString(), "second");
        EXPECT_EQ(master->mBuildJointName.GetInString(), "");
        // The definition learns the placed positions; the master keeps its own.
        EXPECT_EQ(mDef.mObjects[1]->mPosition, b->mPosition - VectorF(100, -200));
        EXPECT_EQ(mDef.mObjects[2]->mOrientation, c->mOrientation);
        EXPECT_EQ(mDef.mObjects[0]->mPosition, VectorF(0, 0));
        for (Joint* joint : robot->mJoints) EXPECT_EQ(joint->mBuildPosition, joint->GetWorldAnchorA());
    }
}

TEST_F(RobotBuilderTest, GearJointsAndSecondMastersPlaceNothing) {
    AddObject("left", VectorF(0, 0), true);
    AddObject("right", VectorF(400, 0), true);
    AddObject("middle", VectorF(200, 300));
    AddObject("geared", VectorF(-300, 0));
    AddJoint("fromRight", "right", VectorF(-40, 0), "middle", VectorF(40, 0), 0);
    AddJoint("fromLeft", "left", VectorF(40, 0), "middle", VectorF(-40, 0), 0.5f);
    AddJoint("gear", "left", VectorF(0, 0), "geared", VectorF(0, 0), 0.7f)->mGearJoint = true;
    Robot* robot = Build();
    Toy* middle = robot->mToys[2];
    // The first master in definition order places the middle one.
    EXPECT_FLOAT_EQ(middle->mOrientation, 0.5f);
    EXPECT_LT(AnchorGapOf(robot->mJoints[1]), 1e-3f);
    EXPECT_EQ(robot->mToys[1]->mPosition, VectorF(500, -200));
    EXPECT_EQ(robot->mToys[3]->mPosition, VectorF(-200, -200));
    EXPECT_EQ(robot->mToys[3]->mOrientation, 0);
    EXPECT_TRUE(robot->mJoints[2]->IsGearJoint());
    // Jointed only by a gear: the object's place in the definition is its own.
    EXPECT_EQ(mDef.mObjects[3]->mPosition, VectorF(-300, 0));
}

TEST_F(RobotBuilderTest, WorldJointsPinWhereTheWalkLeftTheirToy) {
    AddObject("base", VectorF(0, 0), true);
    AddObject("arm", VectorF(0, 0));
    // A joint that makes nothing comes first: the world joint is the robot's
    // first joint but the definition's second.
    AddJoint("broken", "ghost", VectorF(0, 0), "arm", VectorF(0, 0), 0);
    AddJoint("elbow", "base", VectorF(38, 0), "arm", VectorF(-38, 0), 0.4f);
    RobotJointDef* pin = AddJoint("pin", "arm", VectorF(30, 0), "", VectorF(999, 999), 0);
    pin->mWorldJoint = true;
    Robot* robot = Build();
    ASSERT_EQ(robot->mJoints.mCount, 2);
    Joint* world = robot->mJoints[1];
    EXPECT_TRUE(world->IsWorldJoint());
    EXPECT_EQ(world->mWorldPoint, world->GetWorldAnchorA());
    EXPECT_FALSE(world->mWorldPoint == VectorF(999, 999));
    EXPECT_EQ(world->mBuildPosition, world->GetWorldAnchorA());
    EXPECT_LT(AnchorGapOf(robot->mJoints[0]), 1e-3f);
}

TEST_F(RobotBuilderTest, AFullToyListLeavesOutParts) {
    Scene& scene = mWorld.mScene;
    while (scene.mToys.GetCount() < kMaxToys - 1) scene.mToys.AddToy(nullptr);
    AddObject("body", VectorF(0, 0), true);
    AddObject("wheel", VectorF(77, 0));
    AddJoint("axle", "body", VectorF(20, 0), "wheel", VectorF(5, 6), 0.3f);
    Robot* robot = Build();
    ASSERT_EQ(robot->mToys.mCount, 1);
    ASSERT_EQ(robot->mJoints.mCount, 1);
    EXPECT_TRUE(robot->mJoints[0]->IsWorldJoint());  // toy B missing: pinned to the world
    EXPECT_EQ(mDef.mObjects[1]->mPosition, VectorF(77, 0));
    EXPECT_EQ(scene.AddRobotToy("x", robot, std::string(kCratePicture) + ":1,1,9,9", VectorF(0, 0), 0, false, false),
              nullptr);
    EXPECT_TRUE(gTextureLibrary->FindTexture(std::string(kCratePicture) + ":1,1,9,9"));  // looked up even so
    EXPECT_EQ(robot->mToys.mCount, 1);
    EXPECT_EQ(scene.AddRobotJoint(FastName("j"), FastName("body"), VectorF(0, 0), false, FastName(""),
                                  VectorF(0, 0), false, false, nullptr, false),
              nullptr);
}

TEST_F(RobotBuilderTest, RebuildingTheReusedRobotKeepsItsToys) {
    AddObject("body", VectorF(0, 0), true);
    AddObject("leg", VectorF(0, 0));
    AddJoint("knee", "body", VectorF(38, 0), "leg", VectorF(-38, 0), 0.3f);
    Scene& scene = mWorld.mScene;
    Robot* robot = Build(true, nullptr, VectorF(0, 0));
    Toy* body = robot->mToys[0];
    Toy* leg = robot->mToys[1];
    body->SetVelocity(VectorF(10, 10));
    ParticleSystem* old = scene.mBuilderParticleSystems.AddNew();
    robot->AddParticles(old);

    // The pose changes: the leg turns with it on the rebuild.
    mDef.mJoints[0]->mPosesCurrent = 0;
    ASSERT_FALSE(robot->DiffersFromDef(mDef));
    EXPECT_EQ(Build(true, robot, VectorF(0, 0)), robot);
    EXPECT_EQ(scene.mBuilderRobots.mCount, 1);
    ASSERT_EQ(robot->mToys.mCount, 2);
    EXPECT_EQ(robot->mToys[0], body);
    EXPECT_EQ(robot->mToys[1], leg);
    EXPECT_EQ(scene.mBuilderToys.GetCount(), 2);
    EXPECT_EQ(body->mVelocity, VectorF(0, 0));
    EXPECT_FLOAT_EQ(leg->mOrientation, 0);
    EXPECT_EQ(scene.mBuilderJoints.mCount, 1);
    EXPECT_EQ(body->mJoints.mCount, 1);
    EXPECT_EQ(leg->mJoints.mCount, 1);
    EXPECT_LT(AnchorGapOf(robot->mJoints[0]), 1e-3f);
    // The old particle systems are dropped before the definition's are made.
    EXPECT_EQ(scene.mBuilderParticleSystems.mCount, 0);
    EXPECT_EQ(robot->mParticleSystems.mCount, 0);

    // A robot that no longer matches is removed and built anew.
    mDef.mObjects[1]->mName.SetByString("arm");
    EXPECT_TRUE(robot->DiffersFromDef(mDef));
    EXPECT_TRUE(scene.RemoveRobotObjects(robot, true));
    EXPECT_EQ(scene.mBuilderToys.GetCount(), 0);
    EXPECT_EQ(scene.mBuilderJoints.mCount, 0);
}

TEST_F(RobotBuilderTest, DeleteJointLeavesAJointOfTheOtherList) {
    AddObject("body", VectorF(0, 0), true);
    AddObject("leg", VectorF(0, 0));
    AddJoint("knee", "body", VectorF(38, 0), "leg", VectorF(-38, 0), 0);
    Scene& scene = mWorld.mScene;
    Robot* robot = Build(true);
    Joint* knee = robot->mJoints[0];
    scene.DeleteJoint(knee, false);  // not in the scene's list
    EXPECT_EQ(scene.mBuilderJoints.mCount, 1);
    EXPECT_EQ(knee->mRobot, robot);
    scene.DeleteJoint(knee, true);
    EXPECT_EQ(scene.mBuilderJoints.mCount, 0);
    EXPECT_EQ(robot->mJoints.mCount, 0);
    EXPECT_EQ(robot->mToys[0]->mJoints.mCount, 0);
}

// A cart of a plank on two balls, built on level terrain, drives nowhere on
// its own: after 1000 ticks its axles hold and the plank is still level. It
// runs on one thread: the determinism tests compare the threaded runs, and a
// busy machine makes a team of threads slow for a three-toy robot.
TEST(RobotEndToEndTest, CartStandsOnTheGround) {
    SerialTicks serial;
    const char* plank = "Toys\\new\\NewToys_09.png";  // 126 x 30
    const char* ball = "Toys\\toy16.png";              // 34 x 34
    ToyWorld world;
    // The ground: a bend object of an opaque picture, its top edge at y = 0.
    ZRK::test::PicturePixels ground(1024, 64);
    ground.Fill(0, 0, 1024, 64, 90, 70, 50, 255);
    ASSERT_TRUE(world.mPictures.Tree().WritePicture("Terrain\\ground.png", ground));
    ASSERT_TRUE(world.UsePictures({plank, ball}));
    world.mScene.mLayers.ResetDefaults();
    BendObject* floor = world.mScene.mBendObjects.AddNew();
    ASSERT_TRUE(floor->LoadPicture("Terrain\\ground.png"));
    floor->TranslateGrid(VectorF(-512, 0));
    world.mScene.RefreshTerrainObjects();
    ASSERT_GE(floor->mCollisionSlot, 0);

    RobotDef def;
    def.mName.SetByString("cart");
    RobotObjectDef* body = def.mObjects.AddNew();
    body->mName.SetByString("body");
    body->mTexture = plank;
    body->mMaster = true;
    for (const char* name : {"front", "back"}) {
        RobotObjectDef* wheel = def.mObjects.AddNew();
        wheel->mName.SetByString(name);
        wheel->mTexture = ball;
        wheel->mCircleShape = true;
        wheel->mPosition = VectorF(900, 900);  // the walk puts the wheels in place
    }
    const float axleX[2] = {12, 114};
    for (int i = 0; i < 2; ++i) {
        RobotJointDef* axle = def.mJoints.AddNew();
        axle->mName.SetByString(i == 0 ? "axle1" : "axle2");
        axle->mObjectA.SetByString("body");
        axle->mObjectB.SetByString(i == 0 ? "front" : "back");
        axle->mPositionA = VectorF(axleX[i], 28);  // picture pixels near the plank's lower corners
        axle->mPositionB = VectorF(17, 17);        // the ball's middle
        EnsureBasicPose(axle->mPoses, axle->mPosesCurrent);
    }

    Scene& scene = world.mScene;
    Robot* robot = scene.BuildRobotFromDef(false, &def, nullptr, VectorF(0, -60));
    ASSERT_TRUE(robot);
    ASSERT_EQ(robot->mToys.mCount, 3);
    ASSERT_EQ(robot->mJoints.mCount, 2);
    Toy* plankToy = robot->mToys[0];
    for (Joint* axle : robot->mJoints) {
        EXPECT_LT(AnchorGapOf(axle), 1e-3f);
    }
    for (int tick = 0; tick < 1000; ++tick) {
        scene.Step();
        for (Joint* axle : robot->mJoints) ASSERT_LT(AnchorGapOf(axle), 2.0f) << "tick " << tick;
    }
    EXPECT_EQ(scene.mToys.GetCount(), 3);
    EXPECT_EQ(scene.mJoints.mCount, 2);
    EXPECT_EQ(scene.mRobots.mCount, 1);
    EXPECT_FALSE(robot->IsDead());
    EXPECT_LT(std::fabs(plankToy->mOrientation), 0.05f);  // level, as the definition has it
    EXPECT_LT(std::fabs(plankToy->mPosition.mX), 5.0f);
    // Resting on its wheels: the balls touch the ground.
    for (int i = 1; i < 3; ++i) EXPECT_NEAR(robot->mToys[i]->mPosition.mY, -17.0f, 3.0f);
}
