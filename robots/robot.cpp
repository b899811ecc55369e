#include "robots/robot.h"

#include "scene/joint.h"
#include "scene/particle_system.h"
#include "scene/toy.h"

namespace ZRK {

Robot::Robot() : mToys(1), mJoints(1), mParticleSystems(1) {}

Robot::~Robot() {}

bool Robot::AddToy(Toy* toy) {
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

Toy* Robot::GetToyByName(const std::string& name) const {
    FastName wanted;
    wanted.SetByString(name);
    for (int32_t i = mToys.mCount - 1; i >= 0; --i)
        if (mToys[i]->mName == wanted) return mToys[i];
    return nullptr;
}

VectorF Robot::GetFirstToyPosition() const { return mToys.mCount > 0 ? mToys[0]->mPosition : VectorF(0, 0); }

void Robot::ReleaseAll() {
    for (Toy* toy : mToys) toy->mRobot = nullptr;
    for (Joint* joint : mJoints) joint->mRobot = nullptr;
    for (ParticleSystem* system : mParticleSystems) system->mRobot = nullptr;
    mToys.Empty();
    mJoints.Empty();
    mParticleSystems.Empty();
}

}  // namespace ZRK
