/*
 * Drives joints by hand through the stages of a tick and compares the toys' velocities, torques
 * and the joint's state with hand-worked numbers. Update moves the throttle and spring fade and
 * clears the constraint, SolveDrives adds torques for motor, brake, friction and spring, and
 * UpdateWorldAnchors prepares the anchors. Repeated passes of SolveVelocity or SolveVelocityOld
 * then exchange impulses through the work velocities and gather them in mConstraint, and PostSolve
 * corrects the remaining drift. Tests that look at one stage call just the stages it depends on.
 * Torques stay on the toys between SolveDrives calls, so tests zero them by hand before measuring
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "scene/joint.h"
#include "scene/physics_settings.h"
#include "scene/scene.h"

using namespace ZRK;

namespace {


// Gives every test its own Scene, so joints and toys don't carry over, while gPhysicsSettings is
// global and does. The helpers return pointers that tests keep while adding more toys, so they
// rely on toys staying at their addresses as the list grows.
class JointTest : public ::testing::Test {
protected:
    void SetUp() override {
        // At 210 ticks a second mDt is 1/210, and the joints' mInvDt is 210; the step counts and
        // drift speeds expected further down are worked out from these.
        ASSERT_TRUE(mScene.SetPhysicsFrequency(210));
        mDt = mScene.mDt;
    }
    // The loops over old and new responses end with the old one switched on in the global
    // settings. Resetting it here, which gtest does even after a failed ASSERT, keeps it from
    // leaking into the next test.
    void TearDown() override { gPhysicsSettings->mOldResponseFunctions = 0; }

    // A toy of the scene with its pose and mass terms set by hand.
    Toy* MakeToy(VectorF position, float mass = 1.0f, float inertia = 1.0f, float orientation = 0) {
        // The count is read before the toy is added, so index n - 1 is the last existing toy; an
        // empty list passes null instead.
        int32_t n = mScene.mToys.GetCount();
        Toy* toy = mScene.mToys.AddToy(n > 0 ? mScene.mToys[n - 1] : nullptr);
        toy->mPosition = position;
        toy->mOrientation = orientation;
        toy->mMass = mass;
        // The inverses are stored separately from mass and inertia and must be kept in step by
        // hand. Both values must be non-zero, or the inverse becomes infinite.
        toy->mInverseMass = 1.0f / mass;
        toy->mInertia = inertia;
        toy->mInverseInertia = 1.0f / inertia;
        return toy;
    }
    // With b null this makes a world joint and the last argument is a point in the world;
    // otherwise it is the anchor in b's own frame. The three false flags leave the joint in the
    // scene's mJoints list.
    Joint* Pin(Toy* a, VectorF anchorA, Toy* b, VectorF anchorBOrWorldPoint) {
        return mScene.AddJointBetweenToys(a, anchorA, b, FastName("pin"), nullptr, anchorBOrWorldPoint, false, false,
                                          false);
    }
    // A joint between two toys with chosen inertias about the anchors.
    Joint* Pair(Toy*& a, Toy*& b, float ia = 2.0f, float ib = 3.0f) {
        a = MakeToy(VectorF(0, 0));
        b = MakeToy(VectorF(20, 0));
        // Both anchors meet at the world point (10, 0): 0 + 10 from a and 20 - 10 from b, so the
        // joint starts without any drift.
        Joint* joint = Pin(a, VectorF(10, 0), b, VectorF(-10, 0));
        // Adding the joint computes these from the toys, so they are overwritten afterwards. With
        // 2 and 3 the inverses are 0.5 and 1/3, which gives the drive tests short numbers.
        // Anything that refreshes the mass terms later discards them.
        joint->mInertiaA = ia;
        joint->mInverseInertiaA = 1.0f / ia;
        joint->mInertiaB = ib;
        joint->mInverseInertiaB = 1.0f / ib;
        return joint;
    }

    // Owns the toys and joints that the helpers hand out as raw pointers; these stay usable until
    // the fixture is destroyed, after the test body and TearDown.
    Scene mScene;
    float mDt = 0;
};

}  // namespace

// A toy hung from a world point swings under gravity, and the solver keeps its
// anchor on the world point, with either set of response functions.
TEST_F(JointTest, WorldPendulumKeepsItsAnchor) {
    for (bool old : {false, true}) {
        SCOPED_TRACE(old ? "old response" : "new response");
        gPhysicsSettings->mOldResponseFunctions = old ? 1 : 0;
        // The anchor (-100, 0) of a toy at (100, 0) lies on the origin, where the world point is,
        // so the pendulum starts level and at rest. The second round adds another toy and leaves
        // the first one unstepped.
        Toy* toy = MakeToy(VectorF(100, 0), 1.0f, 1000.0f);
        Joint* joint = Pin(toy, VectorF(-100, 0), nullptr, VectorF(0, 0));
        ASSERT_TRUE(joint);
        EXPECT_TRUE(joint->IsWorldJoint());
        EXPECT_FALSE(joint->IsDead());
        // 420 ticks are two seconds. In free fall at 1000 units per second squared the toy would
        // drop about 2000 units, so an anchor staying within 0.5 shows that the joint is carrying
        // it.
        for (int tick = 0; tick < 420; ++tick) {
            // Gravity goes in before the passes so that they can cancel the part that would pull
            // the anchor away within the same tick.
            toy->mWorkVelocity.mY += 1000.0f * mDt;
            joint->Update();
            joint->SolveDrives(mDt);
            joint->UpdateWorldAnchors();
            for (int pass = 0; pass < 100; ++pass) old ? joint->SolveVelocityOld() : joint->SolveVelocity();
            joint->PostSolve();
            // The pose is advanced with the velocity left after PostSolve, so the drift correction
            // takes effect in this tick. The anchor is then read from the new pose, not from the
            // one the passes solved.
            toy->mPosition = toy->mPosition + toy->mWorkVelocity * mDt;
            toy->mOrientation += toy->mWorkAngularVelocity * mDt;
            VectorF anchor = joint->GetWorldAnchorA();
            ASSERT_LT(anchor.GetLength(), 0.5f) << "tick " << tick;
        }
        EXPECT_NEAR(toy->mPosition.GetLength(), 100.0f, 0.5f);
        EXPECT_GT(std::fabs(toy->mPosition.mY), 20.0f);  // it did swing
        EXPECT_GT(joint->mConstraint.GetLength(), 0.0f);
    }
}

// One tick of velocity passes between two toys: the anchors stop moving apart,
// the impulses are equal and opposite (momentum about any point is kept), and
// the constraint is that impulse; with either set of response functions.
TEST_F(JointTest, PinBetweenTwoToysStopsTheAnchorsAndConservesMomentum) {
    for (bool old : {false, true}) {
        SCOPED_TRACE(old ? "old response" : "new response");
        gPhysicsSettings->mOldResponseFunctions = old ? 1 : 0;
        Toy* a = MakeToy(VectorF(0, 0), 1.0f, 50.0f);
        Toy* b = MakeToy(VectorF(20, 0), 2.0f, 80.0f, 0.3f);
        // Toy b is turned by 0.3, so its local anchor is turned by -0.3 to cancel that. The world
        // arm is then exactly (-10, 0), the armB used below, and both anchors meet at (10, 0).
        Joint* joint = Pin(a, VectorF(10, 0), b, VectorF(-10, 0).Rotated(-0.3f));
        a->mWorkVelocity = VectorF(0, 50);
        b->mWorkVelocity = VectorF(0, -10);
        a->mWorkAngularVelocity = 0.5f;
        // Linear momentum, and angular momentum about the origin (w is clockwise-positive here).
        auto momentum = [&]() { return a->mWorkVelocity * a->mMass + b->mWorkVelocity * b->mMass; };
        // A point at arm r moves by w * (r.mY, -r.mX), which is the opposite sense to the cross
        // product x * vy - y * vx, so the inertia term is subtracted. At the start toy a gives -50
        // * 0.5 = -25 and toy b gives 2 * 20 * -10 = -400, a total of -425.
        auto spin = [&]() {
            float la = a->mMass * (a->mPosition.mX * a->mWorkVelocity.mY - a->mPosition.mY * a->mWorkVelocity.mX) -
                       a->mInertia * a->mWorkAngularVelocity;
            float lb = b->mMass * (b->mPosition.mX * b->mWorkVelocity.mY - b->mPosition.mY * b->mWorkVelocity.mX) -
                       b->mInertia * b->mWorkAngularVelocity;
            return la + lb;
        };
        // Momentum starts at (0, 1 * 50 + 2 * -10) = (0, 30). Both totals must be taken before the
        // passes, which change the work velocities in place.
        const VectorF p0 = momentum();
        const float l0 = spin();
        const VectorF before = a->mWorkVelocity;

        joint->Update();
        joint->UpdateWorldAnchors();
        // 1/1 + 1/2 from masses 1 and 2.
        EXPECT_FLOAT_EQ(joint->mInverseMassSum, 1.5f);
        // Many passes are run so that the leftover relative velocity falls under the 0.01 checked
        // below; at the start the anchors part at 45 - (-10) = 55 along y.
        for (int pass = 0; pass < 100; ++pass) old ? joint->SolveVelocityOld() : joint->SolveVelocity();

        const VectorF armA = VectorF(10, 0);
        const VectorF armB = VectorF(-10, 0);
        VectorF va(a->mWorkVelocity.mX + a->mWorkAngularVelocity * armA.mY,
                   a->mWorkVelocity.mY - a->mWorkAngularVelocity * armA.mX);
        VectorF vb(b->mWorkVelocity.mX + b->mWorkAngularVelocity * armB.mY,
                   b->mWorkVelocity.mY - b->mWorkAngularVelocity * armB.mX);
        EXPECT_LT((va - vb).GetLength(), 0.01f);
        EXPECT_NEAR(momentum().mX, p0.mX, 1e-3f);
        EXPECT_NEAR(momentum().mY, p0.mY, 1e-3f);
        EXPECT_NEAR(spin(), l0, 0.05f);
        // The change in a's momentum is the whole impulse it received over all passes, so
        // mConstraint must hold the running sum with the sign it has on toy a, not the last pass's
        // share.
        const VectorF given = (a->mWorkVelocity - before) * a->mMass;
        EXPECT_NEAR(joint->mConstraint.mX, given.mX, 1e-3f);
        EXPECT_NEAR(joint->mConstraint.mY, given.mY, 1e-3f);

        // Anchors that do not move apart: nothing to do.
        a->mWorkVelocity = b->mWorkVelocity = VectorF(3, 0);
        a->mWorkAngularVelocity = b->mWorkAngularVelocity = 0;
        const VectorF held = joint->mConstraint;
        // The return value tells whether the pass did any work. Without relative velocity it is
        // false, and the constraint gathered earlier must stay as it was.
        EXPECT_FALSE(old ? joint->SolveVelocityOld() : joint->SolveVelocity());
        EXPECT_EQ(joint->mConstraint, held);
    }
}

// A gear forces w_B = ratio * w_A while keeping Ia * w_A + Ib * w_B. With inertias 2 and 3, speeds
// 1 and 4 and ratio 2, the sum is 14, so w_A = 14 / (2 + 2 * 3) = 1.75 and w_B = 3.5, which again
// gives 2 * 1.75 + 3 * 3.5 = 14.
TEST_F(JointTest, GearCouplesAngularVelocitiesByItsRatio) {
    Toy* a;
    Toy* b;
    Joint* joint = Pair(a, b);
    joint->mGear = 1;
    joint->SetGearRatio(2.0f);
    EXPECT_EQ(joint->mChanged, 0);

    for (bool old : {false, true}) {
        // The speeds are set again for each solver, because the first one already leaves them in
        // the right ratio.
        a->mWorkAngularVelocity = 1.0f;
        b->mWorkAngularVelocity = 4.0f;
        EXPECT_TRUE(old ? joint->SolveVelocityOld() : joint->SolveVelocity());
        EXPECT_FLOAT_EQ(a->mWorkAngularVelocity, (4.0f * 3.0f + 1.0f * 2.0f) / (2.0f + 2.0f * 3.0f));
        EXPECT_EQ(b->mWorkAngularVelocity, 2.0f * a->mWorkAngularVelocity);
    }
    // Gear joints take no drift correction, and no constraint.
    a->mWorkVelocity = VectorF(5, 5);
    joint->PostSolve();
    EXPECT_EQ(a->mWorkVelocity, VectorF(5, 5));
    EXPECT_EQ(joint->mConstraint, VectorF(0, 0));

    // Ratio 0: the new step stops B, the old step does nothing.
    joint->SetGearRatio(0);
    a->mWorkAngularVelocity = 1.0f;
    b->mWorkAngularVelocity = 4.0f;
    // The old step runs first because it must find B still turning at 4; after the new step B is
    // at rest and the difference between them would not show.
    EXPECT_FALSE(joint->SolveVelocityOld());
    EXPECT_EQ(b->mWorkAngularVelocity, 4.0f);
    EXPECT_TRUE(joint->SolveVelocity());
    EXPECT_EQ(b->mWorkAngularVelocity, 0.0f);

    // A ratio that cancels the inertias, a world gear and a gear without toy B do nothing.
    joint->SetGearRatio(-2.0f / 3.0f);
    EXPECT_FALSE(joint->SolveVelocity());
    joint->SetGearRatio(2.0f);
    joint->mWorld = 1;
    EXPECT_FALSE(joint->SolveVelocity());
    joint->mWorld = 0;
    joint->mToyB = nullptr;
    EXPECT_FALSE(joint->SolveVelocity());
}

// Positive throttle drives the relative speed downwards, negative throttle upwards. Throttle 1
// therefore pushes while w_A - w_B is above -5 and stops at exactly -5, yet still pushes at +5,
// where it works against the spin; throttle -1 mirrors this.
TEST_F(JointTest, MotorPushesOnlyBelowItsMaxSpeed) {
    struct Case {
        bool world;
        float throttle;
        float relativeSpeed;  // w_A - w_B, or w_A of a world joint
        bool pushes;
    };
    const Case cases[] = {
        {false, 1, 0, true},     {false, 1, -4.9f, true}, {false, 1, -5, false}, {false, 1, -6, false},
        {false, 1, 5, true},     {false, -1, 5, false},   {false, -1, 4.9f, true}, {false, -1, -5, true},
        {true, 1, 0, true},      {true, 1, -5, false},    {true, 1, 5, true},    {true, -1, 5, false},
        {true, -1, -5, true},    {false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "world " << c.world << " throttle " << c.throttle << " speed "
                                          << c.relativeSpeed);
        Toy* a;
        Toy* b;
        Joint* joint = Pair(a, b);
        if (c.world) joint->ConnectToWorld(a, VectorF(10, 0), VectorF(10, 0));
        // Set again after ConnectToWorld, so that the expected torque rests on inertia 2 whatever
        // that call put there.
        joint->mInertiaA = 2.0f;
        joint->mInverseInertiaA = 0.5f;
        joint->SetMotor(true, 0.4f, 5.0f);
        joint->DoMotorForce(c.throttle, true);
        // The request reaches mThrottle in Update, so it must run before SolveDrives or the motor
        // would see throttle 0. The speed limit is checked against mAngularVelocity, not the work
        // velocity, which is why that one is set.
        joint->Update();
        a->mAngularVelocity = c.relativeSpeed;
        joint->SolveDrives(mDt);
        // For throttle 1 between toys, m is -0.4 and e is 5 * -0.4 = -2, giving torque -1 on A and
        // about +0.667 on B. On a world joint it is 2 * -0.4 * 2 = -1.6.
        const float m = -(0.4f * c.throttle);
        if (!c.pushes) {
            EXPECT_EQ(a->mTorque, 0.0f);
            EXPECT_EQ(b->mTorque, 0.0f);
        } else if (c.world) {
            EXPECT_EQ(a->mTorque, 2.0f * m * 2.0f);  // scaled by the inertia itself
        } else {
            const float e = (2.0f + 3.0f) * m;
            EXPECT_EQ(a->mTorque, e * 0.5f);
            EXPECT_EQ(b->mTorque, -(e * (1.0f / 3.0f)));
            EXPECT_LT(a->mTorque * c.throttle, 0.0f);
        }
    }
}

TEST_F(JointTest, ThrottleFollowsTheRequestAndIsKeptOnlyWhenAsked) {
    Toy* a;
    Toy* b;
    Joint* joint = Pair(a, b);
    joint->mThrottleFollowFactor = 0.5f;
    joint->DoMotorForce(1.0f, true);
    for (float expected : {0.5f, 0.75f, 0.875f}) {
        joint->Update();
        EXPECT_EQ(joint->mThrottle, expected);
    }
    EXPECT_EQ(joint->mRequestedThrottle, 1.0f);

    // Without keep, a throttle requested once drives the motor for exactly one tick.
    joint->mThrottle = 0;
    // Factor 1 makes the throttle take the request over at once, so the single tick of drive and
    // the return to 0 can be checked exactly.
    joint->mThrottleFollowFactor = 1.0f;
    joint->SetMotorEnabled(true);
    joint->DoMotorForce(1.0f, false);
    joint->Update();
    EXPECT_EQ(joint->mThrottle, 1.0f);
    EXPECT_EQ(joint->mRequestedThrottle, 0.0f);
    joint->SolveDrives(mDt);
    EXPECT_NE(a->mTorque, 0.0f);
    a->mTorque = 0;
    b->mTorque = 0;
    joint->Update();
    EXPECT_EQ(joint->mThrottle, 0.0f);
    joint->SolveDrives(mDt);
    EXPECT_EQ(a->mTorque, 0.0f);
}

// Brake torque is (Ia + Ib) * request * power times the negated relative work spin, then scaled by
// each toy's inverse inertia: 5 * 30 * 1 * -2 = -300, so -150 on A and +100 on B. SolveDrives
// clears the request, so a brake has to be asked for again every tick.
TEST_F(JointTest, BrakeAndFrictionDampTheSpinAndTheBrakeIsUsedOnce) {
    Toy* a;
    Toy* b;
    Joint* joint = Pair(a, b);
    a->mWorkAngularVelocity = 2.0f;
    joint->DoBrakeMotor(30.0f);
    EXPECT_EQ(joint->mChanged, 1);
    joint->SolveDrives(mDt);
    const float g = (2.0f + 3.0f) * 30.0f * 1.0f * (0.0f - 2.0f);
    EXPECT_EQ(a->mTorque, g * 0.5f);
    EXPECT_EQ(b->mTorque, -(g * (1.0f / 3.0f)));
    EXPECT_EQ(joint->mBrakeRequest, 0.0f);
    a->mTorque = 0;
    b->mTorque = 0;
    joint->SolveDrives(mDt);
    EXPECT_EQ(a->mTorque, 0.0f);
    EXPECT_EQ(b->mTorque, 0.0f);

    // Friction between two toys pulls their spins together.
    joint->SetAngularFriction(0.5f);
    joint->SolveDrives(mDt);
    EXPECT_LT(a->mTorque, 0.0f);
    EXPECT_GT(b->mTorque, 0.0f);

    // On a world joint both slow toy A's own spin down, whichever way it turns.
    for (float spin : {2.0f, -2.0f}) {
        Toy* c = MakeToy(VectorF(0, 0));
        Joint* world = Pin(c, VectorF(0, 0), nullptr, VectorF(0, 0));
        c->mWorkAngularVelocity = spin;
        world->DoBrakeMotor(30.0f);
        world->SolveDrives(mDt);
        EXPECT_LT(c->mTorque * spin, 0.0f);
        // The brake request was used up by the previous SolveDrives, so after this reset the next
        // torque comes from friction alone.
        c->mTorque = 0;
        world->SetAngularFriction(0.5f);
        world->SolveDrives(mDt);
        EXPECT_LT(c->mTorque * spin, 0.0f);
    }

    // Toys turning at nearly the same speed are locked together at once.
    a->mAngularVelocity = 1.0f;
    b->mAngularVelocity = 1.01f;
    joint->DoBrakeMotor(30.0f);
    EXPECT_EQ(a->mAngularVelocity, 1.01f);
    a->mAngularVelocity = 1.0f;
    b->mAngularVelocity = 1.05f;
    joint->DoBrakeMotor(30.0f);
    EXPECT_EQ(a->mAngularVelocity, 1.0f);
}

// The spring error is B's orientation minus A's minus the spring angle, here 0.5 - 0 - 0.2 = 0.3.
// Times power 10 and the inertia sum 5 it gives 15, scaled by the inverse inertias to 7.5 on A and
// -5 on B.
TEST_F(JointTest, AngularSpringPullsTowardItsAngle) {
    Toy* a;
    Toy* b;
    Joint* joint = Pair(a, b);
    b->mOrientation = 0.5f;
    joint->SetAngularSpring(10.0f, 0.2f);
    joint->SolveDrives(mDt);
    // B is 0.3 past the spring angle: A is turned toward it and B back.
    EXPECT_NEAR(a->mTorque, (2.0f + 3.0f) * 10.0f * 0.3f * 0.5f, 1e-4f);
    EXPECT_NEAR(b->mTorque, -(2.0f + 3.0f) * 10.0f * 0.3f / 3.0f, 1e-4f);

    // The error is taken the short way round: B at 0.2 - 2 pi + 0.1 is 0.1 past.
    a->mTorque = 0;
    b->mTorque = 0;
    b->mOrientation = 0.3f - 2.0f * kPi;
    joint->SolveDrives(mDt);
    EXPECT_NEAR(a->mTorque, (2.0f + 3.0f) * 10.0f * 0.1f * 0.5f, 1e-4f);

    // A moving spring angle: acceleration, speed and wrap.
    joint->mChanged = 0;
    // The argument is an acceleration: this call just stores it, and SolveDrives moves the angle
    // and raises mChanged. From rest one tick adds half of 2 * mDt * mDt to the angle and 2 * mDt
    // to its speed.
    joint->ShiftAngularSpring(2.0f);
    EXPECT_EQ(joint->mChanged, 0);
    joint->SolveDrives(mDt);
    EXPECT_NEAR(joint->mSpringAngle, 0.2f + 2.0f * 0.5f * mDt * mDt, 1e-6f);
    EXPECT_FLOAT_EQ(joint->mSpringAngleSpeed, 2.0f * mDt);
    EXPECT_EQ(joint->mChanged, 1);
    // One tick at acceleration 1000 adds about 0.0113, which carries the angle past pi. It must
    // come back near -pi + 0.011 rather than keep growing.
    joint->mSpringAngle = kPi - 0.0001f;
    joint->ShiftAngularSpring(1000.0f);
    joint->SolveDrives(mDt);
    EXPECT_GE(joint->mSpringAngle, -kPi);
    EXPECT_LT(joint->mSpringAngle, 0.0f);
    // Zero acceleration does not let the angle coast: the speed built up so far is dropped and the
    // angle stays where it is.
    joint->ShiftAngularSpring(0);
    const float angle = joint->mSpringAngle;
    joint->SolveDrives(mDt);
    EXPECT_EQ(joint->mSpringAngleSpeed, 0.0f);
    EXPECT_EQ(joint->mSpringAngle, angle);
}

// A fade fixes its turn and its step count when it starts, then Update moves the angle one step at
// a time. From 3 to -3 the direct way is -6, so the turn becomes -6 + 2 * pi = 0.2831853. The
// angle ends at about 3.283 and is not wrapped back to -3.
TEST_F(JointTest, FadeTurnsTheShortWayOneStepPerUpdate) {
    Toy* a;
    Toy* b;
    Joint* joint = Pair(a, b);
    ASSERT_FLOAT_EQ(joint->mInvDt, 210.0f);
    joint->SetAngularSpringAngle(3.0f);
    joint->mChanged = 0;
    joint->FadeAngularSpring(-3.0f, 0.01f);  // 2.1 ticks: 2 steps
    EXPECT_EQ(joint->mChanged, 1);
    EXPECT_NEAR(joint->mFadeTurn, 0.2831853f, 1e-5f);
    EXPECT_EQ(joint->mSpringFade.mTotal, 2u);
    EXPECT_EQ(joint->mSpringAngle, 3.0f);  // moves on the following updates

    joint->Update();
    EXPECT_FLOAT_EQ(joint->mSpringAngle, 3.0f + 0.5f * joint->mFadeTurn);
    // The finished flag is true after the Update that takes the last step and false again after
    // the next one, so a caller has to look every tick to catch it.
    EXPECT_FALSE(joint->GetAngularSpringAngleFadeFinishedNow());
    joint->Update();
    EXPECT_FLOAT_EQ(joint->mSpringAngle, 3.0f + joint->mFadeTurn);
    EXPECT_TRUE(joint->GetAngularSpringAngleFadeFinishedNow());
    joint->mChanged = 0;
    joint->Update();
    EXPECT_FALSE(joint->GetAngularSpringAngleFadeFinishedNow());
    EXPECT_EQ(joint->mChanged, 0);
    EXPECT_FLOAT_EQ(joint->mSpringAngle, 3.0f + joint->mFadeTurn);

    // Zero seconds complete on the next update; so do negative ones.
    for (float seconds : {0.0f, -1.0f}) {
        joint->SetAngularSpringAngle(0);
        joint->FadeAngularSpring(1.0f, seconds);
        // The step count has a minimum of one, so even these fades change the angle in the
        // following Update and report their end there.
        EXPECT_EQ(joint->mSpringFade.mTotal, 1u);
        joint->Update();
        EXPECT_FLOAT_EQ(joint->mSpringAngle, 1.0f);
        EXPECT_TRUE(joint->GetAngularSpringAngleFadeFinishedNow());
    }

    // By pose: the named angle, or nothing for a pose the joint lacks.
    joint->mPoses.Add(PoseEntry{FastName("basic"), 0.0f});
    joint->mPoses.Add(PoseEntry{FastName("up"), -1.5f});
    joint->SetAngularSpringAngle(0);
    joint->mChanged = 0;
    joint->FadeAngularSpringByPose(FastName("nope"), 1.0f);
    EXPECT_EQ(joint->mChanged, 0);
    // Equal counters mean that no fade is running; the unknown pose must not start one.
    EXPECT_EQ(joint->mSpringFade.mCurrent, joint->mSpringFade.mTotal);
    joint->FadeAngularSpringByPose(FastName("up"), 1.0f);
    EXPECT_EQ(joint->mSpringFade.mTotal, 210u);
    EXPECT_FLOAT_EQ(joint->mFadeTurn, -1.5f);
    // One second is 210 steps. EXPECT_FLOAT_EQ tolerates a few units in the last place, so the
    // last step has to land on the pose without rounding error piling up over the way.
    for (int i = 0; i < 210; ++i) joint->Update();
    EXPECT_FLOAT_EQ(joint->mSpringAngle, -1.5f);
}

// The limit is strict and compares the length of the constraint: (6, 8) million is exactly 10
// million and holds, while (6, 8.1) million is about 10.08 million and breaks. (-1, -1) has length
// 1.41 and breaks at 1.
TEST_F(JointTest, BreaksAboveItsBreakForceOrWhenAToyIsATriangle) {
    struct Case {
        VectorF constraint;
        float breakForce;
        bool breaks;
    };
    const Case cases[] = {
        {VectorF(0, 0), 10000000.0f, false},
        {VectorF(6000000.0f, 8000000.0f), 10000000.0f, false},  // exactly the break force
        {VectorF(6000000.0f, 8100000.0f), 10000000.0f, true},
        {VectorF(-1, -1), 1.0f, true},
        {VectorF(0.5f, 0), 1.0f, false},
    };
    Toy* a;
    Toy* b;
    Joint* joint = Pair(a, b);
    EXPECT_EQ(joint->GetBreakJointMinForce(), 10000000.0f);
    for (const Case& c : cases) {
        joint->mConstraint = c.constraint;
        joint->SetBreakJointMinForce(c.breakForce);
        EXPECT_EQ(joint->ShouldBreak(), c.breaks) << c.constraint.mX << ", " << c.constraint.mY;
    }
    // With no constraint left, the result depends on toy B's world points alone: three of them
    // break the joint, and four leave it whole.
    joint->mConstraint = VectorF(0, 0);
    ASSERT_TRUE(b->mWorldPoints.Resize(4, 3));
    EXPECT_TRUE(joint->ShouldBreak());
    b->mWorldPoints.Resize(4, 4);
    EXPECT_FALSE(joint->ShouldBreak());

    // A gear with no toys at all breaks, but toy A alone is enough to keep it, even with toy B
    // still null.
    Joint gear;
    gear.mGear = 1;
    EXPECT_TRUE(gear.ShouldBreak());
    gear.mToyA = a;
    EXPECT_FALSE(gear.ShouldBreak());
}

// MeasureJoints stores the squared length, so (3, 4) gives 25 and no root is taken. A weaker
// constraint later lowers the current value to 1 but not the maximum, and NullMeasuredStuff resets
// the maximum alone. Measuring also clears mChanged.
TEST_F(JointTest, MeasuringKeepsTheRunningMaximumOfTheConstraint) {
    Toy* a;
    Toy* b;
    Joint* joint = Pair(a, b);
    joint->mConstraint = VectorF(3, 4);
    joint->mChanged = 1;
    mScene.MeasureJoints();
    EXPECT_EQ(joint->GetConstraintSqrL(), 25.0f);
    EXPECT_EQ(joint->GetMaxConstraintReachedSqrL(), 25.0f);
    EXPECT_EQ(joint->mChanged, 0);
    joint->mConstraint = VectorF(1, 0);
    mScene.MeasureJoints();
    EXPECT_EQ(joint->GetConstraintSqrL(), 1.0f);
    EXPECT_EQ(joint->GetMaxConstraintReachedSqrL(), 25.0f);
    joint->NullMeasuredStuff();
    EXPECT_EQ(joint->GetMaxConstraintReachedSqrL(), 0.0f);
    EXPECT_EQ(joint->GetConstraintSqrL(), 1.0f);
    // The next tick starts with no constraint.
    joint->Update();
    EXPECT_EQ(joint->GetConstraint(), VectorF(0, 0));
}

// The "same" calls pass a fresh joint's own defaults, so this table also pins them: motor power
// 0.4 and top speed 5, brake power 1, and zero for throttle, friction and spring. A changed
// default makes its row fail.
TEST_F(JointTest, SettersRaiseChangedOnlyWhenTheyChangeAValue) {
    struct Case {
        const char* name;
        std::function<void(Joint&)> same;
        std::function<void(Joint&)> different;
    };
    const Case cases[] = {
        {"DoMotorForce throttle", [](Joint& j) { j.DoMotorForce(0, false); }, [](Joint& j) { j.DoMotorForce(0.5f, false); }},
        {"DoMotorForce keep", [](Joint& j) { j.DoMotorForce(0, false); }, [](Joint& j) { j.DoMotorForce(0, true); }},
        {"DoBrakeMotor", [](Joint& j) { j.DoBrakeMotor(0); }, [](Joint& j) { j.DoBrakeMotor(1); }},
        {"SetBrakePower", [](Joint& j) { j.SetBrakePower(1); }, [](Joint& j) { j.SetBrakePower(2); }},
        {"SetMotor", [](Joint& j) { j.SetMotor(false, 0.4f, 5); }, [](Joint& j) { j.SetMotor(false, 0.4f, 6); }},
        {"SetMotorEnabled", [](Joint& j) { j.SetMotorEnabled(false); }, [](Joint& j) { j.SetMotorEnabled(true); }},
        {"SetMotorPower", [](Joint& j) { j.SetMotorPower(0.4f); }, [](Joint& j) { j.SetMotorPower(1); }},
        {"SetMotorMaxSpeed", [](Joint& j) { j.SetMotorMaxSpeed(5); }, [](Joint& j) { j.SetMotorMaxSpeed(6); }},
        {"SetAngularFriction", [](Joint& j) { j.SetAngularFriction(0); }, [](Joint& j) { j.SetAngularFriction(1); }},
        {"SetAngularSpringPower", [](Joint& j) { j.SetAngularSpringPower(0); },
         [](Joint& j) { j.SetAngularSpringPower(1); }},
        {"SetAngularSpringAngle", [](Joint& j) { j.SetAngularSpringAngle(0); },
         [](Joint& j) { j.SetAngularSpringAngle(1); }},
        {"SetAngularSpring", [](Joint& j) { j.SetAngularSpring(0, 0); }, [](Joint& j) { j.SetAngularSpring(1, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new joint for each row, since mChanged stays raised once set. It has no toys, so the
        // setters also have to work before the joint is connected.
        Joint joint;
        c.same(joint);
        EXPECT_EQ(joint.mChanged, 0);
        c.different(joint);
        EXPECT_EQ(joint.mChanged, 1);
    }
    // These setters leave mChanged alone even when the value differs. For the shifted spring it is
    // raised later, by SolveDrives, when the angle really moves.
    Joint joint;
    joint.SetGearRatio(3);
    joint.ShiftAngularSpring(1);
    joint.SetName("knee");
    joint.SetBreakJointMinForce(5);
    EXPECT_EQ(joint.mChanged, 0);
    EXPECT_EQ(joint.GetGearRatio(), 3.0f);
    EXPECT_EQ(joint.GetName(), FastName("knee"));
}

TEST_F(JointTest, DebugGeometryColoursAndTheConstraintLine) {
    Toy* a;
    Toy* b;
    Joint* joint = Pair(a, b);
    joint->mConstraint = VectorF(100, -200);
    joint->BuildDebugGeometry(false);
    joint->BuildConstraintDebugLine(false);
    const JointDebugLines& lines = joint->mJointLines;
    EXPECT_EQ(lines.mColor.mRed, 205);
    EXPECT_EQ(lines.mColor.mGreen, 200);
    EXPECT_EQ(lines.mColor.mBlue, 200);
    EXPECT_EQ(lines.mColor.mAlpha, 255);
    ASSERT_GT(lines.GetLineCount(), 0);
    EXPECT_EQ(lines.mPoints[0], a->mPosition);
    EXPECT_EQ(lines.mPoints[1], VectorF(10, 0));  // world anchor A
    const JointDebugLines& constraint = joint->mConstraintLine;
    ASSERT_EQ(constraint.GetLineCount(), 1);
    EXPECT_EQ(constraint.mPoints[0], VectorF(10, 0));
    // The constraint is drawn from world anchor A at a hundredth of its size: (10, 0) + (100,
    // -200) / 100 = (11, -2).
    EXPECT_FLOAT_EQ(constraint.mPoints[1].mX, 11.0f);
    EXPECT_FLOAT_EQ(constraint.mPoints[1].mY, -2.0f);
    EXPECT_EQ(constraint.mColor.mBlue, 255);
    EXPECT_EQ(constraint.mColor.mGreen, 0);

    // The scene draws the joint at the list's current index selected.
    Joint* other = Pin(a, VectorF(0, 0), nullptr, VectorF(0, 0));
    // Index 1 is the joint just pinned, so it takes the selected colours, yellow for the joint and
    // cyan for the constraint, while the first joint keeps its plain ones.
    mScene.mJoints.mCurrent = 1;
    mScene.PrepareJointsDraw();
    EXPECT_EQ(joint->mJointLines.mColor.mBlue, 200);
    EXPECT_EQ(other->mJointLines.mColor.mRed, 255);
    EXPECT_EQ(other->mJointLines.mColor.mGreen, 255);
    EXPECT_EQ(other->mJointLines.mColor.mBlue, 0);
    EXPECT_EQ(other->mConstraintLine.mColor.mGreen, 255);
    EXPECT_EQ(other->mConstraintLine.mColor.mBlue, 255);
    EXPECT_GT(other->mJointLines.GetLineCount(), 0);

    // Nothing without toy A, or without toy B between toys or for a gear.
    joint->mToyB = nullptr;
    joint->BuildDebugGeometry(false);
    joint->BuildConstraintDebugLine(false);
    // Lines from the earlier calls are still stored at this point, so building has to empty them
    // first and not just return early, or a stale joint would stay on screen.
    EXPECT_EQ(joint->mJointLines.GetLineCount(), 0);
    EXPECT_EQ(joint->mConstraintLine.GetLineCount(), 0);
    other->mGear = 1;
    other->BuildConstraintDebugLine(false);
    EXPECT_EQ(other->mConstraintLine.GetLineCount(), 0);
    // The gear flag is taken back so that the missing toy A is the one reason left for drawing
    // nothing.
    other->mGear = 0;
    other->mToyA = nullptr;
    other->BuildDebugGeometry(false);
    EXPECT_EQ(other->mJointLines.GetLineCount(), 0);
}

// Connecting with no toy B and no world connection leaves a dead joint that is no world joint
// either. Its setters still accept values, but the stages of the tick must not act on them: the
// throttle, fade, arms, torques and velocities all stay put. Update still clears the constraint
// and SolveDrives still stores the tick length.
TEST_F(JointTest, DeadJointsDoNothing) {
    Toy* a = MakeToy(VectorF(0, 0));
    Joint* joint = Pin(a, VectorF(5, 0), nullptr, VectorF(0, 0));
    joint->Connect(a, VectorF(5, 0), nullptr, VectorF(0, 0));
    ASSERT_TRUE(joint->IsDead());
    EXPECT_FALSE(joint->IsWorldJoint());
    joint->SetMotor(true, 1, 5);
    joint->DoMotorForce(1, true);
    joint->DoBrakeMotor(10);
    joint->SetAngularSpring(5, 1);
    joint->FadeAngularSpring(2, 1);
    joint->mConstraint = VectorF(3, 3);
    a->mWorkVelocity = VectorF(1, 2);
    a->mWorkAngularVelocity = 3;

    joint->Update();
    EXPECT_EQ(joint->mConstraint, VectorF(0, 0));
    EXPECT_EQ(joint->mThrottle, 0.0f);
    EXPECT_EQ(joint->mSpringFade.mCurrent, 0u);
    joint->SolveDrives(0.01f);
    EXPECT_EQ(joint->mDt, 0.01f);  // the tick length is still taken
    EXPECT_EQ(a->mTorque, 0.0f);
    joint->UpdateWorldAnchors();
    EXPECT_EQ(joint->mArmA, VectorF(0, 0));
    EXPECT_FALSE(joint->SolveVelocity());
    EXPECT_FALSE(joint->SolveVelocityOld());
    joint->PostSolve();
    EXPECT_EQ(a->mWorkVelocity, VectorF(1, 2));
    EXPECT_EQ(a->mWorkAngularVelocity, 3.0f);
    EXPECT_EQ(joint->mConstraint, VectorF(0, 0));
}

TEST_F(JointTest, PostSolvePullsTheAnchorsTogether) {
    Toy* toy = MakeToy(VectorF(10, 0));
    Joint* world = Pin(toy, VectorF(0, 0), nullptr, VectorF(9, 0));
    world->SolveDrives(mDt);
    world->PostSolve();
    EXPECT_FLOAT_EQ(toy->mWorkVelocity.mX, -(1.0f * world->mInvDt * 0.333f));
    EXPECT_EQ(toy->mWorkVelocity.mY, 0.0f);

    Toy* a = MakeToy(VectorF(0, 0));
    Toy* b = MakeToy(VectorF(2, 0));
    Joint* pair = Pin(a, VectorF(0, 0), b, VectorF(0, 0));
    pair->SolveDrives(mDt);
    pair->PostSolve();
    const float pull = 2.0f * pair->mInvDt * 0.99f / 2.0f;
    EXPECT_FLOAT_EQ(a->mWorkVelocity.mX, pull);
    EXPECT_FLOAT_EQ(b->mWorkVelocity.mX, -pull);
    EXPECT_EQ(a->mWorkAngularVelocity, 0.0f);

    // With lever arms: the anchors' relative velocity then cancels the drift
    // term along the pull, and the pull changes no momentum.
    Toy* c = MakeToy(VectorF(0, 0), 1.0f, 40.0f);
    Toy* d = MakeToy(VectorF(22, 1), 2.0f, 60.0f);
    Joint* levers = Pin(c, VectorF(10, 0), d, VectorF(-10, 0));
    levers->SolveDrives(mDt);
    levers->PostSolve();
    // Anchor A is at (10, 0) and anchor B at (22, 1) + (-10, 0) = (12, 1), so the error is (-2,
    // -1).
    const VectorF error = VectorF(10, 0) - VectorF(12, 1);
    const VectorF drift = error * levers->mInvDt * 0.99f;
    auto velocityAt = [](const Toy* t, VectorF arm) {
        return VectorF(t->mWorkVelocity.mX + t->mWorkAngularVelocity * arm.mY,
                       t->mWorkVelocity.mY - t->mWorkAngularVelocity * arm.mX);
    };
    VectorF n = drift;
    n.MakeUnit();
    const VectorF relative = velocityAt(c, VectorF(10, 0)) - velocityAt(d, VectorF(-10, 0));
    // Only the part along n is checked. With lever arms the pull also turns the toys, which can
    // leave relative velocity across its direction.
    EXPECT_NEAR((relative.mX + drift.mX) * n.mX + (relative.mY + drift.mY) * n.mY, 0.0f, 1e-2f);
    const VectorF momentum = c->mWorkVelocity * c->mMass + d->mWorkVelocity * d->mMass;
    EXPECT_NEAR(momentum.GetLength(), 0.0f, 1e-3f);
    // Toy c sits at the origin, so its linear momentum adds no angular momentum and its term is
    // left out.
    const float spin = d->mMass * (d->mPosition.mX * d->mWorkVelocity.mY - d->mPosition.mY * d->mWorkVelocity.mX) -
                       c->mInertia * c->mWorkAngularVelocity - d->mInertia * d->mWorkAngularVelocity;
    EXPECT_NEAR(spin, 0.0f, 0.05f);
}

// Adding a joint touches more than the joint: it enters a scene list, both toys' joint lists and
// the robot's, switches off collision between the two toys in both directions, and takes inertias
// about the anchors. The picture point (10, 10) less the centre (5, 5) becomes anchor (5, 5),
// while B's anchor comes back as passed.
TEST_F(JointTest, AddJointBetweenToysConnectsAndAttaches) {
    Toy* a = MakeToy(VectorF(0, 0), 2.0f, 10.0f);
    Toy* b = MakeToy(VectorF(50, 0), 3.0f, 20.0f);
    Toy* c = MakeToy(VectorF(90, 0));
    a->mPictureCentre = VectorF(5, 5);
    Robot robot;
    Joint* joint = mScene.AddJointBetweenToys(a, VectorF(10, 10), b, FastName("knee"), &robot, VectorF(-4, 1), true,
                                              false, false);
    ASSERT_TRUE(joint);
    EXPECT_EQ(mScene.mJoints.mCount, 1);
    EXPECT_EQ(joint->GetName(), FastName("knee"));
    EXPECT_EQ(joint->GetPointA(), VectorF(5, 5));   // picture pixels relative to the toy's origin
    EXPECT_EQ(joint->GetPointB(), VectorF(-4, 1));
    EXPECT_FALSE(joint->IsDead());
    EXPECT_FALSE(joint->IsWorldJoint());
    EXPECT_EQ(joint->mInertiaA, a->InertiaAbout(VectorF(5, 5)));
    if (joint->mInertiaA != 0) {
        EXPECT_EQ(joint->mInverseInertiaA, 1.0f / joint->mInertiaA);
    }
    EXPECT_EQ(joint->mInertiaB, b->InertiaAbout(VectorF(-4, 1)));
    EXPECT_EQ(a->mCollideWithId[b->mId], 0);
    EXPECT_EQ(b->mCollideWithId[a->mId], 0);
    EXPECT_EQ(a->mCollideWithId[c->mId], 1);
    ASSERT_EQ(a->mJoints.mCount, 1);
    ASSERT_EQ(b->mJoints.mCount, 1);
    EXPECT_EQ(a->mJoints[0], joint);
    EXPECT_EQ(robot.mJoints.mCount, 1);
    EXPECT_TRUE(joint->IsLinkedToRobot());
    EXPECT_EQ(joint->GetOtherToy(a), b);
    EXPECT_EQ(joint->GetOtherToy(b), a);
    EXPECT_EQ(joint->GetOtherToy(c), nullptr);
    EXPECT_TRUE(joint->IsToyA(a));
    EXPECT_TRUE(joint->IsToyB(b));
    EXPECT_FALSE(joint->IsToyB(a));

    // A toy's mass changes: only its side is refreshed.
    const float inertiaA = joint->mInertiaA;
    b->mMass = 30.0f;
    // The stored inertias do not follow the toy by themselves, so a mass change needs this call. A
    // toy that is not part of the joint, like c, changes nothing.
    joint->UpdateMassTermsForToy(b);
    EXPECT_EQ(joint->mInertiaB, b->InertiaAbout(VectorF(-4, 1)));
    EXPECT_EQ(joint->mInertiaA, inertiaA);
    joint->UpdateMassTermsForToy(c);
    EXPECT_EQ(joint->mInertiaA, inertiaA);

    // A world joint in the builder's list, pinned where its anchor lies.
    c->mOrientation = kPi / 2;
    Joint* world =
        mScene.AddJointBetweenToys(c, VectorF(1, 0), nullptr, FastName("pin"), nullptr, VectorF(3, 4), false, true, true);
    ASSERT_TRUE(world);
    EXPECT_EQ(mScene.mJoints.mCount, 1);
    EXPECT_EQ(mScene.mBuilderJoints.mCount, 1);
    EXPECT_TRUE(world->IsWorldJoint());
    EXPECT_FALSE(world->IsDead());
    // The world point is kept as passed and is separate from the toy's anchor, which the pose puts
    // at (90, 0) + (0, -1) = (90, -1).
    EXPECT_EQ(world->GetWorldPoint(), VectorF(3, 4));
    EXPECT_EQ(world->GetToyB(), nullptr);
    EXPECT_EQ(c->mJoints.mCount, 1);
    EXPECT_FALSE(world->IsLinkedToRobot());
    // (1, 0) turned by pi/2 is (0, -1) with y down.
    VectorF anchor = world->GetWorldAnchorA();
    EXPECT_NEAR(anchor.mX, 90.0f, 1e-5f);
    EXPECT_NEAR(anchor.mY, -1.0f, 1e-5f);

    // Toy A is required: without it the call returns null and adds nothing to the list.
    EXPECT_EQ(mScene.AddJointBetweenToys(nullptr, VectorF(0, 0), b, FastName("x"), nullptr, VectorF(0, 0), false,
                                         false, false),
              nullptr);
    EXPECT_EQ(mScene.mJoints.mCount, 1);
    Joint loose;
    EXPECT_EQ(loose.GetWorldAnchorA(), VectorF(0, 0));
    // The robot is a local that dies at the end of this body, before the fixture's scene whose
    // joint is linked to it, so it is cleared while both still exist.
    robot.Clear();
}
