// The world: every toy, joint, robot, bend object, particle system, light and
// explosion, the grids that index them, layers, draw options, camera, tick
// counter, recorded robot keys and determinism samples.
#pragma once

#include <cstdint>

#include "foundation/vector.h"
#include "render/camera.h"

namespace ZRK {

class Scene {
public:
    Camera mCamera;
    float mDt = 0;
    float mFrequency = 0;

    Scene();
    ~Scene();

    // Sets the tick length everywhere: dt = 1 / ticks per second.
    void SetPhysicsFrequency(int32_t ticksPerSecond);
};

}  // namespace ZRK
