// The scene's grid of 8 x 8-unit cells holding terrain and toy edges for the
// contact casts, particle paths and explosions.
#pragma once

#include <cstdint>

namespace ZRK {

class Toy;

class CollisionGrid {
public:
    // Takes a toy's edges out of the grid and forgets its handle.
    void RemoveToy(Toy* toy);
};

}  // namespace ZRK
