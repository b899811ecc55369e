#include "render/triangle_grid.h"

namespace ZRK {

namespace {

// A grid finer than this per axis buys nothing and would only cost memory.
constexpr int32_t kMaxCellsPerAxis = 512;
// Cells a cell array may keep beyond twice the cells it holds before its room is given back.
constexpr int32_t kSpareCells = 16;

// The indices are unsigned, so only the upper limit needs a test.
bool TriangleInRange(const BatchTriangle& t, int32_t vertexCount) {
    return t.mA < vertexCount && t.mB < vertexCount && t.mC < vertexCount;
}

// The indices must already have passed TriangleInRange; nothing is checked here.
RectF TriangleBounds(const BatchTriangle& t, const VectorF* vertices) {
    VectorF corners[3] = {vertices[t.mA], vertices[t.mB], vertices[t.mC]};
    return RectF::BoundsOfPoints(corners, 3);
}

// Cells along one axis: the whole cells of the given size that fit, at least one.
int32_t CellsAlong(float extent, float cellSize) {
    float n = extent / cellSize;
    // Written as a negation so that a NaN quotient also gives one cell.
    if (!(n >= 1.0f)) return 1;
    // The limit is applied before the cast, since a float too large for int32_t must not be
    // converted.
    if (n >= static_cast<float>(kMaxCellsPerAxis)) return kMaxCellsPerAxis;
    return static_cast<int32_t>(n);
}

// The cell column (or row) of an offset from the grid's minimum, kept in 0..n-1.
int32_t CellCoordinate(float offset, float cellSize, int32_t n) {
    float f = offset / cellSize;
    if (!(f > 0.0f)) return 0;
    // A point on the far edge belongs to the last cell: offset 100 with 3 cells of 33.3 gives
    // about 3, which becomes 2.
    if (f >= static_cast<float>(n - 1)) return n - 1;
    return static_cast<int32_t>(f);
}

// Reuses a large enough buffer; callers overwrite the contents.
bool SizeTriangleList(Array<BatchTriangle>& list, int32_t count) {
    if (list.mCapacity >= count) {
        list.mCount = count;
        return true;
    }
    return list.Resize(count, count);
}

}  // namespace

bool TriangleGrid::Build(const RectF& bounds, Array<TriangleGridCell>& cells, float cellSize,
                         const Array<VectorF>* vertices, const Array<BatchTriangle>* source,
                         Array<BatchTriangle>* output) {
    if (!vertices || !output || !source || source->mCount <= 0 || bounds.IsEmpty()) {
        cells.Free();
        return false;
    }
    const int32_t triangleCount = source->mCount;
    for (int32_t i = 0; i < triangleCount; ++i) {
        if (!TriangleInRange((*source)[i], vertices->mCount)) {
            cells.Free();
            return false;
        }
    }

    // Ordering writes the output while it reads the source: work on a copy
    // when they are the same list.
    Array<BatchTriangle> copy;
    const Array<BatchTriangle>* from = source;
    if (source == output) {
        if (!copy.Assign(*source)) {
            cells.Free();
            return false;
        }
        from = &copy;
    }

    if (!(cellSize > 0.0f)) {
        if (source != output && (!SizeTriangleList(*output, triangleCount) ||
                               !output->Write(0, triangleCount, from->mItems))) {
            cells.Free();
            return false;
        }
        return BuildSingleCell(cells, bounds, triangleCount);
    }

    const VectorF size = bounds.GetSize();
    const int32_t nx = CellsAlong(size.mX, cellSize);
    const int32_t ny = CellsAlong(size.mY, cellSize);
    const VectorF cellExtent(size.mX / static_cast<float>(nx), size.mY / static_cast<float>(ny));

    // The grid cell of every triangle, then each grid cell's triangle count.
    // Only the cells that get triangles are made, in grid order (row by row),
    // so that a large grid over few triangles holds no room for empty cells.
    Array<int32_t> cellOf;
    Array<int32_t> perCell;
    if (!cellOf.Resize(triangleCount, triangleCount) || !perCell.Resize(nx * ny, nx * ny)) {
        cells.Free();
        return false;
    }
    perCell.Fill(0);
    for (int32_t i = 0; i < triangleCount; ++i) {
        VectorF centre = TriangleBounds((*from)[i], vertices->mItems).GetCentre();
        int32_t cx = CellCoordinate(centre.mX - bounds.mP1.mX, cellExtent.mX, nx);
        int32_t cy = CellCoordinate(centre.mY - bounds.mP1.mY, cellExtent.mY, ny);
        int32_t index = cx + cy * nx;
        if (index < 0 || index >= perCell.mCount) index = 0;
        cellOf[i] = index;
        ++perCell[index];
    }
    int32_t kept = 0;
    for (int32_t count : perCell)
        if (count > 0) ++kept;
    // The cell array keeps its room across builds unless it is far larger than needed.
    const int32_t room = cells.mCapacity >= kept && cells.mCapacity <= 2 * kept + kSpareCells ? cells.mCapacity : kept;
    if (!cells.Resize(room, kept)) {
        cells.Free();
        return false;
    }
    // Each used grid cell becomes its cell's position in the array.
    int32_t first = 0;
    int32_t k = 0;
    for (int32_t index = 0; index < perCell.mCount; ++index) {
        const int32_t count = perCell[index];
        if (count == 0) continue;
        const int32_t x = index % nx;
        const int32_t y = index / nx;
        VectorF low = bounds.mP1 + VectorF(static_cast<float>(x), static_cast<float>(y)) * cellExtent;
        VectorF high = bounds.mP1 + VectorF(static_cast<float>(x + 1), static_cast<float>(y + 1)) * cellExtent;
        TriangleGridCell& cell = cells[k];
        InitCell(cell, RectF(low, high), count);
        cell.mFirstTriangle = first;
        first += count;
        perCell[index] = k++;
    }

    if (!SizeTriangleList(*output, triangleCount)) {
        cells.Free();
        return false;
    }
    for (int32_t i = 0; i < triangleCount; ++i) {
        TriangleGridCell& cell = cells[perCell[cellOf[i]]];
        RectF::UniteInto(TriangleBounds((*from)[i], vertices->mItems), cell.mBounds);
        (*output)[cell.mFirstTriangle + cell.mFillCounter++] = (*from)[i];
    }
    return true;
}

bool TriangleGrid::BuildSingleCell(Array<TriangleGridCell>& cells, const RectF& bounds, int32_t triangleCount) {
    if (cells.mCapacity >= 1)
        cells.mCount = 1;
    else if (!cells.Resize(1, 1))
        return false;
    InitCell(cells[0], bounds, triangleCount);
    return true;
}

void TriangleGrid::InitCell(TriangleGridCell& cell, const RectF& bounds, int32_t triangleCount) {
    cell.mBounds = bounds;
    cell.mFirstTriangle = 0;
    cell.mTriangleCount = triangleCount;
    cell.mFillCounter = 0;
    for (Light*& light : cell.mLights) light = nullptr;
    cell.mLightCount = 0;
    // Cells start without lights and thus with equal sets; MarkSameLightSets later sets the real
    // value.
    cell.mSameLightsAsPrevious = 1;
}

void TriangleGrid::UpdateBounds(Array<TriangleGridCell>& cells, const Array<VectorF>& vertices,
                                const Array<BatchTriangle>& triangles) {
    for (TriangleGridCell& cell : cells) {
        // The run is clipped to the list, which may be shorter than the cells expect.
        int32_t begin = cell.mFirstTriangle < 0 ? 0 : cell.mFirstTriangle;
        int32_t end = cell.mFirstTriangle + cell.mTriangleCount;
        if (end > triangles.mCount) end = triangles.mCount;
        bool any = false;
        RectF box;
        for (int32_t i = begin; i < end; ++i) {
            if (!TriangleInRange(triangles[i], vertices.mCount)) continue;
            RectF one = TriangleBounds(triangles[i], vertices.mItems);
            // The first box is assigned, not united, so the default rectangle does not enter the
            // result.
            if (any)
                RectF::UniteInto(one, box);
            else
                box = one;
            any = true;
        }
        // A cell without a usable triangle keeps its old rectangle. Others are replaced, so they
        // can shrink as well as grow.
        if (any) cell.mBounds = box;
    }
}

void TriangleGrid::MarkSameLightSets(Array<TriangleGridCell>& cells) {
    if (cells.mCount <= 0) return;
    // The first cell has no predecessor, so its lights always count as a change.
    cells[0].mSameLightsAsPrevious = 0;
    for (int32_t i = 1; i < cells.mCount; ++i) {
        const TriangleGridCell& previous = cells[i - 1];
        cells[i].mSameLightsAsPrevious = LightSetsEqual(previous.mLightCount, cells[i], previous.mLights) ? 1 : 0;
    }
}

bool LightSetsEqual(int32_t n, const TriangleGridCell& cell, Light* const* lights) {
    // Two cells without lights pass this test and skip the loop, so they count as equal.
    if (cell.mLightCount != n || n < 0 || n > kCellMaxLights) return false;
    for (int32_t i = 0; i < n; ++i) {
        bool found = false;
        // The search starts at the same slot and wraps round: with n = 3 and i = 2 it tries 2, 0,
        // 1. Lists in the same order therefore match on the first try. Finding each of n distinct
        // lights among n slots proves the sets equal, which relies on no light being listed twice.
        for (int32_t k = 0; k < n && !found; ++k) found = cell.mLights[(i + k) % n] == lights[i];
        if (!found) return false;
    }
    return true;
}

}  // namespace ZRK
