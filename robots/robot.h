// A group of toys, joints and particle systems that act together in the scene,
// with the player's keys of the tick, the binding to its definition's scripts
// and a dead flag. A robot does not own its parts: they stay in the scene's
// lists and point back at it.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/fast_name.h"
#include "foundation/live_anchor.h"
#include "foundation/rect.h"
#include "foundation/vector.h"
#include "robots/script_glue.h"

namespace ZRK {

class Toy;
class Joint;
class ParticleSystem;
class RobotDef;
struct KeyBlock;

// The seven keys of the key state with three bytes each, then Shoot.
enum RobotKey {
    kRobotKeyUp = 0,
    kRobotKeyDown,
    kRobotKeyLeft,
    kRobotKeyRight,
    kRobotKeyBrake,
    kRobotKeyAimUp,
    kRobotKeyAimDown,
    kRobotKeyCount,
};

// The three bytes of one key: pressed this tick, held, released this tick.
enum RobotKeyState { kKeyDowned = 0, kKeyDown = 1, kKeyUpped = 2 };

class Robot {
public:
    bool mDead = false;
    Array<Toy*> mToys;
    Array<Joint*> mJoints;
    Array<ParticleSystem*> mParticleSystems;
    uint8_t mKeys[kRobotKeyCount * 3] = {};  // Up, Down, Left, Right, Brake, AimUp, AimDown
    VectorF mAimPoint = VectorF(0, 0);        // the mouse in world units
    uint8_t mShoot[3] = {};
    ScriptInstance mScript;  // binds the robot to its definition's script preset
    LiveAnchor mLiveAnchor;  // references held elsewhere (Lua) notice the robot's end

    Robot();
    ~Robot();
    Robot(const Robot&) = delete;
    Robot& operator=(const Robot&) = delete;

    // --- Scripting interface ---------------------------------------------

    bool IsDead() const { return mDead; }
    bool IsAlive() const { return !mDead; }
    // Marks the robot dead: its toys stop balancing, its particle systems stop emitting.
    void SetDead();
    // The toy, joint or particle system with the name, searched from the end; null when none.
    Toy* GetToyByName(const std::string& name) const;
    Joint* GetJointByName(const std::string& name) const;
    ParticleSystem* GetParticlesByName(const std::string& name) const;
    // The toy named "head".
    Toy* GetHeadToy() const { return GetToyByName("head"); }
    // The element at the index; null outside the list.
    Toy* GetToy(int32_t index) const;
    Joint* GetJoint(int32_t index) const;
    int32_t GetToyCount() const { return mToys.mCount; }
    int32_t GetJointCount() const { return mJoints.mCount; }

    // The key state of the tick: true when the byte is not 0.
    bool KeyUp_Downed() const { return Key(kRobotKeyUp, kKeyDowned); }
    bool KeyUp_Down() const { return Key(kRobotKeyUp, kKeyDown); }
    bool KeyUp_Upped() const { return Key(kRobotKeyUp, kKeyUpped); }
    bool KeyDown_Downed() const { return Key(kRobotKeyDown, kKeyDowned); }
    bool KeyDown_Down() const { return Key(kRobotKeyDown, kKeyDown); }
    bool KeyDown_Upped() const { return Key(kRobotKeyDown, kKeyUpped); }
    bool KeyLeft_Downed() const { return Key(kRobotKeyLeft, kKeyDowned); }
    bool KeyLeft_Down() const { return Key(kRobotKeyLeft, kKeyDown); }
    bool KeyLeft_Upped() const { return Key(kRobotKeyLeft, kKeyUpped); }
    bool KeyRight_Downed() const { return Key(kRobotKeyRight, kKeyDowned); }
    bool KeyRight_Down() const { return Key(kRobotKeyRight, kKeyDown); }
    bool KeyRight_Upped() const { return Key(kRobotKeyRight, kKeyUpped); }
    bool KeyBrake_Downed() const { return Key(kRobotKeyBrake, kKeyDowned); }
    bool KeyBrake_Down() const { return Key(kRobotKeyBrake, kKeyDown); }
    bool KeyBrake_Upped() const { return Key(kRobotKeyBrake, kKeyUpped); }
    bool KeyAimUp_Downed() const { return Key(kRobotKeyAimUp, kKeyDowned); }
    bool KeyAimUp_Down() const { return Key(kRobotKeyAimUp, kKeyDown); }
    bool KeyAimUp_Upped() const { return Key(kRobotKeyAimUp, kKeyUpped); }
    bool KeyAimDown_Downed() const { return Key(kRobotKeyAimDown, kKeyDowned); }
    bool KeyAimDown_Down() const { return Key(kRobotKeyAimDown, kKeyDown); }
    bool KeyAimDown_Upped() const { return Key(kRobotKeyAimDown, kKeyUpped); }
    bool KeyShoot_Downed() const { return mShoot[kKeyDowned] != 0; }
    bool KeyShoot_Down() const { return mShoot[kKeyDown] != 0; }
    bool KeyShoot_Upped() const { return mShoot[kKeyUpped] != 0; }
    // The aim point of the tick, world units.
    VectorF KeyMousePos_Aim() const { return mAimPoint; }

