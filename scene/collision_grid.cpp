#include "scene/collision_grid.h"

#include "scene/toy.h"

namespace ZRK {

void CollisionGrid::RemoveToy(Toy* toy) {
    if (!toy) return;
    toy->mGridHandle = -1;
    toy->mGrid = nullptr;
}

}  // namespace ZRK
