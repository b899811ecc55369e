// The passes of the tick that break toys and joints and remove small toys.
#include "foundation/profiler.h"
#include "scene/scene.h"

namespace ZRK {

namespace {

// A toy is connected to the head when it is the head or reaches it through joints.
bool ConnectedTo(const Toy* toy, const Toy* head) { return head && (toy == head || toy->IsJointedTo(head)); }

}  // namespace

void Scene::DeleteJoint(Joint* joint, bool inBuilderLists) {
    PtrArray<Joint>& joints = inBuilderLists ? mBuilderJoints : mJoints;
    const int32_t index = joints.IndexOf(joint);
    if (!joint || index < 0) return;
    if (joint->mRobot) joint->mRobot->RemoveJoint(joint);
    joint->UnlinkFromToys();
    joints.RemoveAt(index);
}

Robot* Scene::SplitOffDeadRobot(Robot* from, Toy* start) {
    Robot* robot = new (std::nothrow) Robot();
    if (!robot) return nullptr;
    if (!mRobots.Add(robot)) {
        delete robot;
        return nullptr;
    }
    robot->mDead = true;
    if (from) from->RemoveToy(start);
    robot->AddToyWithConnected(start);
    return robot;
}

void Scene::BreakToys() {
    gProfiler->BeginTime(kProfilerBreakToysPlaytime);
    mBreakWorkList.Empty();
    for (int32_t i = mToys.GetCount() - 1; i >= 0; --i)
        if (mToys[i]->HasBreakRequest()) mBreakWorkList.Add(mToys[i]);
    Toy* selected = GetSelectedToy();

    // The list may grow during the walk: pieces that must break again are appended.
    for (int32_t w = 0; w < mBreakWorkList.mCount; ++w) {
        Toy* t = mBreakWorkList[w];
        if (!t) continue;
        const bool outlineBreak = t->mBreakRequest.mOutlineIndex >= 0;
        Toy* a = mToys.AddToy(t);
        Toy* b = a ? mToys.AddToy(t) : nullptr;
        if (!a || !b || !t->BreakApart(a, b)) {
            if (b) mToys.RemoveToy(b);
            if (a) mToys.RemoveToy(a);
            continue;
        }

        if (t->mIsBullet) {
            AddExplosion(t->mPosition, t->mBulletExplosion.mRadius, t->mBulletExplosion.mStrength,
                         t->mBulletExplosion.mLifetime);
            AddBulletBursts(*t);
        }

        if (outlineBreak) {
            if (a->mBreakToyToMoreParts > 0 && a->GetOutlinePointCount() > 0) {
                a->RequestBreak(mRandom.GetInt(a->GetOutlinePointCount()), VectorF(0, 0), t->mBreakToyCoreToo != 0);
                mBreakWorkList.Add(a);
            }
            if (b->mBreakToyToMoreParts > 0 && b->GetOutlinePointCount() > 0) {
                b->mBreakToyToMoreParts -= 1;
                b->RequestBreak(mRandom.GetInt(b->GetOutlinePointCount()), VectorF(0, 0), t->mBreakToyCoreToo != 0);
                mBreakWorkList.Add(b);
            }
        }

        mCollisionGrid.AddToy(a);
        mCollisionGrid.AddToy(b);
        mToys.EnableCollisionsWith(a);
        mToys.EnableCollisionsWith(b);
        EmitBreakShards(*t);

        if (Robot* robot = t->mRobot) {
            Toy* head = robot->GetHeadToy();
            if (a->IsJointedTo(b)) {
                robot->DetachToy(t);
                robot->AddToy(a);
                robot->AddToy(b);
            } else {
                Toy* keep;
                if (t != head)
                    keep = ConnectedTo(a, head) ? a : b;
                else
                    keep = a->mJoints.mCount > 0 ? a : b;
                Toy* other = keep == a ? b : a;
                robot->AddToy(keep);
                if (other->mJoints.mCount > 0) SplitOffDeadRobot(robot, other);
                robot->DetachToy(t);
            }
        }

        if (t == selected) selected = a->mArea > b->mArea ? a : b;

        // Nothing may keep pointing at the toy: later entries of the work list
        // and the toys' joints were handed to the pieces by the split.
        for (int32_t k = w + 1; k < mBreakWorkList.mCount; ++k)
            if (mBreakWorkList[k] == t) mBreakWorkList[k] = nullptr;
        if (t->mRobot) t->mRobot->DetachToy(t);
        mCollisionGrid.RemoveToy(t);
        mToys.RemoveToy(t);
    }
    int32_t index = mToys.mToys.IndexOf(selected);
    if (index >= 0) mToys.mToys.mCurrent = index;
    gProfiler->EndTime(kProfilerBreakToysPlaytime);
}

void Scene::RequestBulletBreaks() {
    for (int32_t i = mToys.GetCount() - 1; i >= 0; --i) {
        Toy* toy = mToys[i];
        if (!toy->mDented) continue;
        int32_t element = toy->PickBreakElement();
        if (element < 0)
            toy->mDented = 0;
        else
            toy->RequestBreakAtElement(element, true);
    }
}

void Scene::BreakJoints() {
    gProfiler->BeginTime(kProfilerBreakJointsPlaytime);
    for (int32_t i = mJoints.mCount - 1; i >= 0; --i) {
        Joint* joint = mJoints[i];
        if (!joint->ShouldBreak()) continue;
        Robot* robot = joint->mRobot;
        if (!joint->IsGearJoint() && robot && !joint->IsWorldJoint() && joint->mToyA && joint->mToyB) {
            Toy* head = robot->GetHeadToy();
            Toy* a = joint->mToyA;
            Toy* b = joint->mToyB;
            robot->RemoveJoint(joint);
            joint->UnlinkFromToys();
            if (!a->IsJointedTo(b)) {
                Toy* cutOff = ConnectedTo(a, head) ? b : a;
                SplitOffDeadRobot(robot, cutOff);
            }
        }
        // Every holder lets go of the joint before it is deleted.
        DeleteJoint(joint);
    }
    gProfiler->EndTime(kProfilerBreakJointsPlaytime);
}

void Scene::RemoveSmallToys() {
    for (int32_t i = mToys.GetCount() - 1; i >= 0; --i) {
        Toy* toy = mToys[i];
        // A toy whose state is no longer finite leaves with its joints, like a small one.
        if (toy->IsStateFinite()) {
            if (!(toy->mArea < 80)) continue;
            bool allJointsDead = true;
            for (Joint* joint : toy->mJoints)
                if (!joint->mDead) allJointsDead = false;
            if (!allJointsDead) continue;
        }

        EmitSmallToyShard(toy);
        if (Robot* robot = toy->mRobot) {
            robot->Clear();
            if (mPreviewRobot == robot) mPreviewRobot = nullptr;
            mRobots.RemoveAt(mRobots.IndexOf(robot));
        }
        // From the end; a joint of a toy pinned to itself stands in the list twice
        // and leaves it whole, so the list is read again after every deletion.
        while (toy->mJoints.mCount > 0) DeleteJoint(toy->mJoints[toy->mJoints.mCount - 1]);
        for (ParticleSystem* system : toy->mLinkedItems) system->mLinkedToy = nullptr;
        toy->mLinkedItems.Empty();

        const bool wasSelected = mToys.mToys.mCurrent == i;
        mCollisionGrid.RemoveToy(toy);
        mToys.RemoveToy(toy);
        if (wasSelected && mToys.GetCount() > 0) mToys.mToys.mCurrent = 0;
    }
}

}  // namespace ZRK