    // Turns the angular spring of the joint toward the target with the power:
    // the gun toy's direction to the target relative to the base toy, kept
    // out of the band from 0.6 to pi - 0.6 above the base and reached by
    // quarter turns round it. Nothing when a toy or the joint is missing.
    void GunAim1(VectorF target, const std::string& gunName, const std::string& baseName,
                 const std::string& jointName, float power);

    // Operations on the joints whose names begin with the prefix (an empty
    // prefix matches every joint), first to last.
    // Spring angle = the angle of the named pose (0 when the joint lacks it).
    void SetAngularSpringAnglesByPose(const std::string& prefix, const std::string& pose);
    // Fades the spring angle to the named pose over the seconds; joints
    // without the pose are left alone.
    void FadeAngularSpringAnglesByPose(const std::string& prefix, const std::string& pose, float seconds);
    void SetAngularSpringPowers(const std::string& prefix, float power);
    void SetAngularFrictions(const std::string& prefix, float friction);
    // Negates the named pose's angle in the pose list of every matching joint
    // that has it (the robot's joints, not the definition).
    void MirrorPose(const std::string& prefix, const std::string& pose);

    // --- List operations -------------------------------------------------

    // Each appends the element and points it at this robot; false for null or
    // an element already in the list.
    bool AddToy(Toy* toy);
    bool AddJoint(Joint* joint);
    bool AddParticles(ParticleSystem* system);
    // Each removes the element (the order of the rest kept) and clears its
    // robot pointer; false when absent.
    bool DetachToy(Toy* toy);
    bool RemoveJoint(Joint* joint);
    bool RemoveParticles(ParticleSystem* system);
    // The last toy with that name (all 16 bytes compared); null when none.
    Toy* FindToy(const FastName& name) const;
    // The toy's index in the toy list; -1 when absent.
    int32_t GetToyIndex(const Toy* toy) const { return mToys.IndexOf(const_cast<Toy*>(toy)); }
    // Adds the toy with everything jointed to it (gear joints too): the toys,
    // the joints between them and their linked particle systems.
    void AddToyWithConnected(Toy* toy);
    // Takes the toy and every toy reached from it through non-gear joints out
    // of the robot, with those joints and their linked particle systems; gear
    // joints that now cross between the robot and the removed part are
    // undone (taken out of their toys).
    void RemoveToy(Toy* toy);
    // Lets go of every toy, joint and particle system (their robot pointers cleared).
    void Clear();
    // The position of the first toy; (0, 0) without toys.
    VectorF GetFirstToyPosition() const;
    // The union of the toys' bounds; all zero without toys.
    RectF GetBounds() const;
    // Copies the robot's keys and aim point from the tick's key block.
    void SetKeys(const KeyBlock& keys);
    // True when the toys no longer match the definition's objects one by one
    // (count, name, texture spec, circle-shape and master flags).
    bool DiffersFromDef(const RobotDef& def) const;

    // --- Robot-editor picking --------------------------------------------

    // True when the index is valid and the world point lies inside that toy's mesh.
    bool ToyContainsPoint(VectorF point, int32_t index) const;
    // A toy under the point. Started on a toy under the point, the toys before
    // it are tried backwards (wrapping) so that repeated clicks cycle; else
    // the last toy under the point. Null when none.
    Toy* FindToyAt(VectorF point, int32_t startIndex) const;
    // The index of a joint whose world anchor on toy A lies within the radius,
    // cycling backwards from the start index like FindToyAt; -1 when none.
    int32_t FindJointNear(float radius, int32_t startIndex, VectorF point) const;

    // --- Scripts ---------------------------------------------------------

    // Binds a new robot to the script preset of its definition's name and
    // compiles the definition's build and update scripts into it.
    void SetUpScripts(const RobotDef& def);
    // Runs the build function once (for a new robot) and collects the Lua output.
    void CallBuildScript();
    // Runs the update function for this tick.
    void CallUpdateScript();

private:
    bool Key(int key, int state) const { return mKeys[key * 3 + state] != 0; }
    bool IsJointNear(int32_t index, float radiusSquared, VectorF point) const;
    // Adds the toy's linked particle systems that the robot lacks.
    void AddLinkedParticles(const Toy* toy);
    // Removes the toy's linked particle systems from the robot.
    void RemoveLinkedParticles(const Toy* toy);
};

// The gun's aim angle v (radians in [0, 2pi), relative to its base) held out
// of the band above the base: 0.6 for v in (0.6, pi/2], pi - 0.6 for v in
// (pi/2, pi - 0.6).
float GunAimLimit(float v);
// The spring angle toward the aim a from the gun's present angle w: a, or a
// quarter turn from w when the direct way would sweep through the band.
float GunSpringAngle(float a, float w);

}  // namespace ZRK
