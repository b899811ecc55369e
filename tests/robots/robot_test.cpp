/*
 * Checks how a robot finds, poses, moves, splits off and compares its toys, joints and particle
 * systems, and how a scene selects and removes robots. The fixture's helpers make each part in the
 * scene's lists first, link it to its toys, and then add it to a robot, which only points at it.
 * Tests that need a split or a merge rely on those links, because connected parts are found
 * through them. The last two tests use a toy world with a loaded crate picture instead, since they
 * test points against toy shapes and build toys through the scene's own calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "robots/robot.h"
#include "robots/robot_def.h"
#include "scene/scene.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::ToyWorld;
using ZRK::test::kCratePicture;

namespace {

// Bare toys and joints in a scene's lists, held together by hand.
class RobotTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on with a scene
    // that refused the frequency.
    void SetUp() override { ASSERT_TRUE(mScene.SetPhysicsFrequency(210)); }
    void TearDown() override {
        // The test robots do not own their parts; the scene deletes them.
        for (auto& robot : mRobots) robot->Clear();
    }

    // The vector holds pointers, so the address returned here stays valid when later calls make
    // the vector grow.
    Robot* NewRobot() {
        mRobots.emplace_back(new Robot());
        return mRobots.back().get();
    }
    // Hands the scene's list its last toy, or null while the list is empty. With a null robot the
    // toy stays in the scene without belonging to any robot.
    Toy* AddToy(Robot* robot, const std::string& name, VectorF position = VectorF(0, 0)) {
        const int32_t n = mScene.mToys.GetCount();
        Toy* toy = mScene.mToys.AddToy(n > 0 ? mScene.mToys[n - 1] : nullptr);
        toy->SetName(name);
        toy->mPosition = position;
        if (robot) robot->AddToy(toy);
        return toy;
    }
    // A joint between two toys (a world joint at the point when b is null).
    Joint* Connect(Robot* robot, const std::string& name, Toy* a, Toy* b, bool gear = false,
                   VectorF anchorA = VectorF(0, 0)) {
        // The joint is linked in both directions: it names its toys, and each toy lists it. A
        // world joint has only toy a, so there is no second toy to attach.
        Joint* joint = mScene.mJoints.AddNew();
        joint->SetName(name);
        joint->mToyA = a;
        joint->mToyB = b;
        joint->mWorld = b ? 0 : 1;
        joint->mGear = gear ? 1 : 0;
        joint->mAnchorA = anchorA;
        a->AttachJoint(joint);
        if (b) b->AttachJoint(joint);
        if (robot) robot->AddJoint(joint);
        return joint;
    }
    // The link to a toy is also kept on both sides, and it is separate from the robot's list. A
    // system can therefore hang on a toy without having a robot, which the connected-part test
    // uses.
    ParticleSystem* AddParticles(Robot* robot, const std::string& name, Toy* linkedTo) {
        ParticleSystem* system = mScene.mParticleSystems.AddNew();
        system->mName.SetByString(name);
        if (linkedTo) {
            system->mLinkedToy = linkedTo;
            linkedTo->mLinkedItems.Add(system);
        }
        if (robot) robot->AddParticles(system);
        return system;
    }

    Scene mScene;
    // Declared after mScene and so destroyed before it; TearDown has emptied the robots by then.
    std::vector<std::unique_ptr<Robot>> mRobots;
};

}  // namespace

TEST_F(RobotTest, LookupsSearchFromTheEnd) {
    Robot* robot = NewRobot();
    AddToy(robot, "body");
    AddToy(robot, "wheel");
    // The toys stand at body 0, wheel 1, wheel 2 and head 3, so a search from the end meets this
    // second wheel first.
    Toy* later = AddToy(robot, "wheel");
    Toy* head = AddToy(robot, "head");
    Joint* first = Connect(robot, "knee", head, later);
    Joint* second = Connect(robot, "knee", head, nullptr);
    ParticleSystem* smoke = AddParticles(robot, "smoke", nullptr);
    AddParticles(robot, "smoke2", nullptr);
    EXPECT_EQ(robot->GetToyByName("wheel"), later);
    EXPECT_EQ(robot->FindToy(FastName("wheel")), later);
    EXPECT_EQ(robot->GetHeadToy(), head);
    // Lookups compare whole names: the start of a name finds nothing, and "smoke" below passes
    // over the later "smoke2".
    EXPECT_EQ(robot->GetToyByName("whee"), nullptr);
    EXPECT_EQ(robot->GetJointByName("knee"), second);
    EXPECT_EQ(robot->GetJoint(0), first);
    // An index one past the end, or below zero, gives null.
    EXPECT_EQ(robot->GetJoint(2), nullptr);
    EXPECT_EQ(robot->GetToy(-1), nullptr);
    EXPECT_EQ(robot->GetToy(3), head);
    EXPECT_EQ(robot->GetToyCount(), 4);
    EXPECT_EQ(robot->GetJointCount(), 2);
    EXPECT_EQ(robot->GetParticlesByName("smoke"), smoke);
    EXPECT_EQ(robot->GetToyIndex(later), 2);
    EXPECT_EQ(robot->GetToyIndex(nullptr), -1);
    EXPECT_EQ(robot->GetFirstToyPosition(), VectorF(0, 0));

    // The list operations refuse null and doubles, and point the parts back.
    EXPECT_FALSE(robot->AddToy(head));
    EXPECT_FALSE(robot->AddToy(nullptr));
    EXPECT_EQ(head->mRobot, robot);
    EXPECT_TRUE(robot->DetachToy(head));
    EXPECT_EQ(head->mRobot, nullptr);
    EXPECT_FALSE(robot->DetachToy(head));
    // Three toys are still in the robot, so the head is not simply the last toy: without the one
    // named "head" there is none.
    EXPECT_EQ(robot->GetHeadToy(), nullptr);
}

TEST_F(RobotTest, PrefixOperationsAndMirroredPoses) {
    Robot* robot = NewRobot();
    Toy* body = AddToy(robot, "body");
    Joint* leg = Connect(robot, "leg", body, nullptr);
    Joint* leg1 = Connect(robot, "leg1", body, nullptr);
    Joint* leg12 = Connect(robot, "leg12", body, nullptr);
    Joint* arm = Connect(robot, "arm", body, nullptr);
    // Every joint gets "basic" at index 0, so "walk" lands at index 1 on the two joints that have
    // it; the mirror checks below read that index.
    for (Joint* joint : {leg, leg1, leg12, arm}) {
        PoseEntry basic;
        basic.mName.SetByString("basic");
        basic.mAngle = 0;
        joint->mPoses.Add(basic);
    }
    PoseEntry walk;
    walk.mName.SetByString("walk");
    walk.mAngle = 0.4f;
    leg1->mPoses.Add(walk);
    // The list keeps its own copy of an entry, so changing walk here leaves the 0.4 already stored
    // in leg1 alone.
    walk.mAngle = -0.3f;
    leg12->mPoses.Add(walk);

    // The first argument is a name prefix, and the empty prefix matches every joint.
    robot->SetAngularSpringPowers("", 5);
    for (Joint* joint : {leg, leg1, leg12, arm}) EXPECT_EQ(joint->mSpringPower, 5);
    robot->SetAngularSpringPowers("leg1", 7);  // leg1 and leg12, not leg
    EXPECT_EQ(leg->mSpringPower, 5);
    EXPECT_EQ(leg1->mSpringPower, 7);
    EXPECT_EQ(leg12->mSpringPower, 7);
    robot->SetAngularFrictions("leg", 0.5f);
    EXPECT_EQ(leg->mAngularFriction, 0.5f);
    EXPECT_EQ(leg12->mAngularFriction, 0.5f);
    EXPECT_EQ(arm->mAngularFriction, 0);

    // A nonzero angle and a cleared mark are set first, so that both the reset to 0 and the new
    // mark can be seen.
    arm->mSpringAngle = 2;
    arm->mChanged = 0;
    robot->SetAngularSpringAnglesByPose("", "walk");
    EXPECT_EQ(leg1->mSpringAngle, 0.4f);
    EXPECT_EQ(leg12->mSpringAngle, -0.3f);
    EXPECT_EQ(arm->mSpringAngle, 0);  // no such pose: 0
    EXPECT_EQ(arm->mChanged, 1);

    robot->FadeAngularSpringAnglesByPose("", "basic", 1);
    EXPECT_GT(leg1->mSpringFade.mTotal, 0);
    // Drops what the "basic" fade left on the arm. For a joint without the pose the fade does
    // nothing, unlike the direct setter above, which writes 0.
    arm->mSpringFade.mTotal = 0;
    robot->FadeAngularSpringAnglesByPose("arm", "walk", 1);  // the arm has no walk pose
    EXPECT_EQ(arm->mSpringFade.mTotal, 0);

    // Mirroring negates the angle of the named pose in each matching joint. Twice gives the start
    // value again, 0.4 to -0.4 to 0.4, and exactly so, because negating a float loses nothing. The
    // plain leg matches the prefix but has no walk pose.
    robot->MirrorPose("leg", "walk");
    EXPECT_EQ(leg1->mPoses[1].mAngle, -0.4f);
    EXPECT_EQ(leg12->mPoses[1].mAngle, 0.3f);
    robot->MirrorPose("leg", "walk");
    EXPECT_EQ(leg1->mPoses[1].mAngle, 0.4f);
    EXPECT_EQ(leg12->mPoses[1].mAngle, -0.3f);
}

TEST_F(RobotTest, KeysDeathAndBounds) {
    Robot* robot = NewRobot();
    KeyBlock keys;
    keys.Clear();
    // Each key has separate bytes for its states: the base offset is read by Downed, base + 1 by
    // Down and base + 2 by Upped. One state does not imply another, as the checks for up, aim down
    // and shoot show.
    keys.mBytes[kKeyBlockUp + 1] = 1;
    keys.mBytes[kKeyBlockRight] = 1;
    keys.mBytes[kKeyBlockAimDown + 2] = 1;
    keys.mBytes[kKeyBlockShoot] = 1;
    keys.mBytes[kKeyBlockNextRobot] = 1;
    // The aim point is two four-byte floats, x at the offset and y four bytes on.
    keys.SetFloat(kKeyBlockAimPoint, 12.5f);
    keys.SetFloat(kKeyBlockAimPoint + 4, -3);
    robot->SetKeys(keys);
    EXPECT_TRUE(robot->KeyUp_Down());
    EXPECT_FALSE(robot->KeyUp_Downed());
    EXPECT_TRUE(robot->KeyRight_Downed());
    EXPECT_TRUE(robot->KeyAimDown_Upped());
    EXPECT_FALSE(robot->KeyAimDown_Down());
    EXPECT_TRUE(robot->KeyShoot_Downed());
    EXPECT_FALSE(robot->KeyShoot_Down());
    EXPECT_FALSE(robot->KeyBrake_Down());
    EXPECT_EQ(robot->KeyMousePos_Aim(), VectorF(12.5f, -3));

    Toy* a = AddToy(robot, "a");
    Toy* b = AddToy(robot, "b");
    a->mBounds = RectF(0, 0, 10, 10);
    b->mBounds = RectF(-5, 4, 3, 20);
    EXPECT_EQ(NewRobot()->GetBounds().mP2, VectorF(0, 0));
    // The union takes the outermost edge on each side: x from min(0, -5) = -5 to max(10, 3) = 10,
    // y from min(0, 4) = 0 to max(10, 20) = 20.
    RectF bounds = robot->GetBounds();
    EXPECT_EQ(bounds.mP1, VectorF(-5, 0));
    EXPECT_EQ(bounds.mP2, VectorF(10, 20));

    a->mBalancer = 1;
    ParticleSystem* smoke = AddParticles(robot, "smoke", a);
    EXPECT_TRUE(robot->IsAlive());
    // Death reaches the parts as well: the toys stop balancing and the robot's particle systems
    // stop emitting.
    robot->SetDead();
    EXPECT_TRUE(robot->IsDead());
    EXPECT_FALSE(robot->IsAlive());
    EXPECT_EQ(a->mBalancer, 0);
    EXPECT_EQ(smoke->mEmitting, 0);
}

TEST_F(RobotTest, SelectingRobotsSkipsTheDead) {
    // One flag per robot, the selected index before the move (-1 for none), the direction, and the
    // index after it. Dead robots are passed over with wrapping: from 2 forward, 0 is dead and 1
    // is taken. If all are dead, the walk ends after as many steps as there are robots: from 1 it
    // is back at 1, from -1 it ends at 2 going forward and at 0 going back. An empty list leaves
    // -1.
    const struct {
        std::vector<bool> dead;
        int32_t start;
        bool next;
        int32_t expected;
    } cases[] = {
        {{true, false, true}, 2, true, 1},   {{true, false, true}, 0, false, 1},
        {{true, true, true}, 1, true, 1},    {{true, true, true}, 1, false, 1},
        {{true, true, true}, -1, true, 2},   {{true, true, true}, -1, false, 0},
        {{false, false}, -1, true, 0},       {{false, false}, -1, false, 1},
        {{false, true, false}, 0, true, 2},  {{false, true, false}, 0, false, 2},
        {{false}, 0, true, 0},               {{}, -1, true, -1},
    };
    for (const auto& c : cases) {
        Scene scene;
        for (bool dead : c.dead) scene.mRobots.AddNew()->mDead = dead;
        scene.mRobots.mCurrent = c.start;
        if (c.next)
            scene.SelectNextRobot();
        else
            scene.SelectPrevRobot();
        EXPECT_EQ(scene.mRobots.mCurrent, c.expected) << "from " << c.start << (c.next ? " next" : " prev");
    }

    // The tick's key block moves the selection: forward, then back.
    for (int i = 0; i < 3; ++i) mScene.mRobots.AddNew();
    mScene.mRobots.mCurrent = 0;
    mScene.mKeyBlock.mBytes[kKeyBlockNextRobot] = 1;
    mScene.Step();
    EXPECT_EQ(mScene.mRobots.mCurrent, 1);
    // The byte for the next robot is still set, so this tick makes both moves, 1 to 2 and back to
    // 1. The backward move alone would end at 0.
    mScene.mKeyBlock.mBytes[kKeyBlockPrevRobot] = 1;
    mScene.Step();
    EXPECT_EQ(mScene.mRobots.mCurrent, 1);

    Scene scene;
    Robot* first = scene.mRobots.AddNew();
    Robot* second = scene.mRobots.AddNew();
    // A robot outside the scene's list cannot be selected, and neither can null.
    Robot elsewhere;
    EXPECT_TRUE(scene.SelectRobot(second));
    EXPECT_EQ(scene.GetCurrentRobot(), second);
    EXPECT_FALSE(scene.SelectRobot(&elsewhere));
    EXPECT_FALSE(scene.SelectRobot(nullptr));
    EXPECT_TRUE(scene.SelectRobot(first));
    EXPECT_EQ(scene.mRobots.mCurrent, 0);
}

TEST_F(RobotTest, MoveRobotToMovesTheMeanAndTheWorldPoints) {
    Robot* robot = NewRobot();
    Toy* a = AddToy(robot, "a", VectorF(0, 0));
    Toy* b = AddToy(robot, "b", VectorF(10, 0));
    // Speed and angle are set only to show that the move keeps them, while the sleep state set on
    // b must be cleared.
    a->SetVelocity(VectorF(3, 4));
    a->mOrientation = 0.5f;
    b->mSleeping = 1;
    b->mSleepCounter = 40;
    Joint* pin = Connect(robot, "pin", a, nullptr);
    pin->mWorldPoint = VectorF(1, 2);
    Joint* axle = Connect(robot, "axle", a, b);
    // The mean of (0, 0) and (10, 0) is (5, 0), so everything shifts by (95, 50): a to (95, 50), b
    // to (105, 50) and the pin's world point from (1, 2) to (96, 52).
    mScene.MoveRobotTo(robot, VectorF(100, 50));
    EXPECT_EQ(a->mPosition, VectorF(95, 50));
    EXPECT_EQ(b->mPosition, VectorF(105, 50));
    EXPECT_EQ(a->mOrientation, 0.5f);
    EXPECT_EQ(a->mVelocity, VectorF(3, 4));
    EXPECT_EQ(b->mSleeping, 0);
    EXPECT_EQ(b->mSleepCounter, 0);
    EXPECT_EQ(pin->mWorldPoint, VectorF(96, 52));
    // A joint between two toys is not tied to the world, so its world point is left as it was.
    EXPECT_EQ(axle->mWorldPoint, VectorF(0, 0));
    mScene.MoveRobotTo(NewRobot(), VectorF(5, 5));  // no toys: nothing
    mScene.MoveRobotTo(nullptr, VectorF(5, 5));
}

TEST_F(RobotTest, RemovingAndAddingAConnectedPart) {
    Robot* robot = NewRobot();
    Toy* a = AddToy(robot, "body");
    Toy* b = AddToy(robot, "arm");
    Toy* c = AddToy(robot, "hand");
    Toy* d = AddToy(robot, "leg");
    // Plain joints make the chain body, arm, hand and the branch body, leg. The gear joints cover
    // the three cases of a split: one across it, one inside the part and one inside the rest.
    Joint* shoulder = Connect(robot, "shoulder", a, b);
    Joint* wrist = Connect(robot, "wrist", b, c);
    Joint* hip = Connect(robot, "hip", a, d);
    Joint* crossing = Connect(robot, "g1", c, d, true);
    Joint* inPart = Connect(robot, "g2", b, c, true);
    Joint* kept = Connect(robot, "g3", a, d, true);
    ParticleSystem* sparks = AddParticles(robot, "sparks", c);
    ParticleSystem* smoke = AddParticles(robot, "smoke", a);

    // The shoulder breaks: the arm and everything on it leave the robot.
    robot->RemoveJoint(shoulder);
    // The broken joint must be out of the robot and off its toys before RemoveToy, which takes
    // along what is joined to the toy. If it still held arm and body together, the body would
    // count as connected.
    shoulder->UnlinkFromToys();
    robot->RemoveToy(b);
    EXPECT_EQ(robot->mToys.mCount, 2);
    EXPECT_EQ(robot->GetToyIndex(a), 0);
    // The leg stays although the gear joint g1 still tied it to the hand during the removal: gear
    // joints do not carry the connection on.
    EXPECT_EQ(robot->GetToyIndex(d), 1);
    EXPECT_EQ(b->mRobot, nullptr);
    EXPECT_EQ(c->mRobot, nullptr);
    EXPECT_EQ(wrist->mRobot, nullptr);
    EXPECT_EQ(sparks->mRobot, nullptr);
    EXPECT_EQ(smoke->mRobot, robot);
    // The gear joint between the part and the robot couples nothing any more;
    // the one inside the part goes with it; the one inside the robot stays.
    EXPECT_EQ(crossing->mToyA, nullptr);
    EXPECT_EQ(crossing->mToyB, nullptr);
    EXPECT_EQ(c->mJoints.IndexOf(crossing), -1);
    EXPECT_EQ(d->mJoints.IndexOf(crossing), -1);
    // Joints inside the part lose their robot but keep their toys, so the part still hangs
    // together and can be gathered again below.
    EXPECT_EQ(inPart->mToyA, b);
    EXPECT_EQ(inPart->mRobot, nullptr);
    EXPECT_EQ(kept->mRobot, robot);
    EXPECT_EQ(kept->mToyB, d);
    // Of the six joints the shoulder, the wrist, g1 and g2 are gone; the two left keep their
    // order.
    ASSERT_EQ(robot->mJoints.mCount, 2);
    EXPECT_EQ(robot->mJoints[0], hip);
    EXPECT_EQ(robot->mJoints[1], kept);

    // The part becomes a robot of its own.
    Robot* part = NewRobot();
    // Starts from the arm alone: the wrist leads to the hand, the joints among the gathered toys
    // come along, gear joint included, and the sparks follow through their link to the hand.
    part->AddToyWithConnected(b);
    ASSERT_EQ(part->mToys.mCount, 2);
    EXPECT_EQ(part->mToys[0], b);
    EXPECT_EQ(part->mToys[1], c);
    EXPECT_EQ(c->mRobot, part);
    ASSERT_EQ(part->mJoints.mCount, 2);
    EXPECT_EQ(part->mJoints[0], wrist);
    EXPECT_EQ(part->mJoints[1], inPart);
    ASSERT_EQ(part->mParticleSystems.mCount, 1);
    EXPECT_EQ(part->mParticleSystems[0], sparks);

    // A lone toy takes only itself and its particle systems.
    Toy* lone = AddToy(nullptr, "lone");
    // Linked to the toy but given no robot, so it can reach the new robot only through that link.
    ParticleSystem* glow = AddParticles(nullptr, "glow", lone);
    Robot* single = NewRobot();
    single->AddToyWithConnected(lone);
    EXPECT_EQ(single->mToys.mCount, 1);
    EXPECT_EQ(glow->mRobot, single);
    // Removal takes the linked particle system out too, so the robot ends up empty.
    single->RemoveToy(lone);
    EXPECT_EQ(single->mToys.mCount, 0);
    EXPECT_EQ(single->mParticleSystems.mCount, 0);
    EXPECT_EQ(lone->mRobot, nullptr);
}

TEST_F(RobotTest, DiffersFromDef) {
    RobotDef def;
    Robot* robot = NewRobot();
    EXPECT_FALSE(robot->DiffersFromDef(def));  // both empty
    RobotObjectDef* object = def.mObjects.AddNew();
    object->mName.SetByString("body");
    object->mTexture = "Toys\\toy1.png";
    EXPECT_TRUE(robot->DiffersFromDef(def));
    Toy* toy = AddToy(robot, "body");
    toy->mMainTextureFn = "Toys\\toy1.png";
    EXPECT_FALSE(robot->DiffersFromDef(def));

    object->mCropWidth = object->mCropHeight = 10;  // the texture name gains a crop rectangle
    EXPECT_TRUE(robot->DiffersFromDef(def));
    // The crop is compared as part of the texture name: a 10 by 10 crop at corner 0,0 adds
    // ":0,0,10,10".
    toy->mMainTextureFn = "Toys\\toy1.png:0,0,10,10";
    EXPECT_FALSE(robot->DiffersFromDef(def));
    object->mMaster = true;
    EXPECT_TRUE(robot->DiffersFromDef(def));
    toy->mMaster = 1;
    // The master flags agree by now, so the difference can come only from the circle shape.
    object->mCircleShape = true;
    EXPECT_TRUE(robot->DiffersFromDef(def));
    toy->mCircleShape = 1;
    EXPECT_FALSE(robot->DiffersFromDef(def));
    toy->SetName("head");
    EXPECT_TRUE(robot->DiffersFromDef(def));
    // Positions do not matter.
    toy->SetName("body");
    object->mPosition = VectorF(50, 50);
    EXPECT_FALSE(robot->DiffersFromDef(def));
}

TEST_F(RobotTest, FindJointNearCycles) {
    Robot* robot = NewRobot();
    Toy* body = AddToy(robot, "body", VectorF(100, 0));
    // With the body at (100, 0) the anchors lie at x = 101, 150 and 99, which is 1, 50 and 1 away
    // from the point.
    Connect(robot, "near0", body, nullptr, false, VectorF(1, 0));
    Connect(robot, "far", body, nullptr, false, VectorF(50, 0));
    Connect(robot, "near2", body, nullptr, false, VectorF(-1, 0));
    const VectorF point(100, 0);
    EXPECT_EQ(robot->FindJointNear(2, -1, point), 2);  // from the last
    // The search steps down from the joint before the start and wraps at the front: from 2 it
    // passes the far joint 1 and takes 0, and from 0 it goes round to 2.
    EXPECT_EQ(robot->FindJointNear(2, 2, point), 0);
    EXPECT_EQ(robot->FindJointNear(2, 0, point), 2);  // wrapping past the far one
    EXPECT_EQ(robot->FindJointNear(2, 1, point), 0);
    // A start beyond the list counts as no start, so the search begins at the last joint, as with
    // -1.
    EXPECT_EQ(robot->FindJointNear(1, 7, point), 2);  // the distance itself is near enough
    EXPECT_EQ(robot->FindJointNear(0.5f, -1, point), -1);
    // The start comes back even though joint 1 is itself 50 away, so a result is no proof that the
    // joint is near.
    EXPECT_EQ(robot->FindJointNear(0.5f, 1, point), 1);  // none near: the start stays
}

TEST(RobotPickingTest, FindToyAtAlternatesBetweenOverlappingToys) {
    ToyWorld world;
    ASSERT_TRUE(world.UsePictures({kCratePicture}));
    Robot robot;
    Toy* left = world.mScene.AddToy("left", &robot, kCratePicture, VectorF(0, 0), 0, VectorF(0, 0), 0, 0,
                                    VectorF(1, 1), 1, true, 0);
    Toy* right = world.mScene.AddToy("right", &robot, kCratePicture, VectorF(50, 0), 0, VectorF(0, 0), 0, 0,
                                     VectorF(1, 1), 1, true, 0);
    ASSERT_TRUE(left && right);
    const VectorF both(25, 0);
    EXPECT_TRUE(robot.ToyContainsPoint(both, 0));
    EXPECT_TRUE(robot.ToyContainsPoint(both, 1));
    // An index past the last toy contains nothing.
    EXPECT_FALSE(robot.ToyContainsPoint(both, 2));
    // Without a start toy the last one under the point wins, here right at index 1.
    Toy* hit = robot.FindToyAt(both, -1);
    EXPECT_EQ(hit, right);
    // Passing the index of the last hit moves the search on to the next toy under the point, so
    // repeated clicks go left, right, left.
    for (int click = 0; click < 3; ++click) {
        Toy* again = robot.FindToyAt(both, robot.GetToyIndex(hit));
        EXPECT_NE(again, hit) << click;
        hit = again;
    }
    // A start toy that is not under the point: the last toy under it.
    EXPECT_EQ(robot.FindToyAt(VectorF(-30, 0), 1), left);
    // Here the start toy is the only one under the point, and it is found again.
    EXPECT_EQ(robot.FindToyAt(VectorF(-30, 0), 0), left);
    EXPECT_EQ(robot.FindToyAt(VectorF(500, 0), 0), nullptr);
    // Turned toys are tested in their own frame.
    right->Place(0.7853982f, false, VectorF(200, 0));
    EXPECT_TRUE(robot.ToyContainsPoint(VectorF(200, -50), 1));  // the corner turned upward
    EXPECT_FALSE(robot.ToyContainsPoint(VectorF(239, -39), 1));
    // The toys belong to the world's scene, so the local robot lets go of them before it is
    // destroyed.
    robot.Clear();
}

TEST(RobotRemovalTest, RemoveRobotObjectsTakesEveryPartOut) {
    for (bool builder : {false, true}) {
        SCOPED_TRACE(builder ? "builder lists" : "scene lists");
        ToyWorld world;
        ASSERT_TRUE(world.UsePictures({kCratePicture}));
        Scene& scene = world.mScene;
        // The conditional yields the scene's own list and not a copy, so the new robot really
        // lands in the scene.
        Robot* robot = (builder ? scene.mBuilderRobots : scene.mRobots).AddNew();
        Toy* body = scene.AddRobotToy("body", robot, kCratePicture, VectorF(0, 0), 0, false, builder);
        Toy* arm = scene.AddRobotToy("arm", robot, kCratePicture, VectorF(60, 0), 0, false, builder);
        ASSERT_TRUE(body && arm);
        EXPECT_EQ(body->mGridHandle >= 0, !builder);  // builder toys are not filed
        scene.AddJointBetweenToys(body, VectorF(30, 0), arm, FastName("shoulder"), robot, VectorF(-30, 0), false,
                                  false, builder);
        // A toy of the world held to the robot by a joint of the world.
        Toy* outside = scene.AddToy("crate", nullptr, kCratePicture, VectorF(0, -100), 0, VectorF(0, 0), 0, 0,
                                    VectorF(1, 1), 1, true, 0);
        ASSERT_TRUE(outside);
        // The rope has no robot, so it is not in the robot's joint list; the removal has to find
        // it through the arm.
        Joint* rope = scene.AddJointBetweenToys(outside, VectorF(0, 0), arm, FastName("rope"), nullptr,
                                                VectorF(0, 0), false, false, builder);
        ASSERT_TRUE(rope);
        // The world's toys brought their picture's debris system, which stays.
        const int32_t debrisSystems = scene.mParticleSystems.mCount + scene.mBuilderParticleSystems.mCount;
        // Added after the count was taken, so an equal count at the end means that this system
        // went and the debris systems stayed.
        ParticleSystem* smoke = (builder ? scene.mBuilderParticleSystems : scene.mParticleSystems).AddNew();
        robot->AddParticles(smoke);
        // The scene's preview pointer must be cleared along with the robot, or it would point at a
        // removed object.
        scene.mPreviewRobot = robot;

        EXPECT_TRUE(scene.RemoveRobotObjects(robot, builder));
        EXPECT_EQ(scene.mRobots.mCount + scene.mBuilderRobots.mCount, 0);
        EXPECT_EQ(scene.mPreviewRobot, nullptr);
        // Only the crate is left in the scene's list; the builder's list held just the two robot
        // toys and ends up empty.
        EXPECT_EQ((builder ? scene.mBuilderToys : scene.mToys).GetCount(), builder ? 0 : 1);
        EXPECT_EQ(scene.mJoints.mCount + scene.mBuilderJoints.mCount, 0);
        // The crate must drop the rope from its own list too, or it would keep a pointer to a
        // removed joint.
        EXPECT_EQ(outside->mJoints.mCount, 0);
        EXPECT_EQ(scene.mParticleSystems.mCount + scene.mBuilderParticleSystems.mCount, debrisSystems);
        EXPECT_FALSE(scene.RemoveRobotObjects(nullptr, builder));
        // The world goes on without the removed toys.
        world.Steps(3);
    }
}
