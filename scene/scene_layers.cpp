// The scene's depth layers and lights: the layers' views, the bend objects on
// their layers, the light grid and the per-cell light lists of the lit draw
// batches, and the refresh of loaded terrain.
#include "scene/scene.h"

namespace ZRK {

namespace {

const float kLightGridExtent = 10000.0f;

// Gives each cell of the batch the lights the grid finds over its rectangle
// (at most the first eight), then marks the cells whose set repeats the previous one.
void AssignCellLights(DrawBatch& batch, const SpatialGrid& grid, const PtrArray<Light>& lights,
                      Array<int32_t>& found) {
    for (TriangleGridCell& cell : batch.mCells) {
        cell.mLightCount = 0;
        cell.mSameLightsAsPrevious = 1;
        grid.Query(cell.mBounds, found);
        for (int32_t i = 0; i < found.mCount && cell.mLightCount < kCellMaxLights; ++i) {
            const int32_t index = found[i];
            if (index < 0 || index >= lights.mCount) continue;
            cell.mLights[cell.mLightCount++] = lights[index];
        }
    }
    TriangleGrid::MarkSameLightSets(batch.mCells);
}

}  // namespace

void Scene::UpdateVisibleRects() {
    mLayers.UpdateViewRects(mCamera);
    if (const Layer* layer = mLayers.GetLayer(0))
        mDrawOptions.mVisibleRect = RectF(layer->mViewMin, layer->mViewMax);
}

void Scene::AssignObjectsToLayers() {
    mLayers.Clear(mBendObjects.mCount, -1);
    for (BendObject* object : mBendObjects) mLayers.AddBendObject(object);
}

void Scene::RebuildLightGrid() {
    mLightGrid.SetBounds(RectF(-kLightGridExtent, -kLightGridExtent, kLightGridExtent, kLightGridExtent));
    for (int32_t i = mLights.mCount - 1; i >= 0; --i) {
        const Light* light = mLights[i];
        const VectorF reach(light->mRadius, light->mRadius);
        mLightGrid.Insert(RectF(light->mPosition - reach, light->mPosition + reach), i);
    }
}

void Scene::AssignLightsToTerrainCells() {
    Array<int32_t> found(16);
    for (int32_t i = mBendObjects.mCount - 1; i >= 0; --i) {
        BendObject* object = mBendObjects[i];
        if (object->mFillBatch.mMaterial.mLighting) AssignCellLights(object->mFillBatch, mLightGrid, mLights, found);
    }
}

void Scene::AssignLightsToToyCells() {
    Array<int32_t> found(16);
    for (int32_t i = mToys.mToys.mCount - 1; i >= 0; --i) {
        Toy* toy = mToys.mToys[i];
        DrawBatch& sprite = toy->mBatches[kToyBatchSprite];
        // Only sprites that were built this frame have cells.
        if (toy->mVisible && sprite.mCells.mCount > 0) AssignCellLights(sprite, mLightGrid, mLights, found);
    }
}

void Scene::AddTerrainParticles() {
    for (BendObject* object : mBendObjects) AddTextureParticles(object->mCurrentTexture);
}

void Scene::RefreshTerrainObjects() {
    for (BendObject* object : mBendObjects) object->ReloadPicture();
    RebuildTerrainCollision();
    AssignObjectsToLayers();
    RebuildLightGrid();
    AssignLightsToTerrainCells();
    AddTerrainParticles();
    mCollisionGrid.BuildEdgeMesh();
    mCollisionGrid.BuildCellMesh();
}

}  // namespace ZRK
