// A drawable unit: primitive kind, vertex, colour, texture-coordinate and index
// arrays, texture, bounds, the draw state and the grid of cells over its
// triangles. Owners embed their batches and refill them when their shape
// changes; the renderer copies a batch into its record only when it is dirty.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/color.h"
#include "foundation/rect.h"
#include "foundation/vector.h"
#include "render/material.h"
#include "render/triangle_grid.h"

namespace ZRK {

class Texture;
class ToyMesh;
class VertexArrayRecord;

// Primitive kinds of a batch, in the order of the command list's primitive table.
enum PrimitiveKind {
    kPrimitivePoints = 0,
    kPrimitiveLines = 1,
    kPrimitiveLineStrip = 2,
    kPrimitiveTriangles = 3,
    kPrimitiveTriangleStrip = 4,
    kPrimitiveTriangleFan = 5,
    kPrimitiveKindCount = 6,
};

class DrawBatch {
public:
    int32_t mKind;                       // primitive kind 0..5
    Array<VectorF> mVertices;            // world (or screen) units
    uint8_t mVerticesDirty;              // vertices, colours or texture coordinates changed
    Array<ColorRGBA> mColors;            // one per vertex, or empty
    Array<VectorF> mTexCoords;           // one per vertex, or empty
    Array<BatchTriangle> mTriangles;     // the index list of triangle kinds
    uint8_t mTrianglesDirty;
    Texture* mTexture;                   // not owned; null for untextured batches
    Material mMaterial;
    RectF mBounds;                       // bounding rectangle of the vertices
    Array<TriangleGridCell> mCells;      // consecutive triangle ranges with their lights
    VertexArrayRecord* mRecord;          // the renderer's copy, owned by its pool

    DrawBatch();
    // Arrays own their memory and cannot be copied; neither can a batch.
    DrawBatch(const DrawBatch&) = delete;
    DrawBatch& operator=(const DrawBatch&) = delete;

    // Frees vertices, colours, texture coordinates, triangles and cells; marks both dirty.
    void FreeArrays();
    // Texture := the given one; blend and texture environment 0, unlit, triangles;
    // every array freed, both dirty bytes and the bounds cleared. Colour, fog and
    // alpha reference stay as they were.
    void Reset(Texture* texture);
    // Material := the defaults.
    void ResetDrawState();
    // An untextured, unlit batch of the points in one colour; false for no points.
    bool SetPointsOneColour(const ColorRGBA& color, int32_t kind, const VectorF* points, int32_t count);
    // As SetPointsOneColour with one colour per point (the material colour stays
    // white); false when there are fewer colours than points.
    bool SetPointsAndColours(int32_t kind, const VectorF* points, int32_t count, const ColorRGBA* colors,
                             int32_t colorCount);
    // Triangle list := triangles (which may be this batch's own list), ordered by
    // the cells of the given square size over the bounds; false when there is
    // nothing to grid.
    bool BuildTriangleGrid(const Array<BatchTriangle>& triangles, float cellSize);
    // Moves every vertex; the bounds and the cell rectangles follow.
    void Translate(const VectorF& offset);
    // Bounds := the bounding box of the vertices (all zero when there are none).
    void UpdateBounds();

    // Builders. Each fills the batch with a ready-made shape, complete for
    // Renderer::SubmitBatch: vertices, colours, texture coordinates, triangles,
    // bounds, cells, texture and material, both dirty bytes set. A builder
    // that returns false leaves the batch not to be drawn.

