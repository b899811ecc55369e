// Building robots from their definitions: toys from the objects, joints
// between them, particle systems fastened to them, and the placement walk
// that puts the toys where the joints' anchors meet.
#include "foundation/profiler.h"
#include "robots/robot_def.h"
#include "scene/scene.h"

namespace ZRK {

namespace {

// Places the toys of the robot outward from the master objects: each toy
// reached through a (non-gear) joint from a toy already placed is turned to
// its joint's current pose angle and moved so that the two anchors meet.
// Each object is placed at most once, so the masters never move.
void PlaceFromMasters(const RobotDef& def, Robot& robot) {
    const int32_t objectCount = def.mObjects.mCount;
    Array<const RobotObjectDef*> placed(64);
    placed.Resize(objectCount > 0 ? objectCount : 1, 0);
    for (const RobotObjectDef* object : def.mObjects)
        if (object->mMaster) placed.Add(object);

    for (int32_t w = 0; w < placed.mCount; ++w) {
        Toy* f = robot.FindToy(placed[w]->mName);
        if (!f) continue;
        for (Joint* g : f->mJoints) {
            if (g->IsGearJoint()) continue;
            const bool fIsA = g->IsToyA(f);
            if (!fIsA && !g->IsToyB(f)) continue;
            Toy* h = fIsA ? g->mToyB : g->mToyA;
            if (!h) continue;
            const RobotObjectDef* j = def.FindObject(h->mName);
            if (!j || placed.IndexOf(j) >= 0) continue;
            placed.Add(j);

            const float m = f->mOrientation;
            const float alpha = def.GetAnimatedJointAngle(g->mName);
            const float p = fIsA ? m + alpha : m - alpha;
            const VectorF anchorOnF = fIsA ? g->mAnchorA : g->mAnchorB;
            const VectorF anchorOnH = fIsA ? g->mAnchorB : g->mAnchorA;
            const VectorF position = f->mPosition + anchorOnF.Rotated(m) - anchorOnH.Rotated(p);
            h->Place(p, false, position);
            h->mBuildJointName = g->mName;
        }
    }
}

}  // namespace

Robot* Scene::BuildRobotFromDef(bool inBuilderLists, RobotDef* def, Robot* reuse, VectorF buildPosition) {
    if (!def) return nullptr;
    ++mWorldBusy;  // a restart its build script asks for waits until the build has ended
    Robot* built = BuildRobot(inBuilderLists, def, reuse, buildPosition);
    --mWorldBusy;
    return built;
}

Robot* Scene::BuildRobot(bool inBuilderLists, RobotDef* def, Robot* reuse, VectorF buildPosition) {
    PtrArray<Robot>& robots = inBuilderLists ? mBuilderRobots : mRobots;
    PtrArray<Joint>& joints = inBuilderLists ? mBuilderJoints : mJoints;

    // 1. The robot, bound to the scripts of its definition's name when new.
    Robot* robot = reuse;
    if (!robot) {
        robot = new (std::nothrow) Robot();
        if (!robot) return nullptr;
        if (!robots.Add(robot)) {
            delete robot;
            return nullptr;
        }
        robot->SetUpScripts(*def);
    }
    // 2. It becomes the current robot of its list.
    const int32_t robotIndex = robots.IndexOf(robot);
    if (robotIndex >= 0) robots.mCurrent = robotIndex;

    // The toy each object made and the joint each joint definition made (null
    // when it made none), so that the steps below never pair an object with
    // another object's toy.
    const int32_t objectCount = def->mObjects.mCount;
    const int32_t jointCount = def->mJoints.mCount;
    Array<Toy*> objectToys(1);
    Array<Joint*> defJoints(1);
    objectToys.Resize(objectCount > 0 ? objectCount : 1, objectCount);
    defJoints.Resize(jointCount > 0 ? jointCount : 1, jointCount);
    objectToys.Fill(nullptr);
    defJoints.Fill(nullptr);

    // 3. Toys.
    if (reuse) {
        // The reused robot has one toy per object (it matches the definition).
        for (int32_t k = 0; k < objectCount && k < robot->mToys.mCount; ++k) {
            const RobotObjectDef* object = def->mObjects[k];
            Toy* toy = robot->mToys[k];
            toy->Place(object->mOrientation, false, buildPosition + object->mPosition);
            objectToys[k] = toy;
        }
        for (int32_t i = robot->mJoints.mCount - 1; i >= 0; --i) {
            Joint* joint = robot->mJoints[i];
            if (joints.IndexOf(joint) >= 0)
                DeleteJoint(joint, inBuilderLists);
            else
                robot->RemoveJoint(joint);
        }
        // The particle systems are made again below: the old set goes first.
        RemoveRobotParticles(robot, inBuilderLists);
    } else {
        for (int32_t k = 0; k < objectCount; ++k) {
            const RobotObjectDef* object = def->mObjects[k];
            Toy* toy = AddRobotToy(object->mName.GetInString(), robot, object->GetTextureSpec(),
                                   buildPosition + object->mPosition, object->mOrientation, object->mCircleShape,
                                   inBuilderLists);
            if (toy && object->mMaster) toy->mMaster = 1;
            objectToys[k] = toy;
        }
    }

    // 4. Joints, with the definition's poses.
    for (int32_t k = 0; k < jointCount; ++k) {
        const RobotJointDef* jointDef = def->mJoints[k];
        Joint* joint = AddRobotJoint(jointDef->mName, jointDef->mObjectA, jointDef->mPositionA, jointDef->mAByPicture,
                                     jointDef->mObjectB, jointDef->mPositionB, jointDef->mBByPicture,
                                     jointDef->mGearJoint, robot, inBuilderLists);
        if (!joint) continue;
        joint->mPoses.Assign(jointDef->mPoses);
        joint->mPosesCurrent = jointDef->mPosesCurrent;
        defJoints[k] = joint;
    }

    // 5. Particle systems, fastened to their toys.
    for (const RobotParticlesDef* particlesDef : def->mParticles) {
        ParticleSystem* system = AddRobotParticles(robot, inBuilderLists, particlesDef->mName, "", particlesDef->mLayer);
        Toy* toy = robot->FindToy(particlesDef->mLinkObject);
        if (!system || !toy) continue;
        system->mLinkedToy = toy;
        system->mLinkPoint = particlesDef->mLinkPosition;
        system->mLinkAngle = particlesDef->mLinkOrientation;
        system->mMoveWithToy = 1.0f;
        system->mRotateWithToy = 1.0f;
        if (toy->mLinkedItems.IndexOf(system) < 0) toy->mLinkedItems.Add(system);
    }

    // 6. The placement walk.
    PlaceFromMasters(*def, *robot);

    // 7. The definition learns where the walk put its jointed objects.
    for (int32_t k = 0; k < objectCount; ++k) {
        RobotObjectDef* object = def->mObjects[k];
        const Toy* toy = objectToys[k];
        if (object->mMaster || !toy || !def->IsObjectJointed(k)) continue;
        object->mPosition = toy->mPosition - buildPosition;
        object->mOrientation = toy->mOrientation;
    }
    // 8. World joints pin toy A where the walk left it; 9. build positions.
    for (int32_t k = 0; k < jointCount; ++k) {
        Joint* joint = defJoints[k];
        if (!joint || !joint->mToyA) continue;
        if (def->mJoints[k]->mWorldJoint) joint->mWorldPoint = joint->GetWorldAnchorA();
        joint->mBuildPosition = joint->GetWorldAnchorA();
    }

    // 10. A new robot runs its build script once; a robot built again runs
    // its scripts again after a stop.
    if (reuse) {
        robot->mScript.mSwitchedOff = false;
        return robot;
    }
    LiveRef<Robot> alive = LiveRef<Robot>::Of(robot);
    robot->CallBuildScript();
    // The script may have deleted the robot it builds.
    return alive.Get() && robots.IndexOf(robot) >= 0 ? robot : nullptr;
}

Joint* Scene::AddRobotJoint(const FastName& name, const FastName& objectA, VectorF positionA, bool aByPicture,
                            const FastName& objectB, VectorF positionB, bool bByPicture, bool gearJoint, Robot* robot,
                            bool inBuilderLists) {
    if (!robot) return nullptr;
    Toy* toyA = robot->FindToy(objectA);
    Toy* toyB = robot->FindToy(objectB);
    Joint* joint =
        AddJointBetweenToys(toyA, positionA, toyB, name, robot, positionB, aByPicture, bByPicture, inBuilderLists);
    if (!joint) return nullptr;
    joint->mDt = mDt;
    joint->mInvDt = mDt != 0 ? 1.0f / mDt : 0;
    // A robot's drives are set by its scripts.
    joint->SetMotorEnabled(false);
    joint->SetMotorPower(0);
    joint->SetMotorMaxSpeed(0);
    joint->SetAngularFriction(0);
    joint->SetAngularSpringPower(0);
    joint->SetAngularSpringAngle(0);
    joint->mGearRatio = 0;
    joint->mGear = gearJoint ? 1 : 0;
    return joint;
}

ParticleSystem* Scene::AddRobotParticles(Robot* robot, bool inBuilderLists, const FastName& name,
                                         const std::string& textureName, int32_t layer) {
    PtrArray<ParticleSystem>& systems = inBuilderLists ? mBuilderParticleSystems : mParticleSystems;
    ParticleSystem* system = systems.AddNew();
    if (!system) return nullptr;
    system->mOwner = this;
    system->mName = name;
    system->SetTimeStep(mDt);
    if (!textureName.empty()) system->SetTexture(textureName);
    system->mLayer = layer;
    if (robot) robot->AddParticles(system);
    // The builder's systems are drawn with the preview, not on a layer.
    if (!inBuilderLists) mLayers.AddParticleSystem(system);
    return system;
}

}  // namespace ZRK
