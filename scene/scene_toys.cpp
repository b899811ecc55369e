// Making toys of the scene from pictures.
#include "render/texture_library.h"
#include "scene/scene.h"
#include "scene/toy_grid.h"

namespace ZRK {

namespace {

// A new toy appended to the list with a fresh id, named, with the scene's
// tick terms; null when 512 toys live or no id is free. The picture is
// looked up (added and loaded when missing) even for a refused toy; it is
// stored in `texture` (null when it does not load).
Toy* NewToyOfList(ToyList& list, const std::string& name, const std::string& textureName, float dt,
                  Texture** texture) {
    Toy* toy = nullptr;
    if (list.mIds.mCount < kMaxToys) {
        const int32_t id = list.mIds.TakeNode();
        if (id >= 0) {
            toy = list.NewToy();
            if (toy)
                toy->mId = id;
            else
                list.mIds.ReleaseNode(id);
        }
    }
    *texture = gTextureLibrary ? gTextureLibrary->GetLoadedTexture(textureName) : nullptr;
    if (!toy) return nullptr;
    toy->SetName(name);
    if (dt != 0) toy->SetDt(dt, 1.0f / dt, dt * dt * 0.5f);
    return toy;
}

}  // namespace

Toy* Scene::AddToy(const std::string& name, Robot* robot, const std::string& textureName, VectorF position,
                   float orientation, VectorF velocity, float angularVelocity, float slippery, VectorF shapeScale,
                   float density, bool allowPlasticDeform, float coreRadius) {
    Texture* texture = nullptr;
    Toy* toy = NewToyOfList(mToys, name, textureName, mDt, &texture);
    if (!toy) return nullptr;
    AddTextureParticles(texture);
    // A toy its picture cannot shape (no picture, a scale out of range ...)
    // has no points and no mass: it is not kept.
    if (!toy->CreateFromTexture(textureName, position, false, orientation, slippery, shapeScale, density, false,
                                allowPlasticDeform, coreRadius)) {
        mToys.RemoveToy(toy);
        return nullptr;
    }
    toy->SetVelocity(velocity);
    toy->SetAngularVelocity(angularVelocity);
    FileToyInGrid(mCollisionGrid, *toy);
    if (robot) robot->AddToy(toy);
    return toy;
}

Toy* Scene::AddRobotToy(const std::string& name, Robot* robot, const std::string& textureSpec, VectorF position,
                        float orientation, bool circleShape, bool inBuilderLists) {
    Texture* texture = nullptr;
    Toy* toy = NewToyOfList(inBuilderLists ? mBuilderToys : mToys, name, textureSpec, mDt, &texture);
    if (!toy) return nullptr;
    // The toy's picture gives its debris system, for the world's toys and the preview's alike.
    AddTextureParticles(texture);
    toy->CreateFromTexture(textureSpec, position, false, orientation, 0, VectorF(1, 1), 1.0f, circleShape, true, 0);
    if (!inBuilderLists) FileToyInGrid(mCollisionGrid, *toy);
    if (robot) robot->AddToy(toy);
    return toy;
}

}  // namespace ZRK
