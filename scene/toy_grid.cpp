// The toys' side of the collision grid. The grid's filing, cast, coverage and
// explosion operations are called from here and nowhere else in the toy code,
// so that this file is the one place that meets the grid's interface.
#include "scene/toy_grid.h"

#include "scene/collision_grid.h"
#include "scene/explosion.h"
#include "scene/toy.h"

namespace ZRK {

bool FileToyInGrid(CollisionGrid& grid, Toy& toy) { return false; }

void RefileToyEdges(CollisionGrid& grid, Toy& toy) {}

void CastOutlineInGrid(Toy& toy) {}

void SweepOutlineCoverage(CollisionGrid& grid, Toy& toy) {}

void ApplyExplosionInGrid(CollisionGrid& grid, const Explosion& explosion) {}

}  // namespace ZRK
