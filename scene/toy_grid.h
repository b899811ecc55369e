// The calls the toys make into the collision grid: filing a toy's edges, the
// casts of the toy step and the explosion query.
#pragma once

namespace ZRK {

class CollisionGrid;
class Explosion;
class Toy;

// Adds the toy to the toy-edge side of the grid (its handle and grid pointer
// recorded in the toy) and files its outline edges into the cells they cross.
// True when the toy is filed.
bool FileToyInGrid(CollisionGrid& grid, Toy& toy);
// Stage 11: the edges of a filed toy unlinked from their cells and filed again
// at the toy's new place (GridCellLists::UnlinkObject, CollisionGrid::FileToyEdges).
void RefileToyEdges(CollisionGrid& grid, Toy& toy);
// Stage 1: the polyline cast of the toy's world outline against the grid it is
// filed in, filling mLineContacts (nothing for a toy that is not filed).
void CastOutlineInGrid(Toy& toy);
// Stage 2: OutlineCoverageSweep of the toy's crossing records into mPointRecords.
void SweepOutlineCoverage(CollisionGrid& grid, Toy& toy);
// Stage 7: CollisionGrid::ApplyExplosion, pushing the outline points of the
// toys within the explosion's reach (Toy::AddPointImpulse).
void ApplyExplosionInGrid(CollisionGrid& grid, const Explosion& explosion);

}  // namespace ZRK
