// The twelve stages through which every toy goes once per tick, and the
// islands: groups of toys that touch or are jointed, each solved on its own.
#pragma once

#include <cstdint>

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

// Groups the toys into islands: breadth first over point contacts, hit-by
// toys, piles, line contacts and joints (gear joints included). Bucket k of
// the list's island pool holds island k, its toys in reverse order of discovery.
void BuildIslands(ToyList& toys);

// Puts island k to rest when all of its toys sleep (and no changed joint wakes
// one), otherwise runs its velocity passes.
void SolveIsland(ToyList& toys, int32_t island);

// Every island of the tick. An island touches only its own toys and joints,
// so with parallelism on (and enough toys) the islands are solved side by
// side, the largest first, with the same results as one after another.
void SolveIslands(ToyList& toys);

// The joints' arms and summed inverse masses for the velocity passes (parallel).
void UpdateJointAnchors(PtrArray<Joint>& joints);

}  // namespace ZRK
