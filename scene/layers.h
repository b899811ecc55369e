// The depth layers -13..13: each has a depth factor that scales how much of its
// plane the camera sees (parallax), the view rectangle refreshed every frame,
// and the bend objects and particle systems drawn on it. Layer 0 is the physics
// layer.
#pragma once

#include <cstdint>

#include "foundation/array.h"
#include "foundation/vector.h"

namespace ZRK {

class BendObject;
class Camera;
class ParticleSystem;

// The range a depth factor must lie in; a factor outside it is refused.
constexpr float kMinDepthFactor = 0.00001f;
constexpr float kMaxDepthFactor = 100.0f;

class Layer {
public:
    float mDepthFactor = 1.0f;                   // 1 for the physics layer; smaller is farther
    VectorF mViewCentre = VectorF(0.0f, 0.0f);   // the camera position
    VectorF mViewMin = VectorF(0.0f, 0.0f);      // the part of the layer's plane the camera sees
    VectorF mViewMax = VectorF(0.0f, 0.0f);
    float mViewAngle = 0.0f;                     // the camera's angle
    float mZoomOverride = 0.0f;                  // when not 0, used on both axes instead of the camera's zoom
    Array<BendObject*> mBendObjects = Array<BendObject*>(32);          // drawing order; not owned
    Array<ParticleSystem*> mParticleSystems = Array<ParticleSystem*>(32);  // not owned

    // Sets the factor when it lies in [0.00001, 100]; otherwise nothing changes.
    void SetDepth(float factor);
    // Moves the object to the end of the bend-object list (drawn last); false
    // when the layer does not hold it.
    bool MoveToEnd(BendObject* object);
    // Moves the object to the front of the bend-object list (drawn first).
    bool MoveToFront(BendObject* object);
    // The view from the camera: the centre and angle, and a rectangle of the
    // window's shape with the area of a 1000 x 1000 square, times the camera's
    // zoom (or the zoom override), divided by the depth factor. A layer with a
    // factor outside the valid range, or a view of zero area, keeps its view.
    void UpdateViewRect(const Camera& camera);
};

class SceneLayers {
public:
    PtrArray<Layer> mLayers = PtrArray<Layer>(32);  // layer n is entry n - mFirstLayer
    int32_t mFirstLayer = 0;
    int32_t mLastLayer = 0;

    // The layer of that number, or null.
    Layer* GetLayer(int32_t number) const;
    // Deletes every layer and makes the 27 default ones, -13 to 13.
    void ResetDefaults();
    // Adds a layer just below the first or just above the last (any of -1, 0, 1
    // when there is none: it becomes layer 0) with the depth factor; false for
    // any other number.
    bool AddLayer(int32_t number, float depthFactor);
    // Empties the bend-object lists (room >= 0) and the particle-system lists
    // (room >= 0) of every layer, keeping room for that many entries; -1 leaves
    // that list alone. False when a list cannot be sized.
    bool Clear(int32_t bendObjectRoom, int32_t particleSystemRoom);
    // Appends the object to the list of its layer; false when the layer does not exist.
    bool AddBendObject(BendObject* object);
    bool AddParticleSystem(ParticleSystem* system);
    // Removes the object from its layer's list (order kept), or, when it is not
    // there, from the highest layer that holds it; false when none does.
    bool RemoveBendObject(BendObject* object);
    bool RemoveParticleSystem(ParticleSystem* system);
    // Layer::UpdateViewRect on every layer, last to first.
    void UpdateViewRects(const Camera& camera);
    // min + (max - min) x point: a unit point (0..1 on each axis) of the layer's
    // view in world units; the point unchanged when the layer does not exist.
    VectorF UnitToLayerPoint(int32_t layer, VectorF unit) const;
    // (max - min) x size; unchanged when the layer does not exist.
    VectorF UnitToLayerSize(int32_t layer, VectorF size) const;
    // (point - min) / (max - min); unchanged when the layer does not exist or a
    // side of its view is 0.
    VectorF LayerToUnitPoint(int32_t layer, VectorF point) const;
};

}  // namespace ZRK
