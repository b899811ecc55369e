// A terrain or scenery object made from a picture of the texture library: the
// picture is cut into a grid of cells, its opaque half-cells become a textured
// triangle mesh (the fill), and the whole mesh is bent by a 12-handle Bezier
// grid. The picture's traced outline, carried through the same bending, is
// what the collision grid files as terrain edges. Each object sits on a depth
// layer and draws its fill with its own material.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/color.h"
#include "foundation/live_anchor.h"
#include "foundation/random_generator.h"
#include "foundation/vector.h"
#include "render/draw_batch.h"
#include "scene/bend_grid.h"
#include "scene/picture_shape.h"

namespace ZRK {

class ByteStream;
class PictureMask;
class Texture;

// The closed outline a terrain object hands to the collision grid.
struct TerrainOutline {
    const VectorF* mPoints;   // mCount points
    int32_t mCount;           // 0: nothing to file
    float mSlippery;
    uint8_t mReverseWinding;  // the outline runs the other way round
    int32_t mLayer;
};

class BendObject {
public:
    std::string mOrigTextureFn;        // the picture's full texture name; saved
    Texture* mTexture = nullptr;       // not owned; drawn by the fill
    BendGrid mStoredGrid;              // as created, loaded or last committed; a restart goes back to it
    VectorI mCellCounts = VectorI(1, 1);                     // cell columns and rows ("fragments")
    Array<VectorI> mCellCoords = Array<VectorI>(1);          // per fill vertex: its grid corner
    Array<VectorF> mPicturePoints = Array<VectorF>(1);       // per fill vertex: its place in picture pixels
    Array<BatchTriangle> mTriangles = Array<BatchTriangle>(1);  // the fill triangles
    Array<int32_t> mHalfTriangle = Array<int32_t>(1);        // per mask half: its fill triangle, -1 when empty
    bool mCollisions = true;           // the outline is filed as terrain
    bool mPassDynamics = false;        // saved; no cast consults it
    bool mPassParticles = false;       // saved; no cast consults it
    int32_t mLayer = 0;                // depth layer number
    float mSlippery = 0.0f;            // handed to the collision grid with every terrain edge
    BendGrid mGrid;                    // the working grid: edited, drawn, saved, blended by the pose cycle
    Texture* mCurrentTexture = nullptr;  // the texture whose shapes and particle system are used; equals mTexture
    DrawBatch mFillBatch;              // the textured fill; its material is the object's material
    PoseCycle mPoseCycle;              // optional blending between stored grids
    PictureShape mShape;               // the outline settings, and the outline carried through the bending
    DrawBatch mBorderBatch;            // editing overlays
    DrawBatch mBoundBoxBatch;
    DrawBatch mTrianglesBatch;
    DrawBatch mBeziersBatch;
    DrawBatch mBezierVectorsBatch;
    int32_t mPickedHandle = -1;        // the bend-grid handle the editor picked, -1 none
    LiveAnchor mLiveAnchor;            // references held elsewhere (Lua) notice the object's end
    RandomGenerator mRandom;           // seed 1
    int32_t mCollisionSlot = -1;       // the object's number in the collision grid's terrain lists
    bool mSelected = false;
    uint32_t mOverlayDelay = 200;      // ticks since the material last changed, up to mOverlayDelayTicks
    uint32_t mOverlayDelayTicks = 200; // while the delay is below it the editing overlays are not drawn

    BendObject();
    BendObject(const BendObject&) = delete;
    BendObject& operator=(const BendObject&) = delete;

    // --- Pictures and geometry ------------------------------------------

    // Gives the object the picture of that full texture name: cell counts from
    // the picture size, the fill from its mask, both grids on the picture's
    // rectangle (0, 0)-(width, height), the fill batch and the overlays. False,
    // the object unchanged, for a name outside the texture tree or a picture
    // that cannot be loaded.
    bool LoadPicture(const std::string& name);
    // Rebuilds the object from mOrigTextureFn after a scene load, keeping the
    // loaded working grid (which becomes the stored grid) but giving both grids
    // the picture's default cell counts. False when the picture cannot be loaded.
    bool ReloadPicture();
    // Makes this object a copy of the other's picture, fill, layer and working
    // grid moved by the offset; the collision settings and the material stay
    // this object's own. False when the other has no picture.
    bool CopyFrom(const BendObject& other, const VectorF& offset);
    // Switches to the next (forward) or previous picture of the texture
    // library's list, wrapping, keeping the grid's centre. The old picture's
    // index in the list, or -1 (nothing changed) when the name is not listed.
    int32_t StepPicture(bool forward);
    // Rebuilds the fill with these cell counts and commits the working grid as
    // the stored grid; nothing for counts below 1 or beyond the fill's 16-bit
    // vertex indices.
    void SetFragments(int32_t columns, int32_t rows);
    // SetFragments with the picture's default cell counts; nothing without a picture.
    void SetDefaultFragments();
    // (width / 32, height / 32) with integer division, each at least 1.
    static VectorI CellCountsFromTexture(const VectorI& pictureSize);
    // The fill's vertices and triangles from a picture mask: one triangle per
    // solid half-cell, one vertex per grid corner that a solid half uses.
    void BuildFillMesh(const PictureMask& mask);

