#include "scene/physics_settings.h"

namespace ZRK {

PhysicsSettings* gPhysicsSettings = nullptr;

PhysicsSettings::PhysicsSettings() { gPhysicsSettings = this; }

PhysicsSettings::~PhysicsSettings() {
    if (gPhysicsSettings == this) gPhysicsSettings = nullptr;
}

}  // namespace ZRK
