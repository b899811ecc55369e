// The draw batch builders: bitmap-font text, editor window frames, textured
// rectangles, cell grids, terrain meshes and the toy sprites and mesh edges.
#include "render/batch_builders.h"

#include "render/draw_batch.h"
#include "render/texture.h"
#include "render/texture_library.h"
#include "scene/toy_mesh.h"

namespace ZRK {

const char* const kFontTextureName = "Fonts\\FontWhite.png";

namespace {

// Vertex indices are 16 bits wide.
constexpr int32_t kMaxBatchVertices = 65536;
constexpr int32_t kTextGrowBy = 1024;
constexpr float kQuadCellSize = 128.0f;
constexpr float kTexturedMeshCellSize = 100.0f;
const ColorRGBA kWhite(255, 255, 255, 255);

// One quad of the window frame: its corners and the picture pixels whose
// texture coordinates go to them.
struct FrameQuad {
    float mX0, mY0, mX1, mY1;
    float mPx0, mPy0, mPx1, mPy1;
};

// Reserves room for at least `room` items without shrinking.
template <typename T>
void Reserve(Array<T>& array, int32_t room) {
    if (array.mCapacity < room) array.Resize(room, array.mCount);
}

// Turns by the angle (x' = x cos a + y sin a, y' = y cos a - x sin a) and moves by p.
VectorF Place(const VectorF& point, const VectorF& sinCos, const VectorF& position) {
    // sinCos holds the sine in mX and the cosine in mY. At 90 degrees (10, 0) turns to (0, -10),
    // and a position of (100, 50) moves it to (100, 40).
    VectorF placed = point;
    VectorFArray::Rotate(&placed, 1, sinCos);
    return placed + position;
}

}  // namespace

// Cells count from code 32, so '!' (33) is cell 1 and 'A' (65) is cell 33, split into row and
// column. Space is refused although it would be cell 0, because text steps over it without a quad.
// On refusal column and row stay as they were.
bool GetGlyphCell(uint8_t code, int32_t& column, int32_t& row) {
    if (code < 33 || code > 128) return false;
    const int32_t glyph = code - 32;
    column = glyph % kFontColumns;
    row = glyph / kFontColumns;
    return true;
}

// Begins a shape: the old geometry goes, including the cells, which were built for the old
// triangles. The room arguments only reserve memory; items still come through Add, and FinishShape
// or the builder's own last steps set bounds and dirty flags.
void DrawBatch::StartShape(Texture* texture, int32_t kind, int32_t vertexRoom, int32_t triangleRoom) {
    mVertices.Empty();
    mColors.Empty();
    mTexCoords.Empty();
    mTriangles.Empty();
    Reserve(mVertices, vertexRoom);
    Reserve(mColors, vertexRoom);
    Reserve(mTexCoords, vertexRoom);
    Reserve(mTriangles, triangleRoom);
    mCells.Free();
    mBounds = RectF(0.0f, 0.0f, 0.0f, 0.0f);
    mTexture = texture;
    mKind = kind;
    mMaterial.SetDefaults();
    mMaterial.mLighting = 0;
}

void DrawBatch::FinishShape(float cellSize) {
    UpdateBounds();
    BuildTriangleGrid(mTriangles, cellSize);
    mVerticesDirty = 1;
    mTrianglesDirty = 1;
}

// For vertices changed in place while the triangles stay the same: the grid keeps its cells and
// only their bounds are renewed, and the triangles are not marked dirty.
void DrawBatch::VerticesMoved() {
    mVerticesDirty = 1;
    UpdateBounds();
    TriangleGrid::UpdateBounds(mCells, mVertices, mTriangles);
}

bool DrawBatch::AppendQuad(const VectorF& p0, const VectorF& p1, const VectorF uv[4], const ColorRGBA& color) {
    const int32_t n = mVertices.mCount;
    // The highest index has to fit in 16 bits. With n = 65532 the quad still fits, ending at index
    // 65535; beyond that nothing is added.
    if (n + 4 > kMaxBatchVertices) return false;
    // Corners go round the rectangle from p0, and uv must follow the same order. For n = 8 the
    // triangles are 8, 9, 10 and 10, 11, 8, sharing the diagonal.
    const VectorF corners[4] = {p0, VectorF(p1.mX, p0.mY), p1, VectorF(p0.mX, p1.mY)};
    for (int32_t i = 0; i < 4; ++i) {
        mVertices.Add(corners[i]);
        mTexCoords.Add(uv[i]);
        mColors.Add(color);
    }
    const uint16_t a = static_cast<uint16_t>(n);
    mTriangles.Add({a, static_cast<uint16_t>(n + 1), static_cast<uint16_t>(n + 2)});
    mTriangles.Add({static_cast<uint16_t>(n + 2), static_cast<uint16_t>(n + 3), a});
    return true;
}

bool DrawBatch::AppendTextQuads(const std::string& text, float size, const ColorRGBA& color, float x, float y) {
    if (!mTexture || (!mTexture->mLoaded && !mTexture->mDynamic)) return false;
    const float uStep = mTexture->mUVSize.mX / static_cast<float>(kFontColumns);
    const float vStep = mTexture->mUVSize.mY / kFontRows;
    VectorF pen(x, y);
    bool complete = true;
    for (const char c : text) {
        const uint8_t code = static_cast<uint8_t>(c);
        if (code == ' ') {
            pen.mX = pen.mX + size;
            continue;
        }
        int32_t column = 0;
        int32_t row = 0;
        // A code without a glyph draws nothing and, unlike a space, does not move the pen.
        if (!GetGlyphCell(code, column, row)) continue;
        const float u = static_cast<float>(column) * uStep;
        const float v = static_cast<float>(row) * vStep;
        const VectorF uv[4] = {VectorF(u, v), VectorF(u + uStep, v), VectorF(u + uStep, v + vStep),
                               VectorF(u, v + vStep)};
        // A full batch stops at 16384 glyphs in total; the quads already added stay and are
        // finished below, while the result is false.
        if (!AppendQuad(pen, pen + VectorF(size, size), uv, color)) {
            complete = false;
            break;
        }
        pen.mX = pen.mX + size;
    }
    mVerticesDirty = 1;
    mTrianglesDirty = 1;
    UpdateBounds();
    // One cell takes in every triangle of the batch, also those from earlier appended texts, so
    // mTriangles.mCount is the total and not this text's share.
    TriangleGrid::BuildSingleCell(mCells, mBounds, mTriangles.mCount);
    return complete;
}

bool DrawBatch::BuildText(const std::string& text, float size, const ColorRGBA& color, float x, float y) {
    Texture* font = gTextureLibrary ? gTextureLibrary->GetLoadedTexture(kFontTextureName) : nullptr;
    if (!font) {
        // Whatever the batch showed before must not be drawn with another text's glyphs.
        Reset(nullptr);
        return false;
    }
    mTexture = font;
    mMaterial.mBlendIndex = 0;
    mMaterial.mTexEnvIndex = 0;
    mMaterial.mLighting = 0;
    mKind = kPrimitiveTriangles;
    mVertices.Empty();
    mColors.Empty();
    mTexCoords.Empty();
    mTriangles.Empty();
    mVertices.mGrowBy = kTextGrowBy;
    mColors.mGrowBy = kTextGrowBy;
    mTexCoords.mGrowBy = kTextGrowBy;
    mTriangles.mGrowBy = kTextGrowBy;
    mBounds = RectF(0.0f, 0.0f, 0.0f, 0.0f);
    mCells.Free();
    return AppendTextQuads(text, size, color, x, y);
}

bool DrawBatch::BuildTextAligned(const std::string& text, float size, const ColorRGBA& color, bool centreX,
                                 bool centreY, float x, float y) {
    // The width is size times the number of characters: four characters of size 10 centred on x =
    // 100 start at 80.
    if (centreX) x = x - size * static_cast<float>(text.size()) / 2.0f;
    if (centreY) y = y - size / 2.0f;
    return AppendTextQuads(text, size, color, x, y);
}

// The origin is the top left corner of the content, so the frame lies at negative coordinates and
// beyond width and height, and the content area itself gets no frame slice.
bool DrawBatch::BuildNineSlice(Texture* frame, float side, float top, bool maximiseButton, bool closeButton,
                               float width, float height) {
    if (!frame) return false;
    StartShape(frame, kPrimitiveTriangles, 36, 18);
    const float s = side;
    const float t = top;
    const float w = width;
    const float h = height;
    // The rows' places matter: the loop below leaves out entries 8 and 9 by index. With width 300
    // and top 20 the maximise button spans x 273 to 286 and y -18 to -5, the close button x 289 to
    // 302.
    const FrameQuad quads[] = {
        {-s, -t, 0, 0, 1, 1, 4, 17},               // top-left
        {0, -t, w, 0, 6, 1, 14, 17},               // top
        {w, -t, w + s, 0, 15, 1, 18, 17},          // top-right
        {-s, 0, 0, h, 21, 1, 24, 17},              // left
        {w, 0, w + s, h, 25, 1, 28, 17},           // right
        {-s, h, 0, h + s, 31, 1, 34, 4},           // bottom-left
        {0, h, w, h + s, 41, 1, 49, 4},            // bottom
        {w, h, w + s, h + s, 35, 1, 39, 4},        // bottom-right
        {w - 27, 2 - t, w - 14, 15 - t, 70, 2, 84, 16},  // maximise button
        {w - 11, 2 - t, w + 2, 15 - t, 54, 2, 68, 16},   // close button
    };
    for (int32_t i = 0; i < 10; ++i) {
        if (i == 8 && !maximiseButton) continue;
        if (i == 9 && !closeButton) continue;
        const FrameQuad& q = quads[i];
        const VectorF uv[4] = {frame->PointToUV(q.mPx0, q.mPy0), frame->PointToUV(q.mPx1, q.mPy0),
                               frame->PointToUV(q.mPx1, q.mPy1), frame->PointToUV(q.mPx0, q.mPy1)};
        AppendQuad(VectorF(q.mX0, q.mY0), VectorF(q.mX1, q.mY1), uv, kWhite);
    }
    FinishShape(kQuadCellSize);
    return true;
}

bool DrawBatch::BuildRectQuad(Texture* texture, const ColorRGBA& color, float x1, float y1, float x2, float y2) {
    if (!texture) return false;
    StartShape(texture, kPrimitiveTriangles, 4, 2);
    AppendQuad(VectorF(x1, y1), VectorF(x2, y2), texture->mCorners, color);
    FinishShape(kQuadCellSize);
    return true;
}

bool DrawBatch::BuildTexturedQuad(Texture* texture, const ColorRGBA& color, float border,
                                  const ColorRGBA& borderColor, float x1, float y1, float x2, float y2) {
    if (!texture) return false;
    StartShape(texture, kPrimitiveTriangles, 4, 2);
    // Added first so that the main quad, later in the triangle list, covers it and leaves a rim. A
    // border of 2 round 10 to 50 spans 8 to 52. Zero or less adds no border.
    if (border > 0.0f)
        AppendQuad(VectorF(x1 - border, y1 - border), VectorF(x2 + border, y2 + border), texture->mCorners,
                   borderColor);
    AppendQuad(VectorF(x1, y1), VectorF(x2, y2), texture->mCorners, color);
    FinishShape(kQuadCellSize);
    return true;
}

bool DrawBatch::BuildCellGrid(int32_t width, int32_t height, int32_t textureWidth, int32_t textureHeight) {
    if (width <= 0 || height <= 0 || textureWidth <= 0 || textureHeight <= 0) return false;
    // One cell per full 64 units, at least one. A width of 200 gives 3 columns of about 66.7 each,
    // so the cells stretch to fill the width.
    const int32_t columns = width / 64 > 1 ? width / 64 : 1;
    const int32_t rows = height / 64 > 1 ? height / 64 : 1;
    // Multiplied in 64 bits so that a huge size cannot overflow before the limit test, which comes
    // before StartShape and so leaves the old shape intact on refusal.
    const int64_t vertexCount = static_cast<int64_t>(columns + 1) * (rows + 1);
    if (vertexCount > kMaxBatchVertices) return false;
    const int32_t count = static_cast<int32_t>(vertexCount);
    StartShape(mTexture, kPrimitiveTriangles, count, 2 * columns * rows);

    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float tw = static_cast<float>(textureWidth);
    const float th = static_cast<float>(textureHeight);
    for (int32_t j = 0; j <= rows; ++j) {
        const float fy = static_cast<float>(j) / static_cast<float>(rows);
        for (int32_t k = 0; k <= columns; ++k) {
            const float fx = static_cast<float>(k) / static_cast<float>(columns);
            mVertices.Add(VectorF(w * static_cast<float>(k) / static_cast<float>(columns),
                                  h * static_cast<float>(j) / static_cast<float>(rows)));
            // Texture coordinates count in texture widths and heights: 200 units over a 256 wide
            // texture end at 0.78125, and a grid wider than the texture goes past 1.
            mTexCoords.Add(VectorF(fx * w / tw, fy * h / th));
            mColors.Add(kWhite);
        }
    }
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < columns; ++j) {
            // a and b are the upper and lower left corners of the cell; a row holds columns + 1
            // vertices. With 3 columns, row 1 and column 2 give a = 6 and b = 10, hence triangles
            // 6, 11, 10 and 6, 7, 11.
            const uint16_t a = static_cast<uint16_t>(j + i * (columns + 1));
            const uint16_t b = static_cast<uint16_t>(j + (i + 1) * (columns + 1));
            mTriangles.Add({a, static_cast<uint16_t>(b + 1), b});
            mTriangles.Add({a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(b + 1)});
        }
    }
    FinishShape(kQuadCellSize);
    return true;
}

