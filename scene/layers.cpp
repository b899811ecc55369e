/*
 * Keeps an ordered run of consecutively numbered depth layers and, for each one, the rectangle of
 * its plane that the camera sees. Layers are created first, then objects are filed under the layer
 * number they carry. A view update turns the camera's position, window shape and zoom into the
 * corners that the unit conversions read, so those conversions reflect the last accepted update.
 * Lookups by number go through GetLayer, which relies on the numbers having no gaps.
 */
#include "scene/layers.h"

#include <cmath>

#include "render/camera.h"
#include "scene/bend_object.h"
#include "scene/particle_system.h"

namespace ZRK {

namespace {

struct DefaultLayer {
    int32_t mNumber;
    float mFactor;
};

// Added outward from 0, as AddLayer requires.
const DefaultLayer kDefaultLayers[] = {
    {0, 1.0f},    {1, 1.0f},    {2, 1.0f},    {3, 1.0f},    {-1, 1.0f},   {-2, 1.0f},   {-3, 1.0f},
    {-4, 0.9f},   {-5, 0.8f},   {-6, 0.7f},   {-7, 0.6f},   {-8, 0.5f},   {-9, 0.4f},   {-10, 0.3f},
    {-11, 0.2f},  {-12, 0.1f},  {-13, 0.05f}, {4, 1.05f},   {5, 1.1f},    {6, 1.2f},    {7, 1.3f},
    {8, 1.4f},    {9, 1.5f},    {10, 1.6f},   {11, 1.7f},   {12, 1.8f},   {13, 1.9f},
};
const int32_t kZoomedLayer = -10;
const float kZoomedLayerZoom = 2.0f;

// NaN fails both comparisons, so it is refused like any factor out of range.
bool IsValidDepth(float factor) { return factor >= kMinDepthFactor && factor <= kMaxDepthFactor; }

template <typename T>
bool MoveWithin(Array<T*>& list, T* object, bool toEnd) {
    const int32_t at = list.IndexOf(object);
    if (at < 0) return false;
    list.RemoveAt(at);
    return toEnd ? list.Add(object) : list.InsertAt(0, object);
}

template <typename T>
bool EmptyKeepingRoom(Array<T>& list, int32_t room) {
    // A negative room leaves the list untouched and counts as success.
    if (room < 0) return true;
    list.mGrowBy = 32;
    return list.Resize(room, 0);
}

// The object's own layer first, then every layer from the last to the first.
template <typename T>
bool RemoveFromLayers(const SceneLayers& layers, T* object, int32_t number, Array<T*> Layer::*list) {
    // An object's layer number may no longer match the list that holds it, hence the search
    // through the other layers when its own layer fails.
    if (!object) return false;
    if (Layer* own = layers.GetLayer(number)) {
        if ((own->*list).Remove(object)) return true;
    }
    for (int32_t i = layers.mLayers.mCount - 1; i >= 0; --i)
        if ((layers.mLayers[i]->*list).Remove(object)) return true;
    return false;
}

}  // namespace

void Layer::SetDepth(float factor) {
    if (IsValidDepth(factor)) mDepthFactor = factor;
}

bool Layer::MoveToEnd(BendObject* object) { return MoveWithin(mBendObjects, object, true); }

bool Layer::MoveToFront(BendObject* object) { return MoveWithin(mBendObjects, object, false); }

// For a 1600 x 900 window, c is 1000 / 1200, giving a size of about 1333 x 750. At zoom 1 and
// depth factor 0.5 the rectangle doubles to about 2667 x 1500 around the camera position.
void Layer::UpdateViewRect(const Camera& camera) {
    if (!IsValidDepth(mDepthFactor)) return;
    const float area = std::fabs(camera.mViewWidthF * camera.mViewHeightF);
    // A window of no area has no shape to show: the last view stays.
    if (!(area > 0.0f) || !std::isfinite(area)) return;
    mViewCentre = camera.mPosition;
    mViewAngle = camera.mAngle;
    const float c = 1000.0f / std::sqrt(area);
    VectorF size(camera.mViewWidthF * c, camera.mViewHeightF * c);
    // The override replaces both the camera's scale and its zoom; position and window shape still
    // come from the camera.
    const VectorF zoom = mZoomOverride != 0.0f ? VectorF(mZoomOverride, mZoomOverride) : camera.mScale * camera.mZoom;
    size = size * zoom;
    const VectorF half = size * 0.5f / mDepthFactor;
    mViewMin = mViewCentre - half;
    mViewMax = mViewCentre + half;
}

Layer* SceneLayers::GetLayer(int32_t number) const {
    // Subtracting in 64 bits keeps extreme numbers from overflowing. With first layer -13, number
    // -10 gives entry 3.
    const int64_t index = static_cast<int64_t>(number) - mFirstLayer;
    if (index < 0 || index >= mLayers.mCount) return nullptr;
    return mLayers[static_cast<int32_t>(index)];
}

void SceneLayers::ResetDefaults() {
    mLayers.Clear();
    mFirstLayer = 0;
    mLastLayer = 0;
    // The list is empty here, so the table's leading 0 entry becomes layer 0 and later entries
    // extend one end or the other.
    for (const DefaultLayer& entry : kDefaultLayers) AddLayer(entry.mNumber, entry.mFactor);
    if (Layer* layer = GetLayer(kZoomedLayer)) layer->mZoomOverride = kZoomedLayerZoom;
}

bool SceneLayers::AddLayer(int32_t number, float depthFactor) {
    const bool empty = mLayers.mCount == 0;
    // Only next to either end: a number inside the range would renumber the
    // layers above it.
    int32_t position;
    if (empty) {
        if (number < -1 || number > 1) return false;
        position = 0;
    } else if (number == mFirstLayer - 1) {
        position = 0;
    } else if (number == mLastLayer + 1) {
        position = mLayers.mCount;
    } else {
        return false;
    }
    Layer* layer = new Layer();
    // The list owns the layer only once the insertion succeeds. The bounds move after that, so a
    // failure leaves numbers and entries matching.
    if (!mLayers.InsertAt(position, layer)) {
        delete layer;
        return false;
    }
    if (empty) {
        mFirstLayer = 0;
        // The first layer is never above 0 and the last never below it, so the sign of an accepted
        // number tells which end grew.
        mLastLayer = 0;
    } else if (number < 0) {
        --mFirstLayer;
    } else {
        ++mLastLayer;
    }
    // A refused factor leaves the new layer at its default of 1, and the addition still succeeds.
    layer->SetDepth(depthFactor);
    return true;
}

bool SceneLayers::Clear(int32_t bendObjectRoom, int32_t particleSystemRoom) {
    bool ok = true;
    for (Layer* layer : mLayers) {
        // The call stands before ok so that a failure does not stop the remaining lists from being
        // emptied.
        ok = EmptyKeepingRoom(layer->mBendObjects, bendObjectRoom) && ok;
        ok = EmptyKeepingRoom(layer->mParticleSystems, particleSystemRoom) && ok;
    }
    return ok;
}

bool SceneLayers::AddBendObject(BendObject* object) {
    Layer* layer = object ? GetLayer(object->mLayer) : nullptr;
    return layer && layer->mBendObjects.Add(object);
}

bool SceneLayers::AddParticleSystem(ParticleSystem* system) {
    Layer* layer = system ? GetLayer(system->mLayer) : nullptr;
    return layer && layer->mParticleSystems.Add(system);
}

bool SceneLayers::RemoveBendObject(BendObject* object) {
    return RemoveFromLayers(*this, object, object ? object->mLayer : 0, &Layer::mBendObjects);
}

bool SceneLayers::RemoveParticleSystem(ParticleSystem* system) {
    return RemoveFromLayers(*this, system, system ? system->mLayer : 0, &Layer::mParticleSystems);
}

void SceneLayers::UpdateViewRects(const Camera& camera) {
    for (int32_t i = mLayers.mCount - 1; i >= 0; --i) mLayers[i]->UpdateViewRect(camera);
}

// With a view from (-500, -500) to (500, 500), unit (0.25, 1) gives (-250, 500). The view angle is
// not applied.
VectorF SceneLayers::UnitToLayerPoint(int32_t layer, VectorF unit) const {
    const Layer* l = GetLayer(layer);
    if (!l) return unit;
    return l->mViewMin + (l->mViewMax - l->mViewMin) * unit;
}

VectorF SceneLayers::UnitToLayerSize(int32_t layer, VectorF size) const {
    const Layer* l = GetLayer(layer);
    if (!l) return size;
    return (l->mViewMax - l->mViewMin) * size;
}

VectorF SceneLayers::LayerToUnitPoint(int32_t layer, VectorF point) const {
    const Layer* l = GetLayer(layer);
    if (!l) return point;
    const VectorF extent = l->mViewMax - l->mViewMin;
    // A layer whose view was never updated has both corners at 0; this check avoids dividing by
    // that.
    if (extent.mX == 0.0f || extent.mY == 0.0f) return point;
    return (point - l->mViewMin) / extent;
}

}  // namespace ZRK
