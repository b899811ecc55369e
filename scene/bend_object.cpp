/*
 * Turns a picture into a triangle mesh over its solid cell halves and bends that mesh through a
 * grid. Two grids are kept: mGrid is the live one that edits and poses change and that Write
 * saves, while mStoredGrid is the shape ResetForRestart goes back to. A new picture or new cell
 * counts need BuildFillMesh and then BuildFillBatch; when only the edges of mGrid move,
 * MapFillThroughGrid is enough. Read fills in the picture name, the live grid and the settings but
 * builds no geometry; ReloadPicture makes the mesh from that name while keeping the bend.
 */
#include "scene/bend_object.h"

#include <cmath>

#include "foundation/byte_stream.h"
#include "render/image.h"
#include "render/material.h"
#include "render/texture.h"
#include "render/texture_library.h"

namespace ZRK {

namespace {

const uint8_t kBendObjectVersion = 3;
const uint8_t kMaterialVersion = 1;
const int32_t kPixelsPerCell = 32;

// Red goes in the lowest byte: the channels 1, 2, 3, 4 give 0x04030201. Each channel is made
// unsigned before its shift, since an alpha of 128 or more shifted by 24 would not fit a signed
// int.
uint32_t PackColor(const ColorRGBA& c) {
    return static_cast<uint32_t>(c.mRed) | (static_cast<uint32_t>(c.mGreen) << 8) |
           (static_cast<uint32_t>(c.mBlue) << 16) | (static_cast<uint32_t>(c.mAlpha) << 24);
}

ColorRGBA UnpackColor(uint32_t word) {
    return ColorRGBA(static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16),
                     static_cast<uint8_t>(word >> 24));
}

bool IsBlendIndex(int32_t index) { return index >= 0 && index < kBlendModeCount; }
bool IsTexEnvIndex(int32_t index) { return index >= 0 && index < kTexEnvModeCount; }

}  // namespace

BendObject::BendObject() = default;

// ---------------------------------------------------------------------------
// Pictures and geometry

VectorI BendObject::CellCountsFromTexture(const VectorI& pictureSize) {
    // Whole cells only, with at least one each way: a 100 x 20 picture gives 3 columns and 1 row.
    const int32_t columns = pictureSize.mX / kPixelsPerCell;
    const int32_t rows = pictureSize.mY / kPixelsPerCell;
    return VectorI(columns < 1 ? 1 : columns, rows < 1 ? 1 : rows);
}

VectorI BendObject::GetPictureSize() const { return mTexture ? mTexture->mCropSize : VectorI(0, 0); }

// Replaces the picture, cell counts and mesh but leaves both grids and the batch to the caller. A
// refused or unloadable name returns before any member has changed.
bool BendObject::TakePicture(const std::string& name) {
    // Names come from scene files and the editor: only pictures inside the tree.
    if (!IsPictureNameInsideTree(name)) return false;
    Texture* texture = gTextureLibrary ? gTextureLibrary->GetLoadedTexture(name) : nullptr;
    if (!texture) return false;
    mTexture = texture;
    mOrigTextureFn = texture->mFullName;
    mCurrentTexture = texture;
    mCellCounts = CellCountsFromTexture(texture->mCropSize);
    if (PictureMask* mask = PictureMaskCache::GetOrBuild(mCellCounts, texture->mPictureMasks, texture->mImage))
        BuildFillMesh(*mask);
    return true;
}

bool BendObject::LoadPicture(const std::string& name) {
    if (!TakePicture(name)) return false;
    const VectorI size = GetPictureSize();
    // A newly loaded picture starts unbent at the origin, one unit per picture pixel, so any
    // earlier bend or position is dropped.
    mStoredGrid.InitFromRect(RectF(0.0f, 0.0f, static_cast<float>(size.mX), static_cast<float>(size.mY)));
    // The counts go in before the copy, so both grids have them when the batch is built.
    mStoredGrid.SetCellCounts(mCellCounts);
    mGrid.CopyFrom(mStoredGrid);
    BuildFillBatch();
    return true;
}

bool BendObject::ReloadPicture() {
    if (!TakePicture(mOrigTextureFn)) return false;
    // Unlike LoadPicture this keeps the edges of the live grid and only fits the cell counts to
    // the picture. The stored grid then takes over the live shape, so a restart returns to it.
    mGrid.SetCellCounts(mCellCounts);
    mStoredGrid.CopyFrom(mGrid);
    mStoredGrid.SetCellCounts(mCellCounts);
    BuildFillBatch();
    return true;
}

