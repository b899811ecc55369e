// Submitting a particle system: its particles become quads (or, for shard
// systems, six-vertex fans) in its batch's record, drawn with one call.
#include "render/renderer.h"
#include "render/texture.h"
#include "scene/particle_system.h"

namespace ZRK {

namespace {

// Count := n, keeping room for at least `room` elements.
template <typename T>
bool SizeWithRoom(Array<T>& array, int32_t n, int32_t room) {
    int32_t capacity = array.mCapacity > room ? array.mCapacity : room;
    if (capacity < n) capacity = n;
    return array.Resize(capacity, n);
}

}  // namespace

bool Renderer::SubmitParticleSystem(ParticleSystem& system) {
    const int32_t count = system.GetDrawnCount();
    if (!system.mTexture || count < 1) return false;
    if (!IsVisible(system.mBounds)) return false;
    VertexArrayRecord* record = GetParticleRecord(system.mBatch);
    if (!record) return false;
    record->mMaterial = system.mBatch.mMaterial;
    record->mKind = system.mBatch.mKind;

    // The index list is made for the pool's capacity, so it is rebuilt only when the pool grows.
    const bool shards = system.mShardsOn;
    const int32_t capacity = system.GetPoolSize();
    const int32_t perParticle = shards ? 6 : 4;
    if (!(shards ? record->SetFanIndices(capacity) : record->SetQuadIndices(capacity))) return false;
    const int32_t vertices = perParticle * count;
    const int32_t room = perParticle * capacity;
    if (!SizeWithRoom(record->mPositions, vertices, room) || !SizeWithRoom(record->mColors, vertices, room) ||
        !SizeWithRoom(record->mTexCoords, vertices, room))
        return false;
    const bool built = shards ? system.BuildShardPolygons(record->mPositions, record->mColors, record->mTexCoords)
                              : system.BuildQuads(record->mPositions, record->mColors, record->mTexCoords);
    if (!built) return false;

    // 16-bit indices name the first kMaxQuads quads (kMaxFans fans) only.
    const int32_t limit = shards ? kMaxFans : kMaxQuads;
    const int32_t drawn = count < limit ? count : limit;
    mCommandList.SetArrays(record);
    if (const TextureBinding* binding = GetTextureBinding(system.mTexture)) BindTexture(binding);
    mCommandList.DrawElements(record->mKind, 0, drawn * (shards ? 5 : 2), false, record);
    return true;
}

}  // namespace ZRK
