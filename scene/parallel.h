// The parallel loops of the physics tick: an OpenMP loop with a static
// schedule over contiguous chunks, switched off by the physics settings'
// parallelism byte. A body must change only the object of its own index.
#pragma once

#include <cstdint>

#include "scene/physics_settings.h"

namespace ZRK {

// True when a loop over n objects should run on several threads. A loop of
// fewer than two objects gains nothing from a team of threads.
inline bool UseParallelLoop(int32_t n) {
    return n > 1 && gPhysicsSettings && gPhysicsSettings->mParallelism != 0;
}

// Runs body(i) for i in 0..n-1, in index order when parallelism is off.
template <typename Body>
void ParallelFor(int32_t n, const Body& body) {
#pragma omp parallel for schedule(static) if (UseParallelLoop(n))
    for (int32_t i = 0; i < n; ++i) body(i);
}

}  // namespace ZRK
