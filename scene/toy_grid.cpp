// The toys' side of the collision grid. The grid's filing, cast, coverage and
// explosion operations are called from here and nowhere else in the toy code,
// so that this file is the one place that meets the grid's interface.
#include "scene/toy_grid.h"

#include "scene/collision_grid.h"
#include "scene/explosion.h"
#include "scene/toy.h"

namespace ZRK {

bool FileToyInGrid(CollisionGrid& grid, Toy& toy) { return grid.AddToy(&toy) >= 0; }

void RefileToyEdges(CollisionGrid& grid, Toy& toy) { grid.RefileToy(&toy); }

void CastOutlineInGrid(Toy& toy) {
    if (!toy.mGrid) {
        toy.mLineContacts.Empty();
        return;
    }
    toy.mGrid->CastPolyline(toy.mLineContacts, toy.mWorldPoints.mItems, toy.mWorldPoints.mCount, !toy.mSleeping,
                            !toy.mDontBounceOffToys, nullptr, &toy,
                            toy.mDontBounceOffRobotLinked ? toy.mRobot : nullptr);
}

void SweepOutlineCoverage(CollisionGrid& grid, Toy& toy) { OutlineCoverageSweep(toy.mLineContacts, toy.mPointRecords); }

void ApplyExplosionInGrid(CollisionGrid& grid, const Explosion& explosion) { grid.ApplyExplosion(explosion); }

}  // namespace ZRK