bool BendObject::CopyFrom(const BendObject& other, const VectorF& offset) {
    if (&other == this || !other.mTexture) return false;
    // The array copies can fail, so they come first: the picture, counts and grids are changed
    // only after all four have succeeded.
    if (!mCellCoords.Assign(other.mCellCoords) || !mPicturePoints.Assign(other.mPicturePoints) ||
        !mTriangles.Assign(other.mTriangles) || !mHalfTriangle.Assign(other.mHalfTriangle))
        return false;
    mTexture = other.mTexture;
    mCurrentTexture = other.mTexture;
    mOrigTextureFn = other.mOrigTextureFn;
    mCellCounts = other.mCellCounts;
    mLayer = other.mLayer;
    // The copy's restart shape is the other object's live shape, moved by the offset, not the
    // other's own stored shape.
    mStoredGrid.CopyFrom(other.mGrid);
    mStoredGrid.Translate(offset);
    mGrid.CopyFrom(mStoredGrid);
    BuildFillBatch();
    return true;
}

// Returns the list index of the picture shown before the step, even when loading the neighbour
// fails, and -1 when the current picture is not in the list.
int32_t BendObject::StepPicture(bool forward) {
    if (!gTextureLibrary) return -1;
    const PtrArray<Texture>& textures = gTextureLibrary->mTextures;
    int32_t index = -1;
    for (int32_t i = 0; i < textures.mCount && index < 0; ++i)
        if (textures[i]->mFullName == mOrigTextureFn) index = i;
    if (index < 0) return -1;
    const int32_t n = textures.mCount;
    // The list wraps at both ends: with five textures, forward from 4 gives 0 and back from 0
    // gives 4.
    const int32_t next = forward ? (index + 1 >= n ? 0 : index + 1) : (index == 0 ? n - 1 : index - 1);
    // LoadPicture puts the grid back at the origin, so the old centre is taken beforehand and the
    // new picture is moved onto it.
    const VectorF oldCentre = mGrid.GetCentre();
    // The name is copied: loading may add textures to the list.
    const std::string name = textures[next]->mFullName;
    if (LoadPicture(name)) TranslateGrid(oldCentre - mGrid.GetCentre());
    return index;
}

void BendObject::SetFragments(int32_t columns, int32_t rows) {
    if (!BendGridCountsFit(columns, rows)) return;
    mCellCounts = VectorI(columns, rows);
    if (mTexture) {
        if (PictureMask* mask = PictureMaskCache::GetOrBuild(mCellCounts, mTexture->mPictureMasks, mTexture->mImage))
            BuildFillMesh(*mask);
    }
    mGrid.SetCellCounts(mCellCounts);
    mStoredGrid.CopyFrom(mGrid);
    mStoredGrid.SetCellCounts(mCellCounts);
    // This comes last because it reads the mesh, the counts and the stored grid set above.
    BuildFillBatch();
}

void BendObject::SetDefaultFragments() {
    if (!mTexture) return;
    const VectorI counts = CellCountsFromTexture(GetPictureSize());
    SetFragments(counts.mX, counts.mY);
}

void BendObject::BuildFillMesh(const PictureMask& mask) {
    const int32_t columns = mask.mColumns;
    const int32_t rows = mask.mRows;
    // The mask holds two entries per cell, so a shorter array would be read past its end by the
    // loops below.
    if (!BendGridCountsFit(columns, rows) || mask.mHalves.mCount < 2 * columns * rows) return;
    const int32_t cornerCount = (columns + 1) * (rows + 1);
    Array<int32_t> vertexOf;
    // The mesh arrays start empty with room reserved, because a vertex's index is the count at the
    // moment it is added. The lookup table is given its full length at once, one slot per grid
    // corner.
    if (!vertexOf.Resize(cornerCount, cornerCount) || !mCellCoords.Resize(mask.mVertexCount, 0) ||
        !mPicturePoints.Resize(mask.mVertexCount, 0) || !mTriangles.Resize(mask.mSolidHalves, 0) ||
        !mHalfTriangle.Assign(mask.mHalfTriangle))
        return;
    vertexOf.Fill(-1);
    const VectorI size = GetPictureSize();
    const VectorF scale(static_cast<float>(size.mX), static_cast<float>(size.mY));
    const VectorF counts(static_cast<float>(columns), static_cast<float>(rows));
    // Gives a corner its vertex on first use and the same index afterwards, so neighbouring
    // triangles share vertices and corners touched by no solid half get none. With 3 columns,
    // corner (1, 2) uses slot 1 + 2 * 4 = 9.
    auto vertex = [&](int32_t c, int32_t r) {
        int32_t& index = vertexOf[c + r * (columns + 1)];
        if (index < 0) {
            index = mCellCoords.mCount;
            mCellCoords.Add(VectorI(c, r));
            const VectorF corner(static_cast<float>(c), static_cast<float>(r));
            // Scales the corner to picture pixels: in a 100 x 20 picture of 3 x 1 cells, corner
            // (3, 1) becomes (100, 20).
            mPicturePoints.Add(corner * scale / counts);
        }
        // The cast loses nothing, since BendGridCountsFit limits the corners to 32767.
        return static_cast<uint16_t>(index);
    };
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            // With 3 columns, the cell in column 2 of row 1 has its halves at 10 and 11.
            const int32_t half = 2 * (r * columns + c);
            if (mask.mHalves[half] == 0)  // the lower-left half is solid
                mTriangles.Add({vertex(c, r), vertex(c + 1, r + 1), vertex(c, r + 1)});
            if (mask.mHalves[half + 1] == 0)  // the upper-right half
                mTriangles.Add({vertex(c, r), vertex(c + 1, r), vertex(c + 1, r + 1)});
        }
    }
}

