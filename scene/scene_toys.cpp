// Making toys of the scene from pictures.
#include "render/texture_library.h"
#include "scene/scene.h"
#include "scene/toy_grid.h"

namespace ZRK {

Toy* Scene::AddToy(const std::string& name, Robot* robot, const std::string& textureName, VectorF position,
                   float orientation, VectorF velocity, float angularVelocity, float slippery, VectorF shapeScale,
                   float density, bool allowPlasticDeform, float coreRadius) {
    Toy* toy = nullptr;
    if (mToys.mIds.mCount < kMaxToys) {
        const int32_t id = mToys.mIds.TakeNode();
        if (id >= 0) {
            toy = mToys.NewToy();
            if (toy)
                toy->mId = id;
            else
                mToys.mIds.ReleaseNode(id);
        }
    }
    // The picture is looked up (added and loaded when missing) even for a refused toy.
    Texture* texture = gTextureLibrary ? gTextureLibrary->GetLoadedTexture(textureName) : nullptr;
    if (!toy) return nullptr;
    AddTextureParticles(texture);

    toy->SetName(name);
    if (mDt != 0) toy->SetDt(mDt, 1.0f / mDt, mDt * mDt * 0.5f);
    toy->CreateFromTexture(textureName, position, false, orientation, slippery, shapeScale, density, false,
                           allowPlasticDeform, coreRadius);
    toy->SetVelocity(velocity);
    toy->SetAngularVelocity(angularVelocity);
    FileToyInGrid(mCollisionGrid, *toy);
    if (robot) robot->AddToy(toy);
    return toy;
}

}  // namespace ZRK