bool DrawBatch::BuildDynamicTextureGrid(int32_t width, int32_t height, Texture* texture) {
    if (!texture || !texture->mDynamic) return false;
    if (!BuildCellGrid(width, height, texture->mTextureSize.mX, texture->mTextureSize.mY)) return false;
    // BuildCellGrid keeps the batch's old texture, so the new one is set here, and only after
    // success.
    mTexture = texture;
    return true;
}

bool DrawBatch::SetTexcoordsFromCrop(const Texture* texture, const Array<VectorI>& points, int32_t width,
                                     int32_t height) {
    if (!texture || width <= 0 || height <= 0) return false;
    // The scale turns one crop pixel into UV units. With a UV width of 0.5 and a crop 100 wide, a
    // point at 50 lies 0.25 past the origin.
    const VectorF scale(texture->mUVSize.mX / static_cast<float>(width),
                        texture->mUVSize.mY / static_cast<float>(height));
    if (!mTexCoords.Resize(points.mCount, points.mCount)) return false;
    for (int32_t i = 0; i < points.mCount; ++i) {
        const VectorI& p = points.mItems[i];
        mTexCoords.mItems[i] = VectorF(texture->mUVOrigin.mX + scale.mX * static_cast<float>(p.mX),
                                       texture->mUVOrigin.mY + scale.mY * static_cast<float>(p.mY));
    }
    mVerticesDirty = 1;
    return true;
}