void BendObject::BuildFillBatch() {
    // Built from the stored grid, which the callers here have just made equal to the live one. A
    // caller that leaves the two different must follow with MapFillThroughGrid to show the live
    // shape.
    mFillBatch.BuildTexturedMesh(&mStoredGrid, mTexture, mCellCoords, mTriangles, mCellCounts.mX, mCellCounts.mY);
    // The fill colour is the colour of every vertex.
    if (mFillBatch.mColors.mCount > 0) mFillBatch.mColors.Fill(mFillBatch.mMaterial.mColor);
    RebuildOverlays();
}

// Moves existing vertices only. A change to the cell counts or triangles needs BuildFillBatch
// instead.
void BendObject::MapFillThroughGrid() {
    mFillBatch.MapThroughBendGrid(&mGrid, mCellCoords);
    RebuildOverlays();
}

void BendObject::TranslateGrid(const VectorF& delta) {
    mGrid.Translate(delta);
    MapFillThroughGrid();
}

void BendObject::ScaleGrid(const VectorF& factor) {
    // Written as a negated test so that a factor that is not a number is refused along with zero
    // and negative ones.
    if (!(factor.mX > 0.0f && factor.mY > 0.0f)) return;
    mGrid.ScaleAbout(factor, mGrid.GetCentre());
    MapFillThroughGrid();
}

void BendObject::RotateGrid(float angle) {
    mGrid.RotateAbout(angle, mGrid.GetCentre());
    MapFillThroughGrid();
}

bool BendObject::MoveGridHandle(int32_t handle, const VectorF& delta) {
    // The finite test runs before MoveHandle, because an infinite or NaN delta added to an edge
    // could not be undone by moving the handle back.
    if (!std::isfinite(delta.mX) || !std::isfinite(delta.mY) || !mGrid.MoveHandle(handle, delta)) return false;
    MapFillThroughGrid();
    return true;
}

void BendObject::RebuildMeshes() {
    if (mPoseCycle.mPoses.mCount <= 0) return;
    // Blending overwrites the edges of the live grid, so on an object with poses a manual edit
    // lasts only until the next step.
    mPoseCycle.Apply(mGrid);
    MapFillThroughGrid();
}

void BendObject::Step() {
    // Counts ticks since the last material change and stops at the limit. SetFillColor, SetBlender
    // and SetTexColorOp restart it from 0.
    if (mOverlayDelay >= mOverlayDelayTicks)
        mOverlayDelay = mOverlayDelayTicks;
    else
        ++mOverlayDelay;
    if (mPoseCycle.mPoses.mCount <= 0) return;
    mPoseCycle.Advance();
    RebuildMeshes();
}

bool BendObject::ResetForRestart() {
    mCurrentTexture = mTexture;
    // Exact comparison is enough, since the stored grid is copied bit for bit and an untouched
    // grid matches it. The result tells the caller whether the shape had to be put back.
    bool same = mGrid.mColumns == mStoredGrid.mColumns && mGrid.mRows == mStoredGrid.mRows;
    for (int32_t k = 0; k < 4 && same; ++k) {
        const Bezier& a = mGrid.mEdges[k];
        const Bezier& b = mStoredGrid.mEdges[k];
        same = a.mStart == b.mStart && a.mEnd == b.mEnd && a.mStartVector == b.mStartVector &&
               a.mEndVector == b.mEndVector;
    }
    if (same) return false;
    mGrid.CopyFrom(mStoredGrid);
    // What is drawn and filed follows the grid, so that a later save keeps
    // what the user sees.
    if (mTexture) MapFillThroughGrid();
    return true;
}

// ---------------------------------------------------------------------------
// Material

