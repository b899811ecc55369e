// A terrain or scenery object made from a picture, bent by a 12-handle Bezier
// grid, on a depth layer, with material and collision settings.
#pragma once

#include <cstdint>

#include "foundation/vector.h"

namespace ZRK {

// The closed outline a terrain object hands to the collision grid.
struct TerrainOutline {
    const VectorF* mPoints;   // mCount points
    int32_t mCount;           // 0: nothing to file
    float mSlippery;
    uint8_t mReverseWinding;  // the outline runs the other way round
    int32_t mLayer;
};

class BendObject {
public:
    int32_t mCollisionSlot = -1;  // the object's number in the collision grid's terrain lists

    // One tick of the object's own animation.
    void Step() {}
    // Back to the edited shape and the object's own picture, for a restart.
    void ResetForRestart() {}
    // The outline filed as terrain edges; empty when the object does not collide
    // or has no outline yet.
    TerrainOutline GetCollisionOutline() const { return TerrainOutline{nullptr, 0, 0.0f, 0, 0}; }
};

}  // namespace ZRK
