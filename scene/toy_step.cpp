#include "scene/toy_step.h"

#include "foundation/profiler.h"
#include "scene/explosion.h"
#include "scene/joint.h"
#include "scene/physics_settings.h"
#include "scene/toy_list.h"

namespace ZRK {

void ToysStep(VectorF gravity, ToyList& toys, CollisionGrid& grid, PtrArray<Joint>& joints,
              PtrArray<Explosion>& explosions) {
    gProfiler->BeginTime(kProfilerToysPlaytime);
    for (int stage = 1; stage <= 12; ++stage) {
        const int item = kProfilerToysStage1 + stage - 1;
        gProfiler->BeginTime(item);
        gProfiler->EndTime(item);
    }
    gProfiler->EndTime(kProfilerToysPlaytime);
}

}  // namespace ZRK
