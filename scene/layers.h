// The 27 depth layers -13..13 with their depth factors and the bend objects and
// particle systems drawn on them.
#pragma once

#include "foundation/vector.h"

namespace ZRK {

class ParticleSystem;

class SceneLayers {
public:
    int mFirstLayer = 0;
    int mLastLayer = 0;

    // Empties every layer's lists, keeping their room.
    void Clear() {}
    void RemoveParticleSystem(ParticleSystem* system) {}
    // A unit point (0..1 on each axis) in the layer's view rectangle; the point
    // unchanged when the layer does not exist.
    VectorF UnitToLayerPoint(int layer, VectorF unit) const { return unit; }
};

}  // namespace ZRK