// The caller must have filled mVertices already, with corners in the same order, since corner i
// supplies the texture coordinate of vertex i.
bool DrawBatch::FinishTexturedMesh(Texture* texture, const Array<VectorI>& corners,
                                   const Array<BatchTriangle>& triangles, int32_t columns, int32_t rows) {
    UpdateBounds();
    mKind = kPrimitiveTriangles;
    BuildTriangleGrid(triangles, kTexturedMeshCellSize);
    mTexture = texture;
    if (!mColors.Resize(mVertices.mCount, mVertices.mCount)) return false;
    mColors.Fill(kWhite);
    if (!SetTexcoordsFromCrop(texture, corners, columns, rows)) return false;
    mVerticesDirty = 1;
    mTrianglesDirty = 1;
    return mVertices.mCount > 0;
}

bool DrawBatch::BuildToyMeshSprite(Texture* texture, const ToyMesh& mesh, const Array<VectorF>& texCoords,
                                   const VectorF& position, float angle) {
    const int32_t n = mesh.mVertices.mCount;
    if (!texture || n <= 0 || n > kMaxBatchVertices) return false;
    StartShape(texture, kPrimitiveTriangles, n, mesh.mTriangles.mCount);
    const VectorF sinCos(SinF(angle), CosF(angle));
    for (int32_t i = 0; i < n; ++i) {
        mVertices.Add(Place(mesh.mVertices.mItems[i], sinCos, position));
        mColors.Add(kWhite);
    }
    for (const IndexTriangle& t : mesh.mTriangles)
        mTriangles.Add({static_cast<uint16_t>(t.mIndex[0]), static_cast<uint16_t>(t.mIndex[1]),
                        static_cast<uint16_t>(t.mIndex[2])});
    mTexCoords.Assign(texCoords);
    // Unlike FinishShape, no triangle grid is built here, so the cells that StartShape freed stay
    // empty.
    UpdateBounds();
    mVerticesDirty = 1;
    mTrianglesDirty = 1;
    return true;
}