    // Replaces the batch with the text in the bitmap font ("Fonts\FontWhite.png"),
    // square glyphs of size x size units from the top-left corner (x, y).
    // False, with the batch emptied and without texture (so that it draws
    // nothing), when the font picture cannot be loaded.
    bool BuildText(const std::string& text, float size, const ColorRGBA& color, float x, float y);
    // Appends the text; centred in x it starts half its width (size x length / 2)
    // left of x, centred in y half a glyph above y.
    bool BuildTextAligned(const std::string& text, float size, const ColorRGBA& color, bool centreX, bool centreY,
                          float x, float y);
    // Appends one glyph quad per character that has a glyph, with the font
    // texture of the batch; a space only moves the pen, other codes without a
    // glyph are skipped. The cells become one cell holding every triangle.
    // False when the batch has no loaded texture, or when the 16-bit vertex
    // indices run out (the text is cut there).
    bool AppendTextQuads(const std::string& text, float size, const ColorRGBA& color, float x, float y);
    // The frame of an editor window around a width x height rectangle whose
    // top-left corner is the origin: sides and bottom `side` units wide, the
    // title bar `top` units high, optionally the maximise and close buttons.
    bool BuildNineSlice(Texture* frame, float side, float top, bool maximiseButton, bool closeButton, float width,
                        float height);
    // One rectangle (x1, y1)-(x2, y2) showing the whole texture, in one colour.
    bool BuildRectQuad(Texture* texture, const ColorRGBA& color, float x1, float y1, float x2, float y2);
    // As BuildRectQuad, behind it (for a border above 0) the rectangle grown
    // by the border on every side, in the border colour.
    bool BuildTexturedQuad(Texture* texture, const ColorRGBA& color, float border, const ColorRGBA& borderColor,
                           float x1, float y1, float x2, float y2);
    // A grid of cells of about 64 pixels over the width x height rectangle
    // from the origin, with texture coordinates that show the top-left
    // width x height pixels of a textureWidth x textureHeight texture. False
    // for a side that is not positive or a grid beyond the 16-bit indices.
    bool BuildCellGrid(int32_t width, int32_t height, int32_t textureWidth, int32_t textureHeight);
    // The cell grid showing a dynamic texture (an editor page); false for a
    // null or picture texture.
    bool BuildDynamicTextureGrid(int32_t width, int32_t height, Texture* texture);
    // A terrain object's textured mesh: one vertex per grid corner of `corners`,
    // placed by the bend grid, the triangles in cells of 100 units, texture
    // coordinates from the corners over the columns x rows of the grid. False
    // for a null texture, a count of 0 or counts that differ from the grid's.
    // The material is left as its owner set it. The grid type offers
    // mColumns, mRows and bool MapPoint(const VectorI& corner, VectorF& point).
    template <typename Grid>
    bool BuildTexturedMesh(Grid* grid, Texture* texture, const Array<VectorI>& corners,
                           const Array<BatchTriangle>& triangles, int32_t columns, int32_t rows);
    // Every vertex := the bend grid's position of its grid corner; the bounds
    // and cell rectangles follow. False for a null grid, a corner count other
    // than the vertex count, or a corner the grid cannot map (that vertex
    // stays where it was).
    template <typename Grid>
    bool MapThroughBendGrid(Grid* grid, const Array<VectorI>& corners);
    // One texture coordinate per point: the texture's coordinate origin plus
    // (coordinate size / (width, height)) x point. False for a null texture or
    // a side that is not positive.
    bool SetTexcoordsFromCrop(const Texture* texture, const Array<VectorI>& points, int32_t width, int32_t height);
    // A toy's textured sprite: the mesh's vertices turned by the angle and
    // moved to the position, its triangles and the given texture coordinates,
    // lit off, no cells (the caller grids them). False without a texture or
    // mesh vertices.
    bool BuildToyMeshSprite(Texture* texture, const ToyMesh& mesh, const Array<VectorF>& texCoords,
                            const VectorF& position, float angle);
    // A toy's inner mesh edges as lines, last edge first; an end on the
    // outline takes the world outline point, any other the placed mesh vertex.
    // Core edges are red, hull edges green, both at alpha 155. False, with the
    // batch untouched, when the mesh has no edges.
    bool BuildToyMeshEdges(const Array<VectorF>& worldOutline, const ToyMesh& mesh, const VectorF& position,
                           float angle);

private:
    // The rest of a point batch once its points (and colours) are in: kind,
    // default unlit material, no texture, coordinates, triangles or cells.
    void FinishPointBatch(int32_t kind);
    // Empties the four arrays (keeping their memory, with room for the given
    // counts) and the cells; kind, texture, default unlit material.
    void StartShape(Texture* texture, int32_t kind, int32_t vertexRoom, int32_t triangleRoom);
    // Bounds, the triangles in cells of the given size, both dirty bytes.
    void FinishShape(float cellSize);
    // Appends the rectangle p0-p1 (corners clockwise from the top left) with
    // the texture coordinates of its four corners in the same order, in one
    // colour, as the triangles (n, n+1, n+2) and (n+2, n+3, n). False when the
    // 16-bit indices run out.
    bool AppendQuad(const VectorF& p0, const VectorF& p1, const VectorF uv[4], const ColorRGBA& color);
    // The textured mesh once its vertices are placed.
    bool FinishTexturedMesh(Texture* texture, const Array<VectorI>& corners, const Array<BatchTriangle>& triangles,
                            int32_t columns, int32_t rows);
    // Vertices moved: dirty, bounds and cell rectangles follow.
    void VerticesMoved();
};

template <typename Grid>
bool DrawBatch::MapThroughBendGrid(Grid* grid, const Array<VectorI>& corners) {
    if (!grid || corners.mCount != mVertices.mCount) return false;
    bool all = true;
    for (int32_t i = 0; i < corners.mCount; ++i) {
        VectorF point;
        if (grid->MapPoint(corners.mItems[i], point))
            mVertices.mItems[i] = point;
        else
            all = false;
    }
    VerticesMoved();
    return all;
}

template <typename Grid>
bool DrawBatch::BuildTexturedMesh(Grid* grid, Texture* texture, const Array<VectorI>& corners,
                                  const Array<BatchTriangle>& triangles, int32_t columns, int32_t rows) {
    if (!grid || !texture || columns == 0 || rows == 0 || columns != grid->mColumns || rows != grid->mRows)
        return false;
    mCells.Free();
    if (!mVertices.Resize(corners.mCount, corners.mCount)) return false;
    for (VectorF& vertex : mVertices) vertex = VectorF(0.0f, 0.0f);
    MapThroughBendGrid(grid, corners);
    return FinishTexturedMesh(texture, corners, triangles, columns, rows);
}

}  // namespace ZRK
