// The scene's operations on its robots: choosing the robot the keyboard
// drives, removing a robot with its parts and moving a robot.
#include "scene/scene.h"

namespace ZRK {

namespace {

// Steps the list's current index up to n times in the direction (+1 or -1),
// wrapping, and stops on the first robot that is not dead.
void StepToLiveRobot(PtrArray<Robot>& robots, int32_t direction) {
    const int32_t n = robots.mCount;
    if (n == 0) return;
    int32_t index = robots.mCurrent;
    for (int32_t step = 0; step < n; ++step) {
        if (direction > 0)
            index = index + 1 >= n ? 0 : index + 1;
        else
            index = index <= 0 ? n - 1 : index - 1;
        if (!robots[index]->mDead) break;
    }
    robots.mCurrent = index;
}

}  // namespace

void Scene::SelectNextRobot() { StepToLiveRobot(mRobots, 1); }

void Scene::SelectPrevRobot() { StepToLiveRobot(mRobots, -1); }

bool Scene::SelectRobot(Robot* robot) {
    const int32_t index = mRobots.IndexOf(robot);
    if (!robot || index < 0) return false;
    mRobots.mCurrent = index;
    return true;
}

void Scene::RemoveRobotParticles(Robot* robot, bool inBuilderLists) {
    if (!robot) return;
    PtrArray<ParticleSystem>& systems = inBuilderLists ? mBuilderParticleSystems : mParticleSystems;
    for (int32_t i = robot->mParticleSystems.mCount - 1; i >= 0; --i) {
        ParticleSystem* system = robot->mParticleSystems[i];
        robot->RemoveParticles(system);
        const int32_t index = systems.IndexOf(system);
        if (index < 0) continue;
        if (system->mLinkedToy) system->mLinkedToy->UnlinkItem(system);
        system->mLinkedToy = nullptr;
        if (!inBuilderLists) mLayers.RemoveParticleSystem(system);
        systems.RemoveAt(index);
    }
}

bool Scene::RemoveRobotObjects(Robot* robot, bool inBuilderLists) {
    if (!robot) return false;
    ToyList& toys = inBuilderLists ? mBuilderToys : mToys;
    PtrArray<Robot>& robots = inBuilderLists ? mBuilderRobots : mRobots;
    PtrArray<Joint>& joints = inBuilderLists ? mBuilderJoints : mJoints;

    for (int32_t i = robot->mToys.mCount - 1; i >= 0; --i) {
        Toy* toy = robot->mToys[i];
        if (toys.mToys.IndexOf(toy) < 0) continue;
        // Nothing may keep pointing at the toy once it is deleted: the joints
        // that hold it go with it (a joint of another list lets go of it).
        for (int32_t j = toy->mJoints.mCount - 1; j >= 0; --j) {
            Joint* joint = toy->mJoints[j];
            if (joints.IndexOf(joint) >= 0)
                DeleteJoint(joint, inBuilderLists);
            else
                joint->UnlinkFromToys();
        }
        for (ParticleSystem* system : toy->mLinkedItems) system->mLinkedToy = nullptr;
        toy->mLinkedItems.Empty();
        if (!inBuilderLists) mCollisionGrid.RemoveToy(toy);
        robot->DetachToy(toy);
        toys.RemoveToy(toy);
    }
    for (int32_t i = robot->mJoints.mCount - 1; i >= 0; --i) {
        Joint* joint = robot->mJoints[i];
        DeleteJoint(joint, inBuilderLists);
        robot->RemoveJoint(joint);
    }
    RemoveRobotParticles(robot, inBuilderLists);
    // Parts that were not in the chosen lists no longer point at the robot.
    robot->Clear();

    const int32_t index = robots.IndexOf(robot);
    if (index < 0) return false;
    if (mPreviewRobot == robot) mPreviewRobot = nullptr;
    robots.RemoveAt(index);
    return true;
}

void Scene::MoveRobotTo(Robot* robot, VectorF point) {
    if (!robot || robot->mToys.mCount == 0) return;
    VectorF sum(0, 0);
    for (const Toy* toy : robot->mToys) sum = sum + toy->mPosition;
    const VectorF mean = sum / static_cast<float>(robot->mToys.mCount);
    const VectorF delta = point - mean;
    for (int32_t i = robot->mToys.mCount - 1; i >= 0; --i) {
        Toy* toy = robot->mToys[i];
        toy->Teleport(toy->mPosition + delta, toy->mOrientation);
        toy->mSleeping = 0;
        toy->mSleepCounter = 0;
    }
    for (int32_t i = robot->mJoints.mCount - 1; i >= 0; --i) {
        Joint* joint = robot->mJoints[i];
        if (joint->IsWorldJoint()) joint->mWorldPoint = joint->mWorldPoint + delta;
    }
}

}  // namespace ZRK
