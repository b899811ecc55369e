/*
 * Groups toys, joints and particle systems into one robot and offers them to scripts and to the
 * robot editor by name, index or position. A part's mRobot is set when it enters a list and
 * cleared when it leaves, and RemoveToy relies on the two agreeing. Nothing here deletes a part;
 * removal only unlinks it. AddToyWithConnected and RemoveToy work on whole assemblies by walking
 * from toy to toy through the joints. SetUpScripts has to come before the two script calls, since
 * it hands mScript the sources they run.
 */
#include "robots/robot.h"

#include "robots/lua_manager.h"
#include "robots/robot_def.h"
#include "scene/determinism.h"
#include "scene/joint.h"
#include "scene/particle_system.h"
#include "scene/toy.h"

namespace ZRK {

Robot::Robot() : mToys(1), mJoints(1), mParticleSystems(1) {}

Robot::~Robot() {}

// ---------------------------------------------------------------------------
// Scripting interface

void Robot::SetDead() {
    // The lists stay as they are: a dead robot keeps its parts and only loses balancing and
    // particle emission.
    mDead = true;
    for (Toy* toy : mToys) toy->mBalancer = 0;
    for (ParticleSystem* system : mParticleSystems) system->SwitchOFFParticleEmitting();
}

Toy* Robot::GetToyByName(const std::string& name) const { return FindToy(FastName(name)); }

Joint* Robot::GetJointByName(const std::string& name) const {
    const FastName wanted(name);
    // Searched from the end, so among joints of the same name the one with the highest index wins.
    // Particle systems and toys are looked up the same way.
    for (int32_t i = mJoints.mCount - 1; i >= 0; --i)
        if (mJoints[i]->mName == wanted) return mJoints[i];
    return nullptr;
}

ParticleSystem* Robot::GetParticlesByName(const std::string& name) const {
    const FastName wanted(name);
    for (int32_t i = mParticleSystems.mCount - 1; i >= 0; --i)
        if (mParticleSystems[i]->mName == wanted) return mParticleSystems[i];
    return nullptr;
}

// Every index is allowed, and one outside the list gives null. ToyContainsPoint depends on this
// when FindToyAt is called with a startIndex such as -1.
Toy* Robot::GetToy(int32_t index) const { return index >= 0 && index < mToys.mCount ? mToys[index] : nullptr; }

Joint* Robot::GetJoint(int32_t index) const {
    return index >= 0 && index < mJoints.mCount ? mJoints[index] : nullptr;
}

void Robot::SetAngularSpringAnglesByPose(const std::string& prefix, const std::string& pose) {
    const FastName poseName(pose);
    for (Joint* joint : mJoints)
        if (joint->mName.FirstCharactersEqual(prefix))
            joint->SetAngularSpringAngle(GetPoseAngleByName(joint->mPoses, poseName));
}

void Robot::FadeAngularSpringAnglesByPose(const std::string& prefix, const std::string& pose, float seconds) {
    const FastName poseName(pose);
    for (Joint* joint : mJoints)
        if (joint->mName.FirstCharactersEqual(prefix)) joint->FadeAngularSpringByPose(poseName, seconds);
}

void Robot::SetAngularSpringPowers(const std::string& prefix, float power) {
    for (Joint* joint : mJoints)
        if (joint->mName.FirstCharactersEqual(prefix)) joint->SetAngularSpringPower(power);
}

void Robot::SetAngularFrictions(const std::string& prefix, float friction) {
    for (Joint* joint : mJoints)
        if (joint->mName.FirstCharactersEqual(prefix)) joint->SetAngularFriction(friction);
}

// Changes the stored pose, not the spring: an angle of 30 becomes -30, and a second call brings
// back 30. The new angle takes effect when the pose is next applied. Joints without this pose are
// left alone.
void Robot::MirrorPose(const std::string& prefix, const std::string& pose) {
    const FastName poseName(pose);
    for (Joint* joint : mJoints) {
        if (!joint->mName.FirstCharactersEqual(prefix)) continue;
        const int32_t index = FindPoseIndex(joint->mPoses, poseName);
        if (index >= 0) joint->mPoses[index].mAngle = -joint->mPoses[index].mAngle;
    }
}

// ---------------------------------------------------------------------------
// List operations

bool Robot::AddToy(Toy* toy) {
    // The tests run in this order so that a null, a duplicate or a failed Add returns before
    // mRobot is touched.
    if (!toy || mToys.IndexOf(toy) >= 0 || !mToys.Add(toy)) return false;
    toy->mRobot = this;
    return true;
}

bool Robot::AddJoint(Joint* joint) {
    if (!joint || mJoints.IndexOf(joint) >= 0 || !mJoints.Add(joint)) return false;
    joint->mRobot = this;
    return true;
}

bool Robot::AddParticles(ParticleSystem* system) {
    if (!system || mParticleSystems.IndexOf(system) >= 0 || !mParticleSystems.Add(system)) return false;
    system->mRobot = this;
    return true;
}

bool Robot::DetachToy(Toy* toy) {
    // Remove fails for a toy that is not in this list, so a toy of another robot keeps its mRobot.
    if (!toy || !mToys.Remove(toy)) return false;
    toy->mRobot = nullptr;
    return true;
}

bool Robot::RemoveJoint(Joint* joint) {
    if (!joint || !mJoints.Remove(joint)) return false;
    joint->mRobot = nullptr;
    return true;
}

bool Robot::RemoveParticles(ParticleSystem* system) {
    if (!system || !mParticleSystems.Remove(system)) return false;
    system->mRobot = nullptr;
    return true;
}

Toy* Robot::FindToy(const FastName& name) const {
    for (int32_t i = mToys.mCount - 1; i >= 0; --i)
        if (mToys[i]->mName == name) return mToys[i];
    return nullptr;
}

void Robot::AddLinkedParticles(const Toy* toy) {
    // AddParticles refuses duplicates, so a system linked to several toys is still listed once.
    for (ParticleSystem* system : toy->mLinkedItems) AddParticles(system);
}

void Robot::RemoveLinkedParticles(const Toy* toy) {
    for (ParticleSystem* system : toy->mLinkedItems) RemoveParticles(system);
}

void Robot::AddToyWithConnected(Toy* toy) {
    if (!toy) return;
    if (toy->mJoints.mCount == 0) {
        AddLinkedParticles(toy);
        AddToy(toy);
        return;
    }
    AddToy(toy);
    AddLinkedParticles(toy);
    // Breadth first: each toy met for the first time joins the robot and the queue.
    Array<Toy*> queue(64);
    // The starting toy is handled before the queue is read. For a chain A-B-C started at A, the
    // first pass queues B, next = 0 moves to B and queues C, next = 1 moves to C, and next = 2
    // ends the loop.
    Toy* from = toy;
    for (int32_t next = 0;; ++next) {
        for (Joint* joint : from->mJoints) {
            Toy* other = joint->GetOtherToy(from);
            // A toy already in the robot is not queued, which ends the walk on closed loops of
            // joints; it also means the walk does not continue through toys that belonged to the
            // robot before.
            if (other && mToys.IndexOf(other) < 0) {
                queue.Add(other);
                AddToy(other);
            }
            // A joint is usually met from both of its toys; AddJoint refuses it the second time.
            AddJoint(joint);
        }
        if (next >= queue.mCount) break;
        from = queue[next];
        AddLinkedParticles(from);
    }
}

void Robot::RemoveToy(Toy* toy) {
    if (!toy) return;
    if (toy->mJoints.mCount == 0) {
        RemoveLinkedParticles(toy);
        DetachToy(toy);
        return;
    }
    // The part: the toy and every toy reached through non-gear joints.
    Array<Toy*> part(1);
    part.Resize(mToys.mCount > 0 ? mToys.mCount : 1, 0);
    part.Add(toy);
    // The list grows while it is walked, so mCount is read again on each pass and members are
    // reached by index.
    for (int32_t i = 0; i < part.mCount; ++i) {
        Toy* member = part[i];
        // Clears the toy's mRobot, which the gear joint pass below uses to tell removed toys from
        // kept ones.
        DetachToy(member);
        RemoveLinkedParticles(member);
        for (Joint* joint : member->mJoints) {
            // Gear joints do not carry the removal onward: a toy coupled to this part by a gear
            // alone stays in the robot.
            if (joint->IsGearJoint()) continue;
            // Takes the joint off the robot's list only. It still holds its two toys, so the
            // removed part stays assembled.
            RemoveJoint(joint);
            Toy* other = joint->GetOtherToy(member);
            if (other && part.IndexOf(other) < 0) part.Add(other);
        }
    }
    // Gear joints: one that lies wholly in the removed part leaves the robot
    // with it, one between two toys the robot keeps stays, and any other no
    // longer couples anything.
    for (int32_t i = mJoints.mCount - 1; i >= 0; --i) {
        // Walked from the end because RemoveJoint below shortens the list; the entries still to be
        // visited lie under i.
        Joint* joint = mJoints[i];
        if (!joint->IsGearJoint()) continue;
        Toy* a = joint->mToyA;
        Toy* b = joint->mToyB;
        const bool aKept = a && a->mRobot == this;
        const bool bKept = b && b->mRobot == this;
        if (aKept && bKept) continue;
        RemoveJoint(joint);
        // Unlinks when one toy is kept and the other is gone, or when either pointer is null. With
        // both toys removed the joint keeps them and leaves together with the part.
        if (!(a && b && !aKept && !bKept)) joint->UnlinkFromToys();
    }
}

void Robot::Clear() {
    // The back pointers go first, while the lists can still reach the parts. Joints are not
    // unlinked, so the toys stay connected to each other.
    for (ParticleSystem* system : mParticleSystems) system->mRobot = nullptr;
    for (Joint* joint : mJoints) joint->mRobot = nullptr;
    for (Toy* toy : mToys) toy->mRobot = nullptr;
    mToys.Empty();
    mJoints.Empty();
    mParticleSystems.Empty();
}

VectorF Robot::GetFirstToyPosition() const { return mToys.mCount > 0 ? mToys[0]->mPosition : VectorF(0, 0); }

RectF Robot::GetBounds() const {
    if (mToys.mCount == 0) return RectF();
    // Starts from a real toy's box, so that the corners of a default rectangle do not enter the
    // union.
    RectF bounds = mToys[0]->mBounds;
    for (int32_t i = 1; i < mToys.mCount; ++i) RectF::UniteInto(mToys[i]->mBounds, bounds);
    return bounds;
}

void Robot::SetKeys(const KeyBlock& keys) {
    // The destination arrays set the number of bytes copied, so resizing mKeys or mShoot also
    // changes how much of the key block is read.
    std::memcpy(mKeys, keys.mBytes + kKeyBlockUp, sizeof(mKeys));
    mAimPoint = keys.GetAimPoint();
    std::memcpy(mShoot, keys.mBytes + kKeyBlockShoot, sizeof(mShoot));
}

bool Robot::DiffersFromDef(const RobotDef& def) const {
    // Equal counts also keep def.mObjects[i] in range below. Toys are compared with definitions by
    // position, so the same toys in another order count as different; joints are not compared.
    if (mToys.mCount != def.mObjects.mCount) return true;
    for (int32_t i = 0; i < mToys.mCount; ++i) {
        const Toy* toy = mToys[i];
        const RobotObjectDef* object = def.mObjects[i];
        if (toy->mName != object->mName || toy->mMainTextureFn != object->GetTextureSpec() ||
            (toy->mCircleShape != 0) != object->mCircleShape || (toy->mMaster != 0) != object->mMaster)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Robot-editor picking

bool Robot::ToyContainsPoint(VectorF point, int32_t index) const {
    const Toy* toy = GetToy(index);
    return toy && toy->mMesh.ContainsPoint(toy->WorldToLocal(point));
}

// Passing the last result as startIndex cycles through overlapping toys. With toys 1, 3 and 4 of 5
// under the point, 4 gives 3, 3 gives 1, and 1 wraps past 0 back to 4.
Toy* Robot::FindToyAt(VectorF point, int32_t startIndex) const {
    const int32_t n = mToys.mCount;
    if (ToyContainsPoint(point, startIndex)) {
        int32_t i = startIndex;
        for (int32_t step = 0; step < n - 1; ++step) {
            i = i > 0 ? i - 1 : n - 1;
            if (ToyContainsPoint(point, i)) return mToys[i];
        }
        return mToys[startIndex];
    }
    for (int32_t i = n - 1; i >= 0; --i)
        if (ToyContainsPoint(point, i)) return mToys[i];
    return nullptr;
}

bool Robot::IsJointNear(int32_t index, float radiusSquared, VectorF point) const {
    // The index is not checked here, unlike in ToyContainsPoint, so callers must pass a valid one.
    // Comparing squares spares a square root.
    return (mJoints[index]->GetWorldAnchorA() - point).GetLengthSquared() <= radiusSquared;
}

int32_t Robot::FindJointNear(float radius, int32_t startIndex, VectorF point) const {
    const int32_t n = mJoints.mCount;
    const float radiusSquared = radius * radius;
    // An index outside the list, such as -1, means no joint to start from: the search runs down
    // from the last joint and gives -1 if none is near.
    if (startIndex < 0 || startIndex >= n) {
        for (int32_t i = n - 1; i >= 0; --i)
            if (IsJointNear(i, radiusSquared, point)) return i;
        return -1;
    }
    int32_t i = startIndex;
    for (int32_t step = 0; step < n - 1; ++step) {
        i = i > 0 ? i - 1 : n - 1;
        if (IsJointNear(i, radiusSquared, point)) return i;
    }
    return startIndex;
}

// ---------------------------------------------------------------------------
// Scripts

void Robot::SetUpScripts(const RobotDef& def) {
    mScript.SetupAndCompile(this, "Robot", def.GetName(), def.mBuildScript, def.mUpdateScript);
}

void Robot::CallBuildScript() {
    mScript.CallBuild();
    // Collects everything on the Lua stack, including values left there by earlier chunks. The
    // pointer is null while no manager exists.
    if (gLuaManager) gLuaManager->CollectOutput();
}

void Robot::CallUpdateScript() { mScript.CallUpdate(); }

}  // namespace ZRK
