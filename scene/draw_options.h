// The switches of the debug drawing, and the visible rectangle refreshed every
// frame from the physics layer's view.
#pragma once

#include <cstdint>

#include "foundation/rect.h"

namespace ZRK {

class DrawOptions {
public:
    bool mGrid = false;
    bool mTerrain = false;
    bool mAllTerrainObjsVectorBorder = false;
    bool mAllTerrainObjsBoundBox = false;
    bool mAllTerrainObjsTriangles = false;
    bool mAllTerrainObjsBeziers = false;
    bool mAllTerrainObjsBezierVectors = false;
    bool mSelTerrainObjsVectorBorder = true;
    bool mSelTerrainObjsBoundBox = false;
    bool mSelTerrainObjsTriangles = false;
    bool mSelTerrainObjsBeziers = false;
    bool mSelTerrainObjsBezierVectors = false;
    bool mToyPoints = false;
    bool mToyContacts = false;
    bool mToyDiagonals = false;
    bool mToyImpulses = false;
    bool mToySprings = false;
    bool mToyMoveVectors = false;
    bool mToyMeshSprings = false;
    bool mToyMeshVelocities = false;
    bool mToyPiles = false;
    bool mJoints = false;
    bool mJointConstraints = false;
    bool mRobotBuilderJoints = false;
    bool mRobotBuilderObjects = false;
    bool mRobotBuilderTriangles = false;
    bool mRobotBuilderGrid = false;
    bool mDoRenderScene = true;
    bool mTestVisible = true;
    RectF mVisibleRect;  // the visible world rectangle, refreshed every frame
};

static_assert(sizeof(bool) == 1, "draw option switches are single bytes");

}  // namespace ZRK
