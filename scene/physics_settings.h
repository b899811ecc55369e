// The global solver settings: parallelism, frequency, gravity, iterations and
// the switches of the solver and of the toy step's stages. Read directly by
// the physics code on every tick; nothing saves them, every run starts from
// these defaults.
#pragma once

#include <cstdint>

namespace ZRK {

class PhysicsSettings {
public:
    uint8_t mParallelism = 1;          // if-clause of every parallel loop of the tick
    uint8_t mPanelShown = 0;           // the settings panel of the HUD is drawn
    int32_t mFrequency = 210;          // ticks per second
    float mGravity = 1000.0f;          // downward acceleration in world units per second squared
    float mJoints_SSP = 0.14f;
    uint8_t mSleepingEnabled = 1;      // toys may fall asleep
    int32_t mVelIterations = 100;      // most velocity passes per island and tick
    float mMaxvABPSquared = 0.4f;      // passes stop below this squared approach velocity
    uint8_t mSolvePntColToyToy = 1;
    uint8_t mSolveLineColToyToy = 1;
    uint8_t mSolvePenContacts = 1;
    uint8_t mSolveJoints = 1;
    uint8_t mUnPenetrate = 1;
    uint8_t mImmediateImpulses = 1;
    uint8_t mVectorAngleMorph = 0;
    uint8_t mNormalizeResponseNormals1 = 1;
    uint8_t mNormalizeResponseNormals2 = 0;
    uint8_t mColNormal2Negate = 0;
    uint8_t mOldResponseFunctions = 0;
    uint8_t mToyStageEnabled[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};  // stages 1..12

    PhysicsSettings();
    ~PhysicsSettings();

    // Stage 1..12 switch; any other number is ignored.
    void SetToySubPlayEnabled(int stage, bool on);
    // Stage 1..12 switch; any other number answers true.
    bool GetToySubPlayEnabled(int stage) const;
    // Stores the value given in hundredths: 40 becomes 0.4.
    void SetMaxvABPSquared(float value);
    float GetMaxvABPSquared() const;
};

extern PhysicsSettings* gPhysicsSettings;

}  // namespace ZRK
