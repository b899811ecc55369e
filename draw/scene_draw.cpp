// The world on screen: the scene's depth layers with their toys, terrain fills
// and particles, the editing overlays, then the HUD, the editor windows and
// the messages over it all. The scene's objects build their own batches; this
// walks them in drawing order and hands them to the renderer.
#include <cstdlib>

#include "editor/edit_window_manager.h"
#include "foundation/text.h"
#include "render/renderer.h"
#include "scene/particle_system.h"
#include "scene/scene.h"
#include "scene/toy.h"

namespace ZRK {

namespace {

// Layer -1 carries the toys, layer 0 is the physics layer.
constexpr int32_t kToyLayer = -1;
constexpr int32_t kPhysicsLayer = 0;
constexpr int32_t kTerrainEditMode = 1;
constexpr int32_t kObjectsEditMode = 2;
constexpr int32_t kJointsEditMode = 3;
constexpr int32_t kScenarioEditMode = 9;
constexpr int32_t kTestsEditMode = 10;
constexpr int32_t kHandleModifierMode = 4;
constexpr int32_t kTriangleOverlayAlpha = 55;

// Whether the layer is drawn: it holds terrain or particles, or it is -1, 0 or 1.
bool IsDrawnLayer(const Layer& layer, int32_t number) {
    return layer.mBendObjects.mCount > 0 || layer.mParticleSystems.mCount > 0 || (number >= -1 && number <= 1);
}

RectF LayerRect(const Layer& layer) { return RectF(layer.mViewMin, layer.mViewMax); }

// Whether the toy's batches are current: the draw preparation rebuilds only
// the toys it finds in view, so that one that has just left it still carries
// its last sprite, which must not stay behind at the edge of the view.
bool IsPrepared(const Toy& toy, const DrawOptions& options) { return !options.mTestVisible || toy.mVisible; }

// The switches of the five terrain overlays, for the objects they apply to.
struct TerrainOverlaySwitches {
    bool mBorder, mTriangles, mBoundBox, mBeziers, mBezierVectors;
};

// Whether the toy is highlighted in the current edit mode.
bool IsHighlighted(const Scene& scene, const Toy& toy, const Toy* selected) {
    const int32_t mode = scene.mEditState.mEditWhat;
    const bool edited = mode == kObjectsEditMode || mode == kTestsEditMode;
    if (!edited && mode != kScenarioEditMode) return false;
    if (edited && selected) return &toy == selected;
    if (mode == kScenarioEditMode) {
        const Robot* robot = scene.GetCurrentRobot();
        if (robot && toy.mRobot == robot) return true;
    }
    return toy.mMesh.ContainsPoint(toy.WorldToLocal(scene.mMouseWorldPosition));
}

// The toy overlays, islands and joints of the physics layer in edit mode:
// only toys whose sprite lies in the layer's view show theirs.
void DrawEditOverlays(Renderer& renderer, Scene& scene) {
    const DrawOptions& options = scene.mDrawOptions;
    const Toy* selected = scene.GetSelectedToy();
    for (Toy* toy : scene.mToys.mToys) {
        if (!IsPrepared(*toy, options) || !renderer.IsVisible(toy->mBatches[kToyBatchSprite].mBounds)) continue;
        const struct {
            bool mOn;
            int32_t mBatch;
        } overlays[] = {
            {options.mToyDiagonals, kToyBatchMeshEdges},     {options.mToyContacts, kToyBatchContacts},
            {options.mToySprings, kToyBatchSprings},         {options.mToyImpulses, kToyBatchImpulses},
            {options.mToyMeshSprings, kToyBatchMeshSprings}, {options.mToyMeshVelocities, kToyBatchMeshVelocities},
        };
        for (const auto& overlay : overlays)
            if (overlay.mOn) renderer.SubmitDebugBatch(toy->mBatches[overlay.mBatch]);
        if (options.mToyPoints) {
            renderer.SubmitDebugBatch(toy->mBatches[kToyBatchPoints]);
            renderer.SubmitDebugBatch(toy->mBatches[kToyBatchOutline]);
        } else if (IsHighlighted(scene, *toy, selected)) {
            toy->BuildPointsOverlay(true);
            renderer.SubmitDebugBatch(toy->mBatches[kToyBatchPoints]);
        }
        if (options.mToyMoveVectors) renderer.SubmitDebugBatch(toy->mBatches[kToyBatchMoveVectors]);
    }
    if (options.mToyPiles) renderer.SubmitDebugBatch(scene.mToys.mIslandOverlay);

    // With the joints switch every joint shows both lines; without it only the
    // joints mode shows them, the constraint lines on their own switch.
    const bool jointsMode = scene.mEditState.mEditWhat == kJointsEditMode;
    if (!options.mJoints && !jointsMode) return;
    for (Joint* joint : scene.mJoints) {
        renderer.SubmitDebugBatch(joint->mJointLinesBatch);
        if (options.mJoints || options.mJointConstraints) renderer.SubmitDebugBatch(joint->mConstraintLineBatch);
    }
}

// The editing overlays of one terrain object once its overlay delay has run
// out: the switches for all objects, or for selected ones by the modifier mode.
void DrawTerrainOverlays(Renderer& renderer, const Scene& scene, BendObject& object) {
    if (object.mOverlayDelay < object.mOverlayDelayTicks) return;
    const DrawOptions& o = scene.mDrawOptions;
    TerrainOverlaySwitches on = {o.mAllTerrainObjsVectorBorder, o.mAllTerrainObjsTriangles, o.mAllTerrainObjsBoundBox,
                                 o.mAllTerrainObjsBeziers, o.mAllTerrainObjsBezierVectors};
    if (object.mSelected) {
        const int32_t modifier = scene.mEditState.mModifierMode;
        if (modifier == 0)
            on = {o.mSelTerrainObjsVectorBorder, o.mSelTerrainObjsTriangles, o.mSelTerrainObjsBoundBox,
                  o.mSelTerrainObjsBeziers, o.mSelTerrainObjsBezierVectors};
        else if (modifier == kHandleModifierMode)
            on = {false, false, false, true, true};
        else
            return;
    }
    if (on.mBorder) renderer.SubmitDebugBatch(object.mBorderBatch);
    if (on.mTriangles) renderer.SubmitBatch(object.mFillBatch, true, kTriangleOverlayAlpha);
    if (on.mBoundBox) renderer.SubmitDebugBatch(object.mBoundBoxBatch);
    if (on.mBeziers) renderer.SubmitDebugBatch(object.mBeziersBatch);
    if (on.mBezierVectors) renderer.SubmitDebugBatch(object.mBezierVectorsBatch);
}

}  // namespace

bool Renderer::RenderScene(Scene& scene, EditWindowManager* windows, bool drawHud) {
    const bool editMode = scene.mCamera.mGameMode == 0;
    const DrawOptions& options = scene.mDrawOptions;
    const SceneLayers& layers = scene.mLayers;
    const RectF screen(0.0f, 0.0f, mWindowWidthF, mWindowHeightF);

    for (int32_t index = 0; index < layers.mLayers.mCount; ++index) {
        const int32_t number = layers.mFirstLayer + index;
        Layer& layer = *layers.mLayers[index];
        if (!IsDrawnLayer(layer, number)) continue;
        SetCamera(LayerRect(layer), layer.mViewAngle);
        if (number == kToyLayer) {
            for (Toy* toy : scene.mToys.mToys) {
                if (!IsPrepared(*toy, options)) continue;
                DrawBatch& sprite = toy->mBatches[kToyBatchSprite];
                EnsureTexture(sprite.mTexture);
                SubmitBatch(sprite, false, 255);
                DrawMotionBlurGhosts(*toy);
            }
        }
        for (BendObject* object : layer.mBendObjects) {
            EnsureTexture(object->mFillBatch.mTexture);
            SubmitBatch(object->mFillBatch, false, 255);
        }
        for (ParticleSystem* system : layer.mParticleSystems) {
            EnsureTexture(system->mTexture);
            SubmitParticleSystem(*system);
        }
        if (number == kPhysicsLayer && editMode) DrawEditOverlays(*this, scene);
    }

    if (editMode) {
        if (scene.mEditState.mEditWhat == kTerrainEditMode) {
            for (int32_t index = 0; index < layers.mLayers.mCount; ++index) {
                const Layer& layer = *layers.mLayers[index];
                if (!IsDrawnLayer(layer, layers.mFirstLayer + index)) continue;
                SetCamera(LayerRect(layer), layer.mViewAngle);
                for (BendObject* object : layer.mBendObjects) DrawTerrainOverlays(*this, scene, *object);
            }
        }
        const Layer* physics = layers.GetLayer(kPhysicsLayer);
        if (physics && (options.mTerrain || options.mGrid)) {
            SetCamera(LayerRect(*physics), physics->mViewAngle);
            if (options.mTerrain) SubmitDebugBatch(scene.mCollisionGrid.mEdgeMesh);
            if (options.mGrid) SubmitDebugBatch(scene.mCollisionGrid.mCellMesh);
        }
    }

    if (drawHud) DrawHud(scene);
    if (windows) DrawEditWindows(*windows, scene);

    SetCamera(screen, 0.0f);
    DrawBatch& messages = scene.mBatches[kSceneBatchStatusMessages];
    EnsureTexture(messages.mTexture);
    return SubmitBatch(messages, false, 255);
}

int32_t Renderer::DrawMotionBlurGhosts(Toy& toy) {
    const float intensity = toy.mMotionBlurIntensity;
    VectorF v = toy.GetAverageVelocity() * intensity;
    float w = 0.0f;
    for (float spin : toy.mAngularVelocityRing) w += spin;
    w *= 0.2f;
    const float radius = toy.mMesh.mBoundingRadius;
    if (radius > 0.1f) w = radius * 0.01f * w;
    w *= intensity;

    const int32_t spinCount = std::abs(RoundToInt(w));
    const int32_t speedCount = RoundToInt(v.GetLength() * 0.01f);
    const int32_t n = spinCount > speedCount ? spinCount : speedCount;
    if (n <= 10) return 0;
    // Each ghost is a whole sprite: their number is capped, however large the
    // intensity a script sets.
    const int32_t ghosts = n - 10 > kMaxMotionBlurGhosts ? kMaxMotionBlurGhosts : n - 10;

    if (w > 0.0f)
        w = w - 10.0f < 0.0f ? 0.0f : w - 10.0f;
    else if (w < 0.0f)
        w = w + 10.0f > 0.0f ? 0.0f : w + 10.0f;
    // 1000 shorter along its own direction; a motion no longer than that
    // would turn round and leaves no trail.
    const float speed = v.GetLength();
    v = speed > 1000.0f ? v * (1.0f - 1000.0f / speed) : VectorF(0.0f, 0.0f);

    DrawBatch& sprite = toy.mBatches[kToyBatchSprite];
    const float angleStep = w * 0.1f / static_cast<float>(ghosts);
    for (int32_t i = 1; i <= ghosts; ++i) {
        const float along = static_cast<float>(i) / static_cast<float>(ghosts);
        SetTransform(toy.mPosition, static_cast<float>(i) * angleStep, v * along * 0.04f);
        const int32_t alpha = 100 + (-100 * (i - 1)) / ghosts;
        SubmitBatch(sprite, false, alpha);
        SetTransform(VectorF(0.0f, 0.0f), 0.0f, VectorF(0.0f, 0.0f));
    }
    return ghosts;
}

}  // namespace ZRK
