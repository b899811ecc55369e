// The global solver settings: parallelism, frequency, gravity, iterations and
// the switches of the solver and of the toy step's stages.
#pragma once

#include <cstdint>

namespace ZRK {

class PhysicsSettings {
public:
    uint8_t mParallelism = 1;
    int32_t mFrequency = 210;

    PhysicsSettings();
    ~PhysicsSettings();
};

extern PhysicsSettings* gPhysicsSettings;

}  // namespace ZRK
