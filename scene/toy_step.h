// The twelve stages through which every toy goes once per tick.
#pragma once

#include "foundation/array.h"
#include "foundation/vector.h"

namespace ZRK {

class CollisionGrid;
class Explosion;
class Joint;
class ToyList;

// Forces and terrain casts, coverage, piles, unpenetration, terrain contacts and
// islands, explosions and the velocity solve, drift correction and integration,
// then sleep and bookkeeping. Each stage is timed and can be switched off.
void ToysStep(VectorF gravity, ToyList& toys, CollisionGrid& grid, PtrArray<Joint>& joints,
              PtrArray<Explosion>& explosions);

}  // namespace ZRK
