// A flickering point light, filed in the scene's light grid.
#pragma once

#include "foundation/color.h"
#include "foundation/vector.h"

namespace ZRK {

class Light {
public:
    ColorRGBAF mColor = ColorRGBAF(0.5f, 0.5f, 0.5f, 0.0f);  // the current colour, as the renderer uses it
    VectorF mPosition = VectorF(0.0f, 0.0f);                  // world position
    float mRadius = 400.0f;                                   // reach

    void StepFlicker() {}
};

// The scene's light grid: cells of 256 x 256 units.
class SpatialGrid {
public:
};

}  // namespace ZRK