void BendObject::SetFillColor(const ColorRGBA& color) {
    // The colour is kept in the material as well as in the vertices, because BuildFillBatch
    // refills the vertices from the material.
    mFillBatch.mMaterial.mColor = color;
    if (mFillBatch.mColors.mCount > 0) {
        mFillBatch.mColors.Fill(color);
        mFillBatch.mVerticesDirty = 1;
    }
    mOverlayDelay = 0;
}

bool BendObject::SetBlender(int32_t blender) {
    if (!IsBlendIndex(blender)) return false;
    mFillBatch.mMaterial.mBlendIndex = blender;
    mOverlayDelay = 0;
    return true;
}

bool BendObject::SetTexColorOp(int32_t operation) {
    if (!IsTexEnvIndex(operation)) return false;
    mFillBatch.mMaterial.mTexEnvIndex = operation;
    mOverlayDelay = 0;
    return true;
}

TerrainOutline BendObject::GetCollisionOutline() const {
    const Array<VectorF>& outline = mShape.mOutline;
    // Fewer than three points enclose no area, so such a shape is reported like one with
    // collisions off: no points, but still with its slipperiness and layer.
    if (!mCollisions || outline.mCount < 3) return TerrainOutline{nullptr, 0, mSlippery, 0, mLayer};
    return TerrainOutline{outline.mItems, outline.mCount, mSlippery, 0, mLayer};
}

// ---------------------------------------------------------------------------
// Scene file

void BendObject::Write(ByteStream& stream) const {
    stream.WriteByte(kBendObjectVersion);
    stream.WriteString(mOrigTextureFn);
    stream.WriteInt(mLayer);
    // The live grid is saved, not the stored one. Fields have no tags, so the order here must
    // match Read.
    mGrid.Write(stream);
    stream.WriteByte(mCollisions ? 1 : 0);
    stream.WriteByte(mPassDynamics ? 1 : 0);
    stream.WriteByte(mPassParticles ? 1 : 0);
    stream.WriteInt(mSlippery);
    WriteMaterial(stream);
}

void BendObject::WriteMaterial(ByteStream& stream) const {
    const Material& m = mFillBatch.mMaterial;
    stream.WriteByte(kMaterialVersion);
    stream.WriteInt(m.mBlendIndex);
    stream.WriteInt(m.mTexEnvIndex);
    stream.WriteInt(static_cast<int32_t>(PackColor(m.mColor)));
    stream.WriteInt(static_cast<int32_t>(PackColor(m.mFogColor)));
    stream.WriteInt(m.mAlphaReference);
    stream.WriteByte(m.mLighting ? 1 : 0);
}

void BendObject::Read(ByteStream& stream) {
    uint8_t raw = 0;
    if (!stream.ReadByte(raw)) return;
    // The byte is taken as signed, so 200 becomes -56 and, like version 0, loads nothing.
    const int32_t version = static_cast<int8_t>(raw);
    if (version >= 1) {
        std::string name;
        // "..\Textures\" + name is opened later: nothing outside the tree.
        if (stream.ReadString(name) && IsPictureNameInsideTree(name)) mOrigTextureFn = name;
        stream.ReadInt(mLayer);
        mGrid.Read(stream);
    }
    uint8_t flag = 0;
    // Each version appends fields: 2 adds the collision flag, 3 the rest. For older data the later
    // fields keep the values the object already has.
    if (version >= 2 && stream.ReadByte(flag)) mCollisions = flag != 0;
    if (version >= 3) {
        if (stream.ReadByte(flag)) mPassDynamics = flag != 0;
        if (stream.ReadByte(flag)) mPassParticles = flag != 0;
        stream.ReadInt(mSlippery);
        ReadMaterial(stream);
    }
}

void BendObject::ReadMaterial(ByteStream& stream) {
    Material& m = mFillBatch.mMaterial;
    uint8_t raw = 0;
    if (!stream.ReadByte(raw) || static_cast<int8_t>(raw) <= 0) return;
    int32_t word = 0;
    // Table indices outside their tables keep the value the object has.
    if (stream.ReadInt(word) && IsBlendIndex(word)) m.mBlendIndex = word;
    if (stream.ReadInt(word) && IsTexEnvIndex(word)) m.mTexEnvIndex = word;
    if (stream.ReadInt(word)) m.mColor = UnpackColor(static_cast<uint32_t>(word));
    if (stream.ReadInt(word)) m.mFogColor = UnpackColor(static_cast<uint32_t>(word));
    stream.ReadInt(m.mAlphaReference);
    uint8_t lighted = 0;
    if (stream.ReadByte(lighted)) m.mLighting = lighted ? 1 : 0;
}

}  // namespace ZRK