bool DrawBatch::BuildToyMeshEdges(const Array<VectorF>& worldOutline, const ToyMesh& mesh, const VectorF& position,
                                  float angle) {
    const int32_t edges = mesh.mEdges.mCount;
    if (edges <= 0) return false;
    StartShape(nullptr, kPrimitiveLines, 2 * edges, 0);
    const VectorF sinCos(SinF(angle), CosF(angle));
    const ColorRGBA core(255, 0, 0, 155);
    const ColorRGBA hull(0, 255, 0, 155);
    // An index on the outline takes the world outline point, any other the placed mesh vertex.
    auto pointOf = [&](int32_t index, VectorF& point) {
        // Given an outline of 10 points, index 4 reads outline point 4 unchanged, as it is already
        // in world space, while index 12 reads mesh vertex 12 and places it.
        if (index >= 0 && index < worldOutline.mCount) {
            point = worldOutline.mItems[index];
            return true;
        }
        if (index < 0 || index >= mesh.mVertices.mCount) return false;
        point = Place(mesh.mVertices.mItems[index], sinCos, position);
        return true;
    };
    for (int32_t i = edges - 1; i >= 0; --i) {
        const MeshEdge& edge = mesh.mEdges.mItems[i];
        VectorF a, b;
        // An edge with an invalid end is left out whole, because a single vertex would shift the
        // pairing of all lines after it.
        if (!pointOf(edge.mVertex0, a) || !pointOf(edge.mVertex1, b)) continue;
        // mCoreEdges may be shorter than mEdges; edges without an entry get the hull colour.
        const bool flagged = i < mesh.mCoreEdges.mCount && mesh.mCoreEdges.mItems[i] != 0;
        mVertices.Add(a);
        mVertices.Add(b);
        mColors.Add(flagged ? core : hull);
        mColors.Add(flagged ? core : hull);
    }
    mTexCoords.Free();
    mTriangles.Free();
    UpdateBounds();
    mVerticesDirty = 1;
    mTrianglesDirty = 1;
    return true;
}

}  // namespace ZRK
