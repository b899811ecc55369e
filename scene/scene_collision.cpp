/*
 * Rebuilds the grid's terrain from the bend objects, with covered edges marked last because that
 * needs every outline filed.
 */
#include "scene/scene.h"

namespace ZRK {

void Scene::RebuildTerrainCollision() {
    mCollisionGrid.ResetTerrain();
    for (BendObject* object : mBendObjects) {
        // Old slots end with the reset; -1 stays for the objects skipped below.
        object->mCollisionSlot = -1;
        // Only the physics plane collides: layers of other depths are scenery.
        const Layer* layer = mLayers.GetLayer(object->mLayer);
        if (!layer || layer->mDepthFactor != 1.0f) continue;
        const TerrainOutline outline = object->GetCollisionOutline();
        // Two points or fewer enclose no area.
        if (!outline.mPoints || outline.mCount <= 2) continue;
        object->mCollisionSlot = mCollisionGrid.AddTerrainObject(object, outline.mPoints, outline.mCount,
                                                                 outline.mSlippery, outline.mReverseWinding != 0);
    }
    mCollisionGrid.MarkCoveredTerrainEdges();
}

}  // namespace ZRK
