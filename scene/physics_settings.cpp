#include "scene/physics_settings.h"

namespace ZRK {

PhysicsSettings* gPhysicsSettings = nullptr;

PhysicsSettings::PhysicsSettings() { gPhysicsSettings = this; }

PhysicsSettings::~PhysicsSettings() {
    if (gPhysicsSettings == this) gPhysicsSettings = nullptr;
}

void PhysicsSettings::SetToySubPlayEnabled(int stage, bool on) {
    if (stage < 1 || stage > 12) return;
    mToyStageEnabled[stage - 1] = on ? 1 : 0;
}

bool PhysicsSettings::GetToySubPlayEnabled(int stage) const {
    if (stage < 1 || stage > 12) return true;
    return mToyStageEnabled[stage - 1] != 0;
}

// Computed in double and rounded once, so that a value read back gives what
// was stored: 40 -> 0.4 -> 40.
void PhysicsSettings::SetMaxvABPSquared(float value) {
    mMaxvABPSquared = static_cast<float>(static_cast<double>(value) * 0.01);
}

float PhysicsSettings::GetMaxvABPSquared() const { return static_cast<float>(static_cast<double>(mMaxvABPSquared) * 100.0); }

}  // namespace ZRK
