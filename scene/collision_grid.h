// The scene's grid of 8 x 8-unit cells holding terrain and toy edges for the
// contact casts, particle paths and explosions. Every edge is filed in each
// cell of the block spanned by its two end points' cells (clamped to the grid;
// a block of more than 4096 cells only in the cells near the edge itself). Terrain and toys
// have separate cell lists. Casts mark the links they test with a stamp, so
// that an edge filed in several cells is tested once per cast; the threads of
// a parallel loop each have stamps of their own, so casts may run on them side
// by side, but never while edges are filed.
#pragma once

#include <cstdint>

#include "foundation/array.h"
#include "foundation/rect.h"
#include "foundation/vector.h"
#include "render/draw_batch.h"
#include "scene/contact.h"
#include "scene/grid_cell_lists.h"
#include "scene/mesh_geometry.h"

namespace ZRK {

class BendObject;
class Explosion;
class Robot;
class Toy;

// One terrain edge.
struct GridSegment {
    VectorF mStart;
    VectorF mEnd;
    SegmentBox mBox;          // the extent the segment tests compare, beside what else a cast reads
    uint8_t mCovered;         // 1: the edge lies inside another terrain object
    RectF mBounds;
    VectorF mNormal;          // (d.y, -d.x): points out of the object
    float mNormalAngle;
    VectorF mTangentFromAngle;  // unit vector of mNormalAngle + pi/2
    VectorF mDirection;       // d, the unit edge direction
    float mSlippery;          // the owner's slipperiness
    BendObject* mObject;      // owner
    int32_t mEdgeIndex;       // index of the edge's first point in the owner's outline
};

class CollisionGrid {
public:
    int32_t mOriginX = 0;
    int32_t mOriginY = 0;
    int32_t mEndX = 0;
    int32_t mEndY = 0;
    int32_t mCellSize = 8;
    int32_t mCellShift = 3;
    int32_t mCellsX = 0;
    int32_t mCellsY = 0;
    int32_t mCellCount = 0;  // 0 until Setup succeeded: nothing is filed or found
    int32_t mXBits = 0;      // cell index = cx + (cy << mXBits)
    DrawBatch mEdgeMesh;
    DrawBatch mCellMesh;
    GridCellLists mTerrainLists;
    Array<GridSegment> mTerrainSegments;  // indexed by terrain link number
    GridCellLists mToyLists;
    Array<ToyEdge> mToyEdges;             // indexed by toy link number

    // Sizes the grid over the bounds (grown to powers of two of cells per axis
    // and centred on them) and initialises both stores. False for bounds that
    // are not finite or too large, leaving an empty grid.
    bool Setup(const RectF& bounds);

    // The cell index of a world point, or -1 outside the grid.
    int32_t CellIndexOf(VectorF point) const;

    // Terrain side.
    // Frees every terrain object, link and entry and regrows the pools.
    void ResetTerrain();
    // Reserves one link per outline edge of the object and fills its segments
    // from the closed outline of `count` points (edge k from point k to k + 1,
    // the last back to the first; with `reversed` from the last point
    // backwards); the slipperiness is held inside [0, 1]. False when the
    // object has links already, the outline has 2 points or fewer, or the
    // pools cannot grow.
    bool AddTerrainEdges(int32_t object, const VectorF* points, int32_t count, float slippery, bool reversed);
    // Files each edge of the terrain object into its cells.
    bool FileTerrainEdges(int32_t object);
    // Adds a terrain object, creates and files its edges; its object number, or
    // -1 (nothing kept) when it cannot be filed.
    int32_t AddTerrainObject(BendObject* owner, const VectorF* points, int32_t count, float slippery,
                             bool reversed);
    // Sets every terrain segment's covered byte: edges inside another terrain
    // object are covered.
    void MarkCoveredTerrainEdges();

    // Toy side.
    // Reserves one link per world outline edge of the toy object (edge k from
    // point k to k + 1, the last to the first).
    bool AddToyEdges(int32_t object);
    // Files each edge of the toy object at the toy's current world outline.
    bool FileToyEdges(int32_t object);
    // Adds the toy to the toy side, creates and files its edges and records its
    // handle in the toy; the handle, or -1 (the toy left out) on failure.
    int32_t AddToy(Toy* toy);
    // Unfiles an awake toy's edges and files them again at its new place.
    bool RefileToy(Toy* toy);
    // Takes the toy's edges out of the grid and forgets its handle.
    void RemoveToy(Toy* toy);