    // Moves the working grid; the fill and the overlays follow.
    void TranslateGrid(const VectorF& delta);
    // Scales the working grid about its centre; nothing unless both factors are > 0.
    void ScaleGrid(const VectorF& factor);
    // Turns the working grid about its centre by the angle in radians.
    void RotateGrid(float angle);
    // Moves a handle of the working grid (BendGrid::MoveHandle) by the delta;
    // the fill and the overlays follow. False (nothing moved) for a bad
    // handle, a zero delta or one that is not finite.
    bool MoveGridHandle(int32_t handle, const VectorF& delta);
    // The fill and overlays from the pose cycle's blend; nothing without poses.
    void RebuildMeshes();
    // One tick: the overlay delay counts up, and with poses the pose cycle
    // advances and bends the working grid, the fill and the overlays.
    void Step();
    // For a restart: the working grid back to the stored grid and the current
    // picture back to the object's own; the fill and overlays follow when the
    // grid changed. True when it changed (the terrain must be filed again).
    bool ResetForRestart();

    // --- Material -----------------------------------------------------------

    // Stores the fill colour, writes it into every vertex colour of the fill
    // and restarts the overlay delay.
    void SetFillColor(const ColorRGBA& color);
    ColorRGBA GetFillColor() const { return mFillBatch.mMaterial.mColor; }
    ColorRGBA GetFogColor() const { return mFillBatch.mMaterial.mFogColor; }
    // The blend-mode index (0..18); a value outside the table is refused.
    bool SetBlender(int32_t blender);
    // The texture-environment index (0 modulate, 1 add); other values are refused.
    bool SetTexColorOp(int32_t operation);

    // The layer number.
    const int32_t& GetLayer() const { return mLayer; }
    // A copy of the picture's full texture name.
    std::string GetOrigTextureFn() const { return mOrigTextureFn; }
    // The outline filed as terrain edges; empty when the object does not
    // collide or has no outline yet.
    TerrainOutline GetCollisionOutline() const;
    // A texture coordinate 1 to 6 picture pixels off outline edge `edge` (from
    // point edge to the next) of the picture's cached outline, drawn with the
    // object's generator, for the debris of a particle hit; (0, 0) without a
    // cached outline or for an edge outside it.
    VectorF RandomPointOnOutlineEdge(int32_t edge);

    // --- Editing overlays ---------------------------------------------------

    // The outline, the bounding box, the cells, the edges and the handle
    // vectors, rebuilt in that order, and the border last.
    void RebuildOverlays();
    // The bent outline of the picture into mShape; false (mShape keeps its
    // outline) without a picture, without a cached outline or when a point
    // falls outside the fill.
    bool BuildOutlineShape();
    // The bent outline as a closed yellow line strip; empty without an outline.
    void BuildBorderBatch();
    // The fill's bounding rectangle as a closed line strip.
    void BuildBoundBoxBatch();
    // Every cell rectangle of the fill's triangle grid as four lines.
    void BuildGridCellsBatch();
    // The four edges of the working grid, 20 samples each and the first point
    // again: 81 points.
    void BuildBeziersBatch();
    // Every edge's start and end vector as a line with two barbs at its tip: 48 points.
    void BuildBezierVectorsBatch();

    // --- Scene file ---------------------------------------------------------

    // The record of version 3: name, layer, working grid, collision flags,
    // slipperiness and material.
    void Write(ByteStream& stream) const;
    // Reads a record of any version; every field that cannot be read keeps its
    // value. A name outside the texture tree and table indices outside their
    // tables are not taken. The object has no picture until ReloadPicture.
    void Read(ByteStream& stream);

private:
    // The picture's texture, cell counts and fill from its mask: the first
    // steps shared by the picture operations. False when it cannot be loaded.
    bool TakePicture(const std::string& name);
    // The fill batch from the stored grid, in the fill colour, then the overlays.
    void BuildFillBatch();
    // The fill moved through the working grid, then the overlays.
    void MapFillThroughGrid();
    // The picture size in pixels (the texture's kept part), (0, 0) without one.
    VectorI GetPictureSize() const;
    void WriteMaterial(ByteStream& stream) const;
    void ReadMaterial(ByteStream& stream);
};

}  // namespace ZRK
