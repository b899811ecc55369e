#include "scene/toy_mesh.h"

#include <algorithm>
#include <cmath>

namespace ZRK {

namespace {

const float kPiF = 3.14159274f;
const float kLargestCoordinate = 1.0e9f;  // the integer copy of the outline must hold it
// A ring whose area is at most this times its point count times its extent
// squared has no area its float arithmetic can tell from rounding.
const double kSliverAreaFactor = 1e-6;
// Below this area (square units) a ring is refused however small it is: its
// products fall into the denormals, where flat and inverted cannot be told apart.
const double kMinArea = 1e-6;
// How near (relative to the diagonal's length and the coordinates' size) a ring
// vertex must lie to a diagonal to count as lying on it.
const float kOnDiagonalTolerance = 1.0e-5f;

int32_t NextSide(int32_t k) { return k == 2 ? 0 : k + 1; }
int32_t PreviousSide(int32_t k) { return k == 0 ? 2 : k - 1; }

// The side of a triangle that is the given edge record, -1 when none is.
int32_t SideOf(const IndexTriangle& edges, int32_t edge) {
    for (int32_t k = 0; k < 3; ++k)
        if (edges.mIndex[k] == edge) return k;
    return -1;
}

// Grows an array's room so that extra more elements can be appended without failing.
template <typename T>
bool EnsureRoom(Array<T>& array, int32_t extra) {
    if (array.mCount + extra <= array.mCapacity) return true;
    int32_t step = array.mGrowBy > extra ? array.mGrowBy : extra;
    return array.Resize(array.mCapacity + step, array.mCount);
}

// Sizes an array to count elements, reusing its buffer when it is large enough.
template <typename T>
bool SizeTo(Array<T>& array, int32_t count) {
    if (count == 0) {
        array.Empty();
        return true;
    }
    int32_t capacity = array.mCapacity >= count ? array.mCapacity : count;
    return array.Resize(capacity, count);
}

template <typename T>
bool SizeAndFill(Array<T>& array, int32_t count, const T& value) {
    if (!SizeTo(array, count)) return false;
    for (int32_t i = 0; i < count; ++i) array[i] = value;
    return true;
}

// Per-edge pending bits: one bit per edge record.
bool EnsureBitWords(Array<uint64_t>& bits, int32_t words) {
    if (bits.mCount >= words) return true;
    int32_t old = bits.mCount;
    if (bits.mCapacity < words && !bits.Resize(words + 64, old)) return false;
    bits.mCount = words;
    for (int32_t w = old; w < words; ++w) bits[w] = 0;
    return true;
}
void SetBit(Array<uint64_t>& bits, int32_t i) { bits[i >> 6] |= uint64_t(1) << (i & 63); }
void ClearBit(Array<uint64_t>& bits, int32_t i) { bits[i >> 6] &= ~(uint64_t(1) << (i & 63)); }

// The highest set bit at or below pos, -1 when none.
int32_t HighestBitAtOrBelow(const Array<uint64_t>& bits, int32_t pos) {
    if (pos < 0 || bits.mCount == 0) return -1;
    int32_t w = pos >> 6;
    uint64_t word;
    if (w >= bits.mCount) {
        w = bits.mCount - 1;
        word = bits[w];
    } else {
        int32_t bit = pos & 63;
        word = bits[w] & (bit == 63 ? ~uint64_t(0) : (uint64_t(1) << (bit + 1)) - 1);
    }
    for (;;) {
        if (word) return w * 64 + 63 - __builtin_clzll(word);
        if (--w < 0) return -1;
        word = bits[w];
    }
}

// The lowest set bit at or above pos and below limit, -1 when none.
int32_t LowestBitAtOrAbove(const Array<uint64_t>& bits, int32_t pos, int32_t limit) {
    if (pos >= limit) return -1;
    int32_t w = pos >> 6;
    if (w >= bits.mCount) return -1;
    uint64_t word = bits[w] & (~uint64_t(0) << (pos & 63));
    for (;;) {
        if (word) {
            int32_t i = w * 64 + __builtin_ctzll(word);
            return i < limit ? i : -1;
        }
        if (++w >= bits.mCount) return -1;
        word = bits[w];
    }
}

// The direction of the edge from each ring vertex's predecessor to it, in (-pi, pi].
void OutlineEdgeAngles(const VectorF* v, int32_t n, float* angles) {
    for (int32_t i = 0; i < n; ++i) {
        const VectorF& from = v[i == 0 ? n - 1 : i - 1];
        float angle = (v[i] - from).GetAngle();
        if (angle == -kPiF) angle = kPiF;  // a -0 y component
        angles[i] = angle;
    }
}


}  // namespace

// ---------------------------------------------------------------------------
// Vertex lists

bool MeshVertexLists::Init(int32_t vertexCount, int32_t nodeCount) {
    if (vertexCount < 0 || nodeCount < 0) return false;
    if (!mLists.Init(vertexCount, nodeCount)) return false;
    return SizeTo(mValues, nodeCount);
}

bool MeshVertexLists::PushFront(int32_t vertex, int32_t value) {
    int32_t node = mLists.TakeNode(vertex);
    if (node < 0) return false;
    mValues[node] = value;
    return true;
}

int32_t MeshVertexLists::First(int32_t vertex) const {
    if (vertex < 0 || vertex >= mLists.mBucketHeads.mCount) return -1;
    return mLists.mBucketHeads[vertex];
}

int32_t MeshVertexLists::GetAt(int32_t vertex, int32_t k) const {
    for (int32_t node = First(vertex); node >= 0; node = Next(node)) {
        if (k == 0) return mValues[node];
        --k;
    }
    return -1;
}

int32_t MeshVertexLists::Count(int32_t vertex) const {
    int32_t count = 0;
    for (int32_t node = First(vertex); node >= 0; node = Next(node)) ++count;
    return count;
}

bool MeshVertexLists::CopyFrom(const MeshVertexLists& other) {
    if (this == &other) return true;
    mLists.mFreeHead = other.mLists.mFreeHead;
    return mLists.mNodes.Assign(other.mLists.mNodes) && mLists.mBucketHeads.Assign(other.mLists.mBucketHeads) &&
           mValues.Assign(other.mValues);
}

void MeshVertexLists::Free() {
    mLists.mNodes.Free();
    mLists.mBucketHeads.Free();
    mLists.mFreeHead = 0;
    mValues.Free();
}

// ---------------------------------------------------------------------------
// Build

bool ToyMesh::Build(const VectorF* outline, int32_t count) {
    bool built = BeginBuild(outline, count) && Triangulate();
    if (built) {
        FlipEdges();
        built = Refine();
    }
    FreeTemporaries();
    built = built && BuildAdjacency() && ComputeAreas() && SetupSprings() && ComputeEdgeLengths();
    if (built) {
        ComputeBoundingRadius();
        built = StoreRestShape();
    }
    for (int32_t t = 0; built && t < mTriangles.mCount; ++t) {
        const IndexTriangle& tri = mTriangles[t];
        // An inverted triangle would mean overlapping cover, a flat one a
        // triangle without mass or a normal: never hand such a mesh out.
        if (!(Orientation(mVertices[tri.mIndex[0]], mVertices[tri.mIndex[1]], mVertices[tri.mIndex[2]]) > 0.0f))
            built = false;
    }
    if (!built) FreeGeometry();
    return built;
}

// The ring keeps the outline's points in order, without a point equal to the
// one before it (the last compared with the first). Refused: non-finite or
// huge coordinates (the integer copy must hold them), fewer than 3 points
// left, more than 16-bit indices can name, and a ring without area or with an
// area within the rounding of its size. A ring
// wound against the traced winding is turned round from its first point, as
// the ear clipping only finds ears in the traced winding.
bool ToyMesh::TakeOutline(const VectorF* outline, int32_t count) {
    if (!outline || count < 3) return false;
    if (!mVertices.Resize(count, 0)) return false;
    for (int32_t i = 0; i < count; ++i) {
        const VectorF& p = outline[i];
        if (!(std::fabs(p.mX) <= kLargestCoordinate && std::fabs(p.mY) <= kLargestCoordinate)) return false;
        if (i > 0 && p == mVertices[mVertices.mCount - 1]) continue;
        mVertices.Add(p);
    }
    while (mVertices.mCount > 1 && mVertices[mVertices.mCount - 1] == mVertices[0]) --mVertices.mCount;
    const int32_t n = mVertices.mCount;
    if (n < 3 || n > kMaxIndexCount) return false;
    // The traced winding has a negative shoelace sum; zero means a collinear
    // (or self-cancelling) ring.
    float sum = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        const VectorF& a = mVertices[i];
        const VectorF& b = mVertices[i + 1 < n ? i + 1 : 0];
        sum = sum + (a.mY - b.mY) * (b.mX + a.mX);
    }
    if (!(sum != 0.0f)) return false;
    // An area within the rounding of the sum (n terms of the size of the
    // ring's extent squared), or next to nothing, is no area: such a ring has
    // only slivers to give.
    VectorF low = mVertices[0], high = mVertices[0];
    for (int32_t i = 1; i < n; ++i) {
        const VectorF& p = mVertices[i];
        low = VectorF(p.mX < low.mX ? p.mX : low.mX, p.mY < low.mY ? p.mY : low.mY);
        high = VectorF(p.mX > high.mX ? p.mX : high.mX, p.mY > high.mY ? p.mY : high.mY);
    }
    const double extent = std::max(double(high.mX) - low.mX, double(high.mY) - low.mY);
    const double area = std::fabs(double(sum)) * 0.5;
    if (area <= kMinArea || area <= kSliverAreaFactor * n * extent * extent) return false;
    if (sum > 0.0f) std::reverse(mVertices.begin() + 1, mVertices.end());
    return true;
}

