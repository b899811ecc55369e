#include "scene/scene.h"

namespace ZRK {

Scene::Scene() {}

Scene::~Scene() {}

void Scene::SetPhysicsFrequency(int32_t ticksPerSecond) {
    if (ticksPerSecond < 1) return;
    mDt = 1.0f / static_cast<float>(ticksPerSecond);
    mFrequency = 1.0f / mDt;
}

}  // namespace ZRK