    // Casts p0-p1 against the edges of the block of cells of its end points.
    // Terrain (testTerrain): every edge not belonging to `excluded`; toys
    // (testToys): every edge of a toy that is not the caster, whose collision
    // mask accepts the caster and that does not belong to `key` (when given).
    // Each crossing fills a record (hit point, fraction, outline index,
    // entering, partner index -1, pair -1, the edge hit; with a caster also the
    // arms, restitution term, friction, inverse mass sum, edge normal and caster
    // edge). Returns the number of crossings, even beyond `room`; only `room`
    // records are written.
    int32_t CastSegment(Toy* caster, VectorF p0, VectorF p1, ContactRecord* out, int32_t room, int32_t outlineIndex,
                        bool testTerrain, bool testToys, const BendObject* excluded, const Robot* key);
    // Casts every edge i (point i to i + 1, the last to the first) of a closed
    // outline of `count` points into `out` (emptied first, grown as needed);
    // each edge's crossings sorted by rising fraction. False when the array
    // could not grow (the crossings that fitted are kept).
    bool CastPolyline(Array<ContactRecord>& out, const VectorF* points, int32_t count, bool testTerrain,
                      bool testToys, const BendObject* excluded, Toy* caster, const Robot* key);
    // The nearest entering crossing of p0-p1. Terrain is tested when
    // `terrainHit` is given (covered edges skipped), toys when `toyHit` is
    // given (filtered as in CastSegment). On a hit the point, fraction and the
    // edge hit are written (the other edge output null). `leftTerrain`, when
    // given, tells whether the segment crossed a terrain edge from inside.
    bool CastNearest(VectorF p0, VectorF p1, Toy* caster, const Robot* key, VectorF* hitPoint, float* fraction,
                     GridSegment** terrainHit, ToyEdge** toyHit, bool* leftTerrain = nullptr);
    // Whether p0-p1 crosses the toy's world outline in either direction; the
    // nearest crossing point (and its fraction along p0-p1).
    bool CastNearestFraction(VectorF p0, VectorF p1, const Toy* toy, VectorF& point, float* fraction = nullptr) const;
    // Whether the segment crosses any uncovered terrain edge of its block of cells.
    bool TerrainBlocks(VectorF p0, VectorF p1) const;

    // Pushes the outline points of the toys within the explosion's reach.
    void ApplyExplosion(const Explosion& explosion);

    // Debug meshes: the uncovered terrain edges with their normals, and the cell boundaries.
    void BuildEdgeMesh();
    void BuildCellMesh();

private:
    // A block of cells, clamped to the grid; empty when lo > hi.
    struct CellBlock {
        int32_t mX0, mY0, mX1, mY1;
        bool mSingleCell;  // both end points lie in one cell
    };
    struct CastCounts;
    // A point's cell, not yet held to the grid.
    struct CellPoint {
        int64_t mX, mY;
    };
    // False for a coordinate that is not a number, or without a grid.
    bool CellPointOf(VectorF point, CellPoint& cell) const;
    // The block spanned by two points' cells, clamped; false when none of it lies in the grid.
    bool BlockOfCells(const CellPoint& a, const CellPoint& b, CellBlock& block) const;
    bool BlockOf(VectorF p0, VectorF p1, CellBlock& block) const;
    // Whether a block is searched whole (else per column near the segment).
    static bool IsWholeBlock(const CellBlock& block) {
        return int64_t(block.mX1 - block.mX0 + 1) * (block.mY1 - block.mY0 + 1) <= kWholeBlockCells;
    }
    // CastSegment within the block of the segment's cells, counting its segment tests.
    int32_t CastSegmentIn(const CellBlock& block, Toy* caster, VectorF p0, VectorF p1, ContactRecord* out,
                          int32_t room, int32_t outlineIndex, bool testTerrain, bool testToys,
                          const BendObject* excluded, const Robot* key, CastCounts& counts);
    // Blocks of up to this many cells are filed and searched whole; in a
    // larger one (only a broken edge or a path of thousands of units spans
    // it) an edge or a cast meets, per column, only the rows near its segment.
    static const int32_t kWholeBlockCells = 4096;
    // The rows y0..y1 of column x of the block that the segment p0-p1 passes
    // near (all rows of a block of at most kWholeBlockCells); false for none.
    bool RowsNearSegment(const CellBlock& block, VectorF p0, VectorF p1, int32_t x, int32_t& y0,
                         int32_t& y1) const;
    bool FileLink(GridCellLists& lists, int32_t link, VectorF p0, VectorF p1, void* owner);
    // FileLink within the block of the edge's cells.
    bool FileLinkIn(GridCellLists& lists, int32_t link, const CellBlock& block, VectorF p0, VectorF p1, void* owner);
    bool ToyEdgePoints(const ToyEdge& edge, VectorF& start, VectorF& end) const;
    bool AcceptsToy(const Toy* hit, const Toy* caster, const Robot* key) const;

    // Scratch of the terrain coverage pass.
    Array<VectorF> mScratchOutline;
    Array<ContactRecord> mScratchCrossings;
    Array<CoverageRecord> mScratchCoverage;
};

// Pairs the crossings of one closed outline (entry with exit of the same body)
// and fills the outline's coverage records: which body covers each point and
// whether the span from each point to the next lies inside another body.
void OutlineCoverageSweep(Array<ContactRecord>& crossings, Array<CoverageRecord>& coverage);

// The push an explosion gives a point: away from the centre (along +x from the
// centre itself), scaled by 1 - (1 / distance) / radius and the strength.
// False outside the radius and for a push that is not finite; a strength of
// 0 gives a zero push.
bool ExplosionPushAt(const Explosion& explosion, VectorF point, VectorF& push);

}  // namespace ZRK
