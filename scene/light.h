// A flickering point light, filed in the scene's light grid.
#pragma once

namespace ZRK {

class Light {
public:
    void StepFlicker() {}
};

// The scene's light grid: cells of 256 x 256 units.
class SpatialGrid {
public:
};

}  // namespace ZRK
