// The scene's own particle systems (the smoke, one debris system per picture,
// the bursts of breaking bullets) and the particle stage of the tick.
#include "foundation/profiler.h"
#include "render/texture.h"
#include "scene/scene.h"

namespace ZRK {

// Goes through AddRobotParticles with no robot and an empty name, so scene and robot systems are
// made by the same code. The result can be null, and the callers test for that.
ParticleSystem* Scene::AddSceneParticles(const std::string& textureName, int32_t layer) {
    return AddRobotParticles(nullptr, false, FastName(), textureName, layer);
}

ParticleSystem* Scene::AddRockParticles() {
    ParticleSystem* system = AddSceneParticles("Particles\\rock.png", -2);
    if (system) system->SetupRocks();
    return system;
}

// Keeps one debris system for each picture and scene: a second call for the same picture finds the
// link and returns true without making anything. False means that the picture is not loaded or no
// system could be made.
bool Scene::AddTextureParticles(Texture* texture) {
    if (!texture || !texture->mLoaded) return false;
    if (texture->FindLinkedParticles(this)) return true;
    ParticleSystem* system = AddSceneParticles("", -2);
    if (!system) return false;
    // The picture itself, not a library entry of its name.
    system->mTextureFn = texture->mFullName;
    // The picture is in place before SetupToyRocks runs, and the link is made last, so
    // FindLinkedParticles finds the system only once it is set up.
    system->mTexture = texture;
    system->SetupToyRocks(mGravity);
    texture->SetLinkedParticles(this, system);
    return true;
}

// The two bursts are independent: when one system cannot be made, the other still appears.
void Scene::AddBulletBursts(const Toy& bullet) {
    if (ParticleSystem* shot = AddSceneParticles("Particles\\shot.png", -2))
        shot->SetupBulletShot(bullet.mPosition, mGravity);
    if (ParticleSystem* heat = AddSceneParticles("Particles\\heat01.png", 0)) heat->SetupBulletHeat(bullet.mPosition);
}

// Throws shards from random points of the cut. The loop includes n, so a draw of 0 still gives one
// shard and a draw of 3 gives four. The draws come from the scene's mRandom, so changing their
// number or order changes every later draw from it.
void Scene::EmitBreakShards(Toy& broken) {
    const Array<int32_t>& cut = broken.mMesh.mCutPath;
    const int32_t c = cut.mCount;
    ParticleSystem* debris = broken.mTexture ? broken.mTexture->FindLinkedParticles(this) : nullptr;
    if (c <= 1 || !debris) return;
    debris->SetStartMoveVector(broken.mVelocity);
    const int32_t n = mRandom.GetInt(c / 2);
    for (int32_t j = 0; j <= n; ++j) {
        // A point along the cut, between its points k and k + 1.
        const int32_t k = mRandom.GetInt(c - 1);
        // GetOutlinePoint takes a place in the cut path, while GetShapePointNear below takes the
        // mesh vertex stored there, cut[k].
        const VectorF from = broken.GetOutlinePoint(k);
        const VectorF to = broken.GetOutlinePoint(k + 1);
        debris->mEmitterPos = from + (to - from) * mRandom.GetFloatScaled(1.0f);
        debris->EmitShardPaticle(broken.GetShapePointNear(cut[k]));
    }
}

void Scene::EmitSmallToyShard(Toy* toy) {
    ParticleSystem* debris = toy && toy->mTexture ? toy->mTexture->FindLinkedParticles(this) : nullptr;
    if (!debris) return;
    debris->mEmitterPos = toy->mPosition;
    debris->SetStartMoveVector(toy->mVelocity);
    debris->EmitShardPaticle(toy->GetShapeCentre());
}

// Counts the particles afresh each tick. The loop reads mCount on every pass, so a system appended
// meanwhile is stepped too.
void Scene::ParticlesStep() {
    gProfiler->BeginTime(kProfilerParticlesPlaytime);
    gProfiler->SetInt(kProfilerParticlesTotalCount, 0);
    gProfiler->SetInt(kProfilerParticlesEmittedLastFrame, 0);
    int32_t total = 0;
    // By index: a system's debris goes into other systems of the list.
    for (int32_t i = 0; i < mParticleSystems.mCount; ++i) {
        ParticleSystem* system = mParticleSystems[i];
        system->Update(mCollisionGrid, kParticlesLive);
        system->Update(mCollisionGrid, kParticlesResting);
        // Emitting after both updates means that this system's new particles are first moved in
        // the next tick.
        system->Emit();
        system->UpdateBounds();
        // This only marks the system; Step calls RemoveFinishedParticleSystems straight
        // afterwards. Testing after Emit keeps a system that has just emitted.
        if (system->mRemoveWhenEmpty && system->mLiveCount == 0 && system->mRestCount == 0) system->mFinished = 1;
        total += system->mLiveCount + system->mRestCount;
    }
    gProfiler->SetInt(kProfilerParticlesTotalCount, total);
    gProfiler->EndTime(kProfilerParticlesPlaytime);
}

}  // namespace ZRK
