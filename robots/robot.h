// A group of toys, joints and particle systems that act together in the scene,
// with the player's keys of the tick and a dead flag. A robot does not own its
// parts: they stay in the scene's lists and point back at it.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/live_anchor.h"
#include "foundation/vector.h"

namespace ZRK {

class Toy;
class Joint;
class ParticleSystem;

class Robot {
public:
    bool mDead = false;
    Array<Toy*> mToys;
    Array<Joint*> mJoints;
    Array<ParticleSystem*> mParticleSystems;
    LiveAnchor mLiveAnchor;  // references held elsewhere (Lua) notice the robot's end

    Robot();
    ~Robot();

    bool AddToy(Toy* toy);
    bool AddJoint(Joint* joint);
    bool AddParticles(ParticleSystem* system);
    bool DetachToy(Toy* toy);
    bool RemoveJoint(Joint* joint);
    bool RemoveParticles(ParticleSystem* system);
    // The toy of that name, searched from the end of the list; null when none.
    Toy* GetToyByName(const std::string& name) const;
    Toy* GetHeadToy() const { return GetToyByName("head"); }
    // The position of the first toy; (0, 0) without toys.
    VectorF GetFirstToyPosition() const;
    // Lets go of every toy, joint and particle system (their robot pointers cleared).
    void ReleaseAll();
};

}  // namespace ZRK