void ToyMesh::FreeGeometry() {
    mOutlineCount = 0;
    mVertices.Free();
    mRestVertices.Free();
    mEdgeAngles.Free();
    mRestAngles.Free();
    mTexCoords.Free();
    mEdges.Free();
    mTriangles.Free();
    mVertexTriangles.Free();
    mVertexEdges.Free();
    mTriangleEdges.Free();
    mTriangleAreas.Free();
    mTotalArea = 0.0f;
    mBoundingRadius = 1.0f;
    mEdgeInverseLengths.Free();
    mOutlineInverseLengths.Free();
    mCoreEdges.Free();
    mCoreVertices.Free();
    mRelaxSpringsReady = 0;
    mRelaxSprings.Free();
    mRelaxVelocity.Free();
    mRelaxPush.Free();
    mDentPush.Free();
    mPreviousVertices.Free();
    ClearSprings();
}

void ToyMesh::Free() {
    FreeGeometry();
    FreeTemporaries();
    mCutPath.Free();
    mPieceMap.Free();
    mEdgeStates.Free();
    mTriangleStates.Free();
    mEdgeQueue.Free();
    mVisited.Free();
}

bool ToyMesh::BeginBuild(const VectorF* outline, int32_t outlineCount) {
    FreeGeometry();
    FreeTemporaries();
    if (!TakeOutline(outline, outlineCount)) {
        mVertices.Free();
        return false;
    }
    const int32_t count = mVertices.mCount;
    mOutlineCount = count;
    if (!mOutlineInt.Resize(count, count) || !mRingEdgeVectors.Resize(count, count) ||
        !mReflex.Resize(count, count) || !mRing.Resize(count, count) || !mPolylineEdges.Resize(count, count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t next = i + 1 < count ? i + 1 : 0;
        mOutlineInt[i] = VectorI(static_cast<int32_t>(mVertices[i].mX), static_cast<int32_t>(mVertices[i].mY));
        mRingEdgeVectors[i] = mVertices[next] - mVertices[i];
        mRing[i].mNext = next;
        mRing[i].mPrev = i > 0 ? i - 1 : count - 1;
        mPolylineEdges[i] = -1;
    }
    for (int32_t i = 0; i < count; ++i) UpdateReflex(i, false);
    return true;
}

// Reflex when e[i].y * e[i-1].x - e[i-1].y * e[i].x is below 0, the edges
// being those of the current ring; after a clip a straight corner counts as
// reflex too.
void ToyMesh::UpdateReflex(int32_t i, bool zeroIsReflex) {
    const VectorF& e = mRingEdgeVectors[i];
    const VectorF& before = mRingEdgeVectors[mRing[i].mPrev];
    float turn = e.mY * before.mX - before.mY * e.mX;
    mReflex[i] = (zeroIsReflex ? turn <= 0.0f : turn < 0.0f) ? 1 : 0;
}

bool ToyMesh::AddTriangle(const IndexTriangle& vertices, const IndexTriangle& edges) {
    return mTriangles.Add(vertices) && mTriangleEdges.Add(edges);
}

bool ToyMesh::AddEdge(int32_t v0, int32_t v1, int32_t triangleA, int32_t triangleB) {
    MeshEdge edge = {v0, v1, triangleA, triangleB};
    if (!mEdges.Add(edge)) return false;
    int32_t words = (mEdges.mCount + 63) >> 6;
    if (!EnsureBitWords(mFlipPending, words) || !EnsureBitWords(mFlatFlipPending, words)) return false;
    MarkPending(mEdges.mCount - 1);
    return true;
}

bool ToyMesh::MarkPending(int32_t edge) {
    if (edge < 0) return false;
    SetBit(mFlipPending, edge);
    SetBit(mFlatFlipPending, edge);
    return true;
}

// The edge and the four sides around it: their triangles changed.
void ToyMesh::MarkQuadPending(int32_t edge, const EdgeQuad& q) {
    MarkPending(edge);
    MarkPending(q.mEdgeYR);
    MarkPending(q.mEdgeRX);
    MarkPending(q.mEdgeXS);
    MarkPending(q.mEdgeSY);
}

void ToyMesh::SetTriangleOfEdge(int32_t edge, int32_t oldTriangle, int32_t newTriangle) {
    if (edge < 0) return;
    MeshEdge& e = mEdges[edge];
    if (e.mTriangleA == oldTriangle)
        e.mTriangleA = newTriangle;
    else if (e.mTriangleB == oldTriangle)
        e.mTriangleB = newTriangle;
}

// Ear clipping. The walk tries the tip after d and, alternately, the tip after
// d's predecessor; a clip cuts the tip p off with the diagonal b -> next(p).
// Each candidate is tried at most twice in a row of misses, so a ring that
// yields no ear in 2 x (its size) + 2 tries has none.
bool ToyMesh::Triangulate() {
    int32_t n = mOutlineCount;
    if (n < 3) return false;
    int32_t remaining = n;
    int32_t d = 0;
    bool toggle = false;
    int32_t misses = 0;
    while (remaining > 3) {
        int32_t b = toggle ? mRing[d].mPrev : d;
        toggle = !toggle;
        int32_t p = mRing[b].mNext;
        int32_t c = mRing[p].mNext;
        if (!mReflex[p] && IsEar(b, c)) {
            int32_t triangle = mTriangles.mCount;
            int32_t edge = mEdges.mCount;
            if (edge >= kMaxIndexCount) return false;
            int32_t edgeB = mPolylineEdges[b];
            int32_t edgeP = mPolylineEdges[p];
            if (!AddTriangle(IndexTriangle::Make(b, p, c), IndexTriangle::Make(edgeB, edgeP, edge))) return false;
            if (!AddEdge(b, c, triangle, -1)) return false;
            if (edgeB >= 0) mEdges[edgeB].mTriangleB = triangle;
            if (edgeP >= 0) mEdges[edgeP].mTriangleB = triangle;
            mRing[b].mNext = c;
            mRing[c].mPrev = b;
            mPolylineEdges[b] = edge;
            mRingEdgeVectors[b] = mVertices[c] - mVertices[b];
            UpdateReflex(b, true);
            UpdateReflex(c, true);
            --remaining;
            d = c;
            misses = 0;
        } else {
            d = p;
            if (++misses > 2 * remaining + 2) return false;
        }
    }
    int32_t x0 = d;
    int32_t x1 = mRing[x0].mNext;
    int32_t x2 = mRing[x1].mNext;
    int32_t triangle = mTriangles.mCount;
    int32_t e0 = mPolylineEdges[x0];
    int32_t e1 = mPolylineEdges[x1];
    int32_t e2 = mPolylineEdges[x2];
    if (!AddTriangle(IndexTriangle::Make(x0, x1, x2), IndexTriangle::Make(e0, e1, e2))) return false;
    if (e0 >= 0) mEdges[e0].mTriangleB = triangle;
    if (e1 >= 0) mEdges[e1].mTriangleB = triangle;
    if (e2 >= 0) mEdges[e2].mTriangleB = triangle;
    return true;
}

bool ToyMesh::IsEar(int32_t b, int32_t c) const {
    int32_t p = mRing[b].mNext;
    VectorF d = mVertices[c] - mVertices[b];
    // Inside b's corner: the wedge turning from b's outgoing edge to the
    // reverse of its incoming edge.
    if (!IsBetweenDirections(mRingEdgeVectors[b], d, mRingEdgeVectors[mRing[b].mPrev])) return false;
    // Entering c's corner.
    float k1 = Cross(mRingEdgeVectors[c], d);
    float k2 = Cross(mRingEdgeVectors[p], d);
    if (mReflex[c]) {
        if (!(k1 <= 0.0f || k2 <= 0.0f)) return false;
    } else if (!(k1 <= 0.0f && k2 <= 0.0f)) {
        return false;
    }
    return NoVertexInside(b, c);
}

// Besides the crossing test against every ring edge that does not touch b or
// c, a ring vertex lying on the diagonal (within rounding) blocks it too: a
// collinear edge never "crosses", and clipping along a run of collinear points
// would leave a ring of zero width behind, on which no ear is found.
bool ToyMesh::NoVertexInside(int32_t b, int32_t c) const {
    const VectorF& from = mVertices[b];
    const VectorF& to = mVertices[c];
    VectorF d = to - from;
    float lengthSquared = d.GetLengthSquared();
    float scale = std::fabs(from.mX) + std::fabs(from.mY) + std::fabs(to.mX) + std::fabs(to.mY);
    float tolerance = kOnDiagonalTolerance * std::sqrt(lengthSquared) * (std::sqrt(lengthSquared) + scale);
    int32_t stop = mRing[b].mPrev;
    for (int32_t i = mRing[c].mNext;; i = mRing[i].mNext) {
        VectorF offset = mVertices[i] - from;
        float along = Dot(offset, d);
        if (along >= 0.0f && along <= lengthSquared && std::fabs(Cross(d, offset)) <= tolerance) return false;
        if (i == stop) break;
        if (LineIntersect(from, to, mVertices[i], mVertices[mRing[i].mNext])) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Edge flips
//
// Whether an edge passes a flip test depends only on its two triangles, and
// the vertices never move during the build. So each sweep only tests the edges
// whose triangles changed since their last test (the pending bits); the others
// would give the same "no" again. The result equals sweeping every edge.

bool ToyMesh::FindQuad(int32_t edge, EdgeQuad& quad) const {
    const MeshEdge& e = mEdges[edge];
    if (e.mTriangleA < 0 || e.mTriangleB < 0) return false;
    quad.mTriangleA = e.mTriangleA;
    quad.mTriangleB = e.mTriangleB;
    quad.mSideA = SideOf(mTriangleEdges[e.mTriangleA], edge);
    quad.mSideB = SideOf(mTriangleEdges[e.mTriangleB], edge);
    if (quad.mSideA < 0 || quad.mSideB < 0) return false;
    const IndexTriangle& a = mTriangles[e.mTriangleA];
    const IndexTriangle& b = mTriangles[e.mTriangleB];
    quad.mX = a.mIndex[quad.mSideA];
    quad.mY = a.mIndex[NextSide(quad.mSideA)];
    quad.mR = a.mIndex[PreviousSide(quad.mSideA)];
    quad.mS = b.mIndex[PreviousSide(quad.mSideB)];
    quad.mEdgeYR = mTriangleEdges[e.mTriangleA].mIndex[NextSide(quad.mSideA)];
    quad.mEdgeRX = mTriangleEdges[e.mTriangleA].mIndex[PreviousSide(quad.mSideA)];
    quad.mEdgeXS = mTriangleEdges[e.mTriangleB].mIndex[NextSide(quad.mSideB)];
    quad.mEdgeSY = mTriangleEdges[e.mTriangleB].mIndex[PreviousSide(quad.mSideB)];
    // B runs along the edge the other way.
    return b.mIndex[quad.mSideB] == quad.mY && b.mIndex[NextSide(quad.mSideB)] == quad.mX;
}

// The turn at each corner of the quadrilateral x, s, y, r, in that order.
void ToyMesh::QuadCorners(const EdgeQuad& q, float corners[4]) const {
    const VectorF* v = mVertices.mItems;
    corners[0] = Orientation(v[q.mR], v[q.mX], v[q.mS]);
    corners[1] = Orientation(v[q.mX], v[q.mS], v[q.mY]);
    corners[2] = Orientation(v[q.mS], v[q.mY], v[q.mR]);
    corners[3] = Orientation(v[q.mY], v[q.mR], v[q.mX]);
}

// Around the quadrilateral x, s, y, r the flipped triangles (r, s, y) and
// (s, r, x) must keep the positive orientation.
bool ToyMesh::FlipKeepsOrientation(const EdgeQuad& q) const {
    const VectorF* v = mVertices.mItems;
    return Orientation(v[q.mR], v[q.mS], v[q.mY]) > 0.0f && Orientation(v[q.mS], v[q.mR], v[q.mX]) > 0.0f;
}

// s inside or on the circumcircle of A = (a0, a1, a2): the squared distance
// from A's circumcentre to s is at most that to A's first corner. A flat A
// has its centre at the origin, so the test then compares distances from
// there; the orientation check keeps such a flip from inverting a triangle.
bool ToyMesh::ShouldFlipDelaunay(int32_t edge) const {
    EdgeQuad q;
    if (!FindQuad(edge, q)) return false;
    const IndexTriangle& a = mTriangles[q.mTriangleA];
    const VectorF& a0 = mVertices[a.mIndex[0]];
    const VectorF centre = Circumcircle(a0, mVertices[a.mIndex[1]], mVertices[a.mIndex[2]]);
    const float radiusSquared = (a0 - centre).GetLengthSquared();
    if (!((mVertices[q.mS] - centre).GetLengthSquared() <= radiusSquared)) return false;
    return FlipKeepsOrientation(q);
}

bool ToyMesh::ShouldFlipFlat(int32_t edge) const {
    EdgeQuad q;
    if (!FindQuad(edge, q)) return false;
    float corners[4];
    QuadCorners(q, corners);
    for (float corner : corners)
        if (corner < 0.0f) return false;
    const VectorF* v = mVertices.mItems;
    const IndexTriangle& a = mTriangles[q.mTriangleA];
    const IndexTriangle& b = mTriangles[q.mTriangleB];
    bool flat = Orientation(v[a.mIndex[0]], v[a.mIndex[1]], v[a.mIndex[2]]) == 0.0f ||
                Orientation(v[b.mIndex[0]], v[b.mIndex[1]], v[b.mIndex[2]]) == 0.0f;
    return flat && FlipKeepsOrientation(q);
}

void ToyMesh::FlipEdge(int32_t edge) {
    EdgeQuad q;
    if (!FindQuad(edge, q)) return;
    int32_t ta = q.mTriangleA;
    int32_t tb = q.mTriangleB;
    mTriangles[ta] = IndexTriangle::Make(q.mR, q.mS, q.mY);
    mTriangleEdges[ta] = IndexTriangle::Make(edge, q.mEdgeSY, q.mEdgeYR);
    mTriangles[tb] = IndexTriangle::Make(q.mS, q.mR, q.mX);
    mTriangleEdges[tb] = IndexTriangle::Make(edge, q.mEdgeRX, q.mEdgeXS);
    mEdges[edge].mVertex0 = q.mR;
    mEdges[edge].mVertex1 = q.mS;
    SetTriangleOfEdge(q.mEdgeSY, tb, ta);
    SetTriangleOfEdge(q.mEdgeRX, ta, tb);
    MarkQuadPending(edge, q);
}

void ToyMesh::FlipEdges() {
    int32_t words = (mEdges.mCount + 63) >> 6;
    if (!EnsureBitWords(mFlipPending, words) || !EnsureBitWords(mFlatFlipPending, words)) return;
    for (int32_t e = 0; e < mEdges.mCount; ++e) MarkPending(e);
    FlipPendingEdges();
}

void ToyMesh::FlipPendingEdges() {
    int32_t count = mEdges.mCount;
    for (int32_t sweep = 0; sweep < kFlipSweeps; ++sweep) {
        int32_t tested = 0;
        for (int32_t e = HighestBitAtOrBelow(mFlipPending, count - 1); e >= 0;
             e = HighestBitAtOrBelow(mFlipPending, e - 1)) {
            ClearBit(mFlipPending, e);
            ++tested;
            if (ShouldFlipDelaunay(e)) FlipEdge(e);
        }
        if (tested == 0) break;
    }
    // A flat triangle is left when its far vertex lies on the circle of its
    // neighbour; flipping towards that vertex removes it.
    for (int32_t e = LowestBitAtOrAbove(mFlatFlipPending, 0, count); e >= 0;
         e = LowestBitAtOrAbove(mFlatFlipPending, e + 1, count)) {
        ClearBit(mFlatFlipPending, e);
        if (ShouldFlipFlat(e)) FlipEdge(e);
    }
}

// ---------------------------------------------------------------------------
// Refinement

int32_t ToyMesh::FindLongestEdge(float& lengthSquared) const {
    int32_t longest = -1;
    float best = 0.0f;
    for (int32_t e = 0; e < mEdges.mCount; ++e) {
        float squared = (mVertices[mEdges[e].mVertex1] - mVertices[mEdges[e].mVertex0]).GetLengthSquared();
        if (longest < 0 || squared > best) {
            longest = e;
            best = squared;
        }
    }
    lengthSquared = best;
    return longest;
}

bool ToyMesh::Refine() {
    for (int32_t round = 0; round < kMaxRefineRounds; ++round) {
        float lengthSquared;
        int32_t edge = FindLongestEdge(lengthSquared);
        if (edge < 0 || !(lengthSquared > kMaxEdgeLengthSquared)) return true;
        // 16-bit indices: refuse the mesh rather than wrap.
        if (mVertices.mCount + 1 > kMaxIndexCount || mEdges.mCount + 3 > kMaxIndexCount) return false;
        int32_t words = (mEdges.mCount + 3 + 63) >> 6;
        if (!EnsureRoom(mVertices, 1) || !EnsureRoom(mTriangles, 2) || !EnsureRoom(mTriangleEdges, 2) ||
            !EnsureRoom(mEdges, 3) || !EnsureBitWords(mFlipPending, words) ||
            !EnsureBitWords(mFlatFlipPending, words))
            return false;
        if (!SplitEdge(edge)) return true;
        FlipPendingEdges();
    }
    return true;
}

bool ToyMesh::SplitEdge(int32_t edge) {
    EdgeQuad q;
    if (edge < 0 || edge >= mEdges.mCount || !FindQuad(edge, q)) return false;
    if (mVertices.mCount + 1 > kMaxIndexCount || mEdges.mCount + 3 > kMaxIndexCount) return false;
    float corners[4];
    QuadCorners(q, corners);
    for (float corner : corners)
        if (corner == 0.0f) return false;
    const VectorF x = mVertices[q.mX];
    const VectorF y = mVertices[q.mY];
    const VectorF r = mVertices[q.mR];
    const VectorF s = mVertices[q.mS];
    const MeshEdge& split = mEdges[edge];
    VectorF m = (mVertices[split.mVertex0] + mVertices[split.mVertex1]) * 0.5f;
    if (!(Orientation(x, m, r) > 0.0f && Orientation(m, y, r) > 0.0f && Orientation(y, m, s) > 0.0f &&
          Orientation(m, x, s) > 0.0f))
        return false;

    int32_t ta = q.mTriangleA;
    int32_t tb = q.mTriangleB;
    int32_t mi = mVertices.mCount;
    int32_t ta2 = mTriangles.mCount;
    int32_t tb2 = ta2 + 1;
    int32_t edgeMY = mEdges.mCount;
    int32_t edgeMR = edgeMY + 1;
    int32_t edgeMS = edgeMY + 2;
    if (!mVertices.Add(m)) return false;

    // A = (x, y, r) becomes (x, m, r) and (m, y, r); B = (y, x, s) becomes
    // (y, m, s) and (m, x, s). The split record keeps the half x - m.
    mTriangles[ta] = IndexTriangle::Make(q.mX, mi, q.mR);
    mTriangleEdges[ta] = IndexTriangle::Make(edge, edgeMR, q.mEdgeRX);
    mTriangles[tb] = IndexTriangle::Make(q.mY, mi, q.mS);
    mTriangleEdges[tb] = IndexTriangle::Make(edgeMY, edgeMS, q.mEdgeSY);
    AddTriangle(IndexTriangle::Make(mi, q.mY, q.mR), IndexTriangle::Make(edgeMY, q.mEdgeYR, edgeMR));
    AddTriangle(IndexTriangle::Make(mi, q.mX, q.mS), IndexTriangle::Make(edge, q.mEdgeXS, edgeMS));
    mEdges[edge] = {q.mX, mi, ta, tb2};
    AddEdge(mi, q.mY, ta2, tb);
    AddEdge(mi, q.mR, ta, ta2);
    AddEdge(mi, q.mS, tb, tb2);
    SetTriangleOfEdge(q.mEdgeYR, ta, ta2);
    SetTriangleOfEdge(q.mEdgeXS, tb, tb2);
    MarkQuadPending(edge, q);
    return true;
}

void ToyMesh::FreeTemporaries() {
    mOutlineInt.Free();
    mRingEdgeVectors.Free();
    mReflex.Free();
    mRing.Free();
    mPolylineEdges.Free();
    mFlipPending.Free();
    mFlatFlipPending.Free();
}

// ---------------------------------------------------------------------------
// Finished tables

bool ToyMesh::BuildAdjacency() {
    int32_t vertexCount = mVertices.mCount;
    int32_t triangleCount = mTriangles.mCount;
    int32_t edgeCount = mEdges.mCount;
    // Filled from the last entry to the first, so that every list reads in
    // ascending order.
    if (!mVertexTriangles.Init(vertexCount, triangleCount * 3)) return false;
    for (int32_t t = triangleCount - 1; t >= 0; --t)
        for (int32_t k = 0; k < 3; ++k)
            if (!mVertexTriangles.PushFront(mTriangles[t].mIndex[k], t)) return false;
    if (!mVertexEdges.Init(vertexCount, edgeCount * 2)) return false;
    for (int32_t e = edgeCount - 1; e >= 0; --e)
        if (!mVertexEdges.PushFront(mEdges[e].mVertex0, e) || !mVertexEdges.PushFront(mEdges[e].mVertex1, e))
            return false;
    return true;
}

bool ToyMesh::ComputeAreas() {
    int32_t count = mTriangles.mCount;
    if (!SizeTo(mTriangleAreas, count)) return false;
    float total = 0.0f;
    for (int32_t t = 0; t < count; ++t) {
        const IndexTriangle& tri = mTriangles[t];
        float area =
            std::fabs(Orientation(mVertices[tri.mIndex[0]], mVertices[tri.mIndex[1]], mVertices[tri.mIndex[2]])) *
            0.5f;
        mTriangleAreas[t] = area;
        total = total + area;
    }
    mTotalArea = total;
    return true;
}

bool ToyMesh::SetupSprings() {
    int32_t vertexCount = mVertices.mCount;
    int32_t edgeCount = mEdges.mCount;
    int32_t n = mOutlineCount;
    VectorF zero(0.0f, 0.0f);
    if (!SizeAndFill(mRelaxVelocity, vertexCount, zero) || !SizeAndFill(mRelaxPush, vertexCount, zero) ||
        !SizeTo(mRelaxSprings, edgeCount + n))
        return false;
    for (int32_t k = 0; k < edgeCount + n; ++k) {
        int32_t i, j;
        if (k < edgeCount) {
            i = mEdges[k].mVertex0;
            j = mEdges[k].mVertex1;
        } else {
            i = k - edgeCount;
            j = i + 1 < n ? i + 1 : 0;
        }
        float length = (mVertices[j] - mVertices[i]).GetLength();
        if (!(length > 0.0f)) length = 1.0f;
        MeshSpring spring = {i, j, 1.0f / length, length, zero, 0.0f};
        mRelaxSprings[k] = spring;
    }
    mRelaxSpringsReady = 1;
    return true;
}

bool ToyMesh::ComputeEdgeLengths() {
    int32_t edgeCount = mEdges.mCount;
    int32_t n = mOutlineCount;
    if (!SizeTo(mEdgeInverseLengths, edgeCount) || !SizeTo(mOutlineInverseLengths, n)) return false;
    for (int32_t e = 0; e < edgeCount; ++e) {
        float length = (mVertices[mEdges[e].mVertex1] - mVertices[mEdges[e].mVertex0]).GetLength();
        mEdgeInverseLengths[e] = length > 0.0f ? 1.0f / length : 1.0f;
    }
    for (int32_t i = 0; i < n; ++i) {
        float length = (mVertices[i + 1 < n ? i + 1 : 0] - mVertices[i]).GetLength();
        mOutlineInverseLengths[i] = length > 0.0f ? 1.0f / length : 1.0f;
    }
    return true;
}

void ToyMesh::ComputeBoundingRadius() {
    if (mVertices.mCount == 0) return;
    float largest = 0.0f;
    for (const VectorF& v : mVertices) {
        float length = v.GetLength();
        if (length > largest) largest = length;
    }
    mBoundingRadius = largest;
}

bool ToyMesh::StoreRestShape() {
    int32_t count = mVertices.mCount;
    if (!SizeTo(mRestVertices, count)) return false;
    mRestVertices.Write(0, count, mVertices.mItems);
    return StoreRestAngles();
}

bool ToyMesh::StoreRestAngles() {
    int32_t n = mOutlineCount;
    if (mRestVertices.mCount < n || !SizeTo(mRestAngles, n) || !SizeTo(mEdgeAngles, n)) return false;
    OutlineEdgeAngles(mRestVertices.mItems, n, mRestAngles.mItems);
    mEdgeAngles.Write(0, n, mRestAngles.mItems);
    return true;
}

bool ToyMesh::ComputeEdgeAngles() {
    int32_t n = mOutlineCount;
    if (!SizeTo(mEdgeAngles, n)) return false;
    OutlineEdgeAngles(mVertices.mItems, n, mEdgeAngles.mItems);
    return true;
}

// Every edge record starts as core. With a near-vertex radius, an edge whose
// two ends both lie that close to outline vertices is hull (so the band along
// the outline is hull); with a core radius, an edge whose two ends both lie
// farther than it from the toy origin is hull.
bool ToyMesh::ComputeCoreFlags() {
    int32_t edgeCount = mEdges.mCount;
    if (!SizeAndFill(mCoreEdges, edgeCount, static_cast<uint8_t>(1))) return false;
    if (mNearVertexRadius > 0.0f || mCoreRadius > 0.0f) {
        // Per vertex: 1 near the outline, 2 beyond the core radius.
        Array<uint8_t> where;
        if (!SizeAndFill(where, mVertices.mCount, static_cast<uint8_t>(0))) return false;
        for (int32_t i = 0; i < mVertices.mCount; ++i) {
            if (mNearVertexRadius > 0.0f && IsNearVertex(mVertices[i], mNearVertexRadius)) where[i] |= 1;
            if (mCoreRadius > 0.0f && mVertices[i].GetLength() > mCoreRadius) where[i] |= 2;
        }
        for (int32_t e = 0; e < edgeCount; ++e)
            if (where[mEdges[e].mVertex0] & where[mEdges[e].mVertex1]) mCoreEdges[e] = 0;
    }
    return ComputeCoreVertices();
}

bool ToyMesh::ComputeCoreVertices() {
    if (mCoreEdges.mCount != mEdges.mCount) return false;
    if (!SizeAndFill(mCoreVertices, mVertices.mCount, static_cast<uint8_t>(0))) return false;
    for (int32_t e = 0; e < mEdges.mCount; ++e) {
        if (!mCoreEdges[e]) continue;
        mCoreVertices[mEdges[e].mVertex0] = 1;
        mCoreVertices[mEdges[e].mVertex1] = 1;
    }
    return true;
}

bool ToyMesh::ComputeTexCoords(const VectorF& offset, const VectorF& scale) {
    int32_t count = mVertices.mCount;
    if (!SizeTo(mTexCoords, count)) return false;
    for (int32_t i = 0; i < count; ++i) mTexCoords[i] = (mVertices[i] + offset) * scale;
    return true;
}

void ToyMesh::ResetToRest(bool toRestShape) {
    if (toRestShape && mRestVertices.mCount == mVertices.mCount)
        mVertices.Write(0, mVertices.mCount, mRestVertices.mItems);
    VectorF zero(0.0f, 0.0f);
    mRelaxPush.Fill(zero);
    mDentPush.Fill(zero);
    mRelaxVelocity.Fill(zero);
}

// ---------------------------------------------------------------------------
// Queries

float ToyMesh::PolygonArea() const {
    int32_t n = mOutlineCount;
    float sum = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        const VectorF& a = mVertices[i];
        const VectorF& b = mVertices[i + 1 < n ? i + 1 : 0];
        sum = sum + (a.mY - b.mY) * (b.mX + a.mX);
    }
    return std::fabs(sum) * 0.5f;
}

VectorF ToyMesh::Centroid(float area) const {
    int32_t n = mOutlineCount;
    // No centroid for an empty ring: NaN here would move the toy off the world.
    if (n < 1 || area == 0.0f) return VectorF(0.0f, 0.0f);
    VectorF sum(0.0f, 0.0f);
    for (int32_t i = 0; i < n; ++i) {
        const VectorF& a = mVertices[i == 0 ? n - 1 : i - 1];
        const VectorF& b = mVertices[i];
        sum = sum + (a + b) * Cross(a, b);
    }
    return sum / (6.0f * area);
}

float ToyMesh::MomentOfInertia(float mass, float area) const {
    if (!(mass > 0.0f) || !(area > 0.0f)) return 0.0f;
    float factor = mass / (6.0f * area);
    float sum = 0.0f;
    for (const IndexTriangle& tri : mTriangles) {
        const VectorF& a = mVertices[tri.mIndex[0]];
        const VectorF& b = mVertices[tri.mIndex[1]];
        const VectorF& c = mVertices[tri.mIndex[2]];
        float triangleArea = std::fabs(Orientation(a, b, c)) * 0.5f;
        float spread = a.GetLengthSquared() + b.GetLengthSquared() + c.GetLengthSquared() + Dot(a, b) + Dot(a, c) +
                       Dot(b, c);
        sum = sum + triangleArea * spread;
    }
    return factor * sum;
}

bool ToyMesh::ContainsPoint(const VectorF& p) const {
    int32_t n = mOutlineCount;
    if (n < 3) return false;
    bool found = false;
    float nearest = 0.0f;
    bool nearestRises = false;
    for (int32_t i = 0; i < n; ++i) {
        const VectorF& a = mVertices[i];
        const VectorF& b = mVertices[i + 1 < n ? i + 1 : 0];
        if ((p.mY > a.mY) == (p.mY > b.mY)) continue;
        float x;
        if (!CrossingXAtY(a, b, p.mY, x)) continue;
        float delta = x - p.mX;
        if (!found || std::fabs(delta) < std::fabs(nearest)) {
            found = true;
            nearest = delta;
            nearestRises = a.mY < b.mY;
        }
    }
    if (!found) return false;
    return (nearest < 0.0f) != nearestRises;
}

bool ToyMesh::IsNearVertex(const VectorF& p, float radius) const {
    if (!(radius > 0.0f)) return false;
    float radiusSquared = radius * radius;
    for (int32_t i = 0; i < mOutlineCount; ++i)
        if ((mVertices[i] - p).GetLengthSquared() < radiusSquared) return true;
    return false;
}

// The vertex index is clamped into range; one generator step chooses the
// vertex's first triangle (state 0) or its second, and the next two floats f, g
// place the point: ((t0 + (t1 - t0) f) - t2) g + t2 over the triangle's
// texture coordinates.
VectorF ToyMesh::RandomPointNear(RandomGenerator& generator, int32_t vertex) const {
    int32_t last = mVertices.mCount - 1;
    if (vertex > last) vertex = last;
    if (vertex < 0) vertex = 0;
    bool second = generator.Step();
    int32_t triangle = mVertexTriangles.GetAt(vertex, second ? 1 : 0);
    if (triangle < 0 || triangle >= mTriangles.mCount) return VectorF(0.5f, 0.5f);
    const IndexTriangle& tri = mTriangles[triangle];
    for (int32_t k = 0; k < 3; ++k)
        if (tri.mIndex[k] < 0 || tri.mIndex[k] >= mTexCoords.mCount) return VectorF(0.5f, 0.5f);
    const VectorF& t0 = mTexCoords[tri.mIndex[0]];
    const VectorF& t1 = mTexCoords[tri.mIndex[1]];
    const VectorF& t2 = mTexCoords[tri.mIndex[2]];
    float f = generator.GetFloat();
    float g = generator.GetFloat();
    return ((t0 + (t1 - t0) * f) - t2) * g + t2;
}

VectorF ToyMesh::FirstTriangleCentre() const {
    if (mTriangles.mCount == 0) return VectorF(0.0f, 0.0f);
    const IndexTriangle& tri = mTriangles[0];
    for (int32_t k = 0; k < 3; ++k)
        if (tri.mIndex[k] < 0 || tri.mIndex[k] >= mTexCoords.mCount) return VectorF(0.0f, 0.0f);
    VectorF sum = mTexCoords[tri.mIndex[0]] + mTexCoords[tri.mIndex[1]] + mTexCoords[tri.mIndex[2]];
    return sum * (1.0f / 3.0f);
}

// ---------------------------------------------------------------------------
// Copy

bool ToyMesh::CopyFrom(const ToyMesh& o) {
    if (this == &o) return true;
    mOutlineCount = o.mOutlineCount;
    mTotalArea = o.mTotalArea;
    mBoundingRadius = o.mBoundingRadius;
    mNearVertexRadius = o.mNearVertexRadius;
    mCoreRadius = o.mCoreRadius;
    mRelaxSpringsReady = o.mRelaxSpringsReady;
    mDeformedHowMuch = o.mDeformedHowMuch;
    mDeformedCount = o.mDeformedCount;
    mKeepArea = o.mKeepArea;
    mDentRadius = o.mDentRadius;
    mDentFarRange = o.mDentFarRange;
    mSpringsBuilt = o.mSpringsBuilt;
    EDForcesDoMinMax = o.EDForcesDoMinMax;
    EDDistPlusVelocityMul = o.EDDistPlusVelocityMul;
    EDVectoredSprings = o.EDVectoredSprings;
    EDDoRK4 = o.EDDoRK4;
    EDDistributeVelocities = o.EDDistributeVelocities;
    EDSpringsPowerMultiplier = o.EDSpringsPowerMultiplier;
    EDDoBorderSprings1 = o.EDDoBorderSprings1;
    EDBorderSprings1Power = o.EDBorderSprings1Power;
    EDDoBorderSprings2 = o.EDDoBorderSprings2;
    EDBorderSprings2Power = o.EDBorderSprings2Power;
    EDDoBorderSprings3 = o.EDDoBorderSprings3;
    EDBorderSprings3Power = o.EDBorderSprings3Power;
    EDDoBorderSprings4 = o.EDDoBorderSprings4;
    EDBorderSprings4Power = o.EDBorderSprings4Power;
    EDDoBorderSprings5 = o.EDDoBorderSprings5;
    EDBorderSprings5Power = o.EDBorderSprings5Power;
    EDDoBorderSprings6 = o.EDDoBorderSprings6;
    EDBorderSprings6Power = o.EDBorderSprings6Power;
    EDDoBorderSprings7 = o.EDDoBorderSprings7;
    EDBorderSprings7Power = o.EDBorderSprings7Power;
    EDDoBorderSprings8 = o.EDDoBorderSprings8;
    EDBorderSprings8Power = o.EDBorderSprings8Power;
    EDDoSprings1 = o.EDDoSprings1;
    EDSprings1Power = o.EDSprings1Power;
    EDDoSprings2 = o.EDDoSprings2;
    EDSprings2Power = o.EDSprings2Power;
    EDDoSprings3 = o.EDDoSprings3;
    EDSprings3Power = o.EDSprings3Power;
    EDDoSprings4 = o.EDDoSprings4;
    EDSprings4Power = o.EDSprings4Power;
    EDDoSprings8 = o.EDDoSprings8;
    EDSprings8Power = o.EDSprings8Power;
    EDDoSprings12 = o.EDDoSprings12;
    EDSprings12Power = o.EDSprings12Power;
    EDDeformImpulsePower = o.EDDeformImpulsePower;
    EDDeformImpulseRange = o.EDDeformImpulseRange;
    EDDeformImpulseStyle = o.EDDeformImpulseStyle;
    EDSpringsDumping = o.EDSpringsDumping;
    EDAreaPreservationDeform = o.EDAreaPreservationDeform;
    EDFrequency = o.EDFrequency;
    mPieceOffset = o.mPieceOffset;
    return mVertices.Assign(o.mVertices) && mRestVertices.Assign(o.mRestVertices) &&
           mEdgeAngles.Assign(o.mEdgeAngles) && mRestAngles.Assign(o.mRestAngles) &&
           mTexCoords.Assign(o.mTexCoords) && mEdges.Assign(o.mEdges) && mTriangles.Assign(o.mTriangles) &&
           mVertexTriangles.CopyFrom(o.mVertexTriangles) && mVertexEdges.CopyFrom(o.mVertexEdges) &&
           mTriangleEdges.Assign(o.mTriangleEdges) && mTriangleAreas.Assign(o.mTriangleAreas) &&
           mEdgeInverseLengths.Assign(o.mEdgeInverseLengths) &&
           mOutlineInverseLengths.Assign(o.mOutlineInverseLengths) && mCoreEdges.Assign(o.mCoreEdges) &&
           mCoreVertices.Assign(o.mCoreVertices) && mRelaxSprings.Assign(o.mRelaxSprings) &&
           mRelaxVelocity.Assign(o.mRelaxVelocity) && mRelaxPush.Assign(o.mRelaxPush) &&
           mDentPush.Assign(o.mDentPush) && mPreviousVertices.Assign(o.mPreviousVertices) &&
           mSprings.Assign(o.mSprings) && mVertexVelocity.Assign(o.mVertexVelocity) &&
           mVertexForce.Assign(o.mVertexForce) && mForceMin.Assign(o.mForceMin) &&
           mForceMax.Assign(o.mForceMax) && mRKStartPositions.Assign(o.mRKStartPositions) &&
           mRKStartVelocities.Assign(o.mRKStartVelocities) && mRKVelocity1.Assign(o.mRKVelocity1) &&
           mRKForce1.Assign(o.mRKForce1) && mRKVelocity2.Assign(o.mRKVelocity2) &&
           mRKForce2.Assign(o.mRKForce2) && mRKVelocity3.Assign(o.mRKVelocity3) &&
           mRKForce3.Assign(o.mRKForce3) && mRKVelocity4.Assign(o.mRKVelocity4) &&
           mRKForce4.Assign(o.mRKForce4) && mOutlineInt.Assign(o.mOutlineInt) &&
           mRingEdgeVectors.Assign(o.mRingEdgeVectors) && mReflex.Assign(o.mReflex) && mRing.Assign(o.mRing) &&
           mPolylineEdges.Assign(o.mPolylineEdges) && mFlipPending.Assign(o.mFlipPending) &&
           mFlatFlipPending.Assign(o.mFlatFlipPending) && mCutPath.Assign(o.mCutPath) &&
           mPieceMap.Assign(o.mPieceMap) && mEdgeStates.Assign(o.mEdgeStates) &&
           mTriangleStates.Assign(o.mTriangleStates) && mEdgeQueue.Assign(o.mEdgeQueue) &&
           mVisited.Assign(o.mVisited);
}

}  // namespace ZRK
