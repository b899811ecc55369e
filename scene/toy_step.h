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

// Groups the islands that must be solved one after another. The builder
// reaches a toy only from toys not yet in an island, so a toy may reach (and
// its passes push) a toy of an earlier island: a toy whose outline crosses the
// edge of a toy that does not touch it back. Such islands share a group, and
// the groups share no toy. Leaves in next[k] the island after k in its group
// (-1 after the last; rising order) and in order[] the first island of every
// group, the largest group first (in island order among equals); both arrays
// hold at least the island count. Returns the group count, or 0 when a toy
// reached is in no island of the last build.
int32_t GroupIslands(const ToyList& toys, int32_t* next, int32_t* order);

// Every island of the tick. With parallelism on (and enough toys) the groups
// of islands that share no toy are solved side by side, the largest first,
// each group's islands one after another: the results are those of solving
// every island in turn.
void SolveIslands(ToyList& toys);

// The joints' arms and summed inverse masses for the velocity passes (parallel).
void UpdateJointAnchors(PtrArray<Joint>& joints);

}  // namespace ZRK
