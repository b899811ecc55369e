/*
 * Cuts a triangle mesh in two along a chain of its edges. Split first has WalkCut or
 * CutAroundElement lay the chain: both reset the split tables with AllocTables, then leave the
 * chain's vertices in mCutPath and its edges, marked kCut, in mEdgeQueue. Pieces::Make builds both
 * outlines from the ends of that path and lets the queue spread over the triangles on either side
 * until nothing new is reached. The flood reads an edge's place in the queue as its place in the
 * path, so the cut edges must be queued first and in path order.
 */
#include "scene/break_polygon.h"

#include <cmath>

#include "foundation/profiler.h"
#include "foundation/text.h"
#include "scene/contact.h"

namespace ZRK {

namespace {

// Edge and triangle states of a split.
enum { kUnseen = 0, kPiece1 = 1, kPiece2 = 2, kCut = 3 };
// Results of the split's steps besides the error codes.
const int32_t kDone = 0;
// Below zero, so that Split, which hands codes above 0 to the profiler, reports a failed
// allocation or an empty piece by its return value alone.
const int32_t kFailedWithoutCode = -1;

// Lets WalkCut compare headings the short way round: 3.0 and -3.0 radians differ by 6.0, which
// wraps to about -0.28.
float WrapAngle(float angle) { return WrapToRange(angle, -kPi, kTwoPi); }

template <typename T>
bool SizeAndFill(Array<T>& array, int32_t count, const T& value) {
    // The capacity is kept when it is already large enough, so repeated splits of one mesh reuse
    // the tables instead of shrinking and growing them.
    if (!array.Resize(array.mCapacity >= count ? array.mCapacity : count, count)) return false;
    for (int32_t i = 0; i < count; ++i) array[i] = value;
    return true;
}

template <typename T>
bool Trim(Array<T>& array) {
    // An empty array gives its storage back and counts as a success through the comma expression;
    // otherwise the capacity drops to the count.
    return array.mCount == 0 ? (array.Free(), true) : array.Resize(array.mCount, array.mCount);
}

// The other end of an edge record seen from a vertex; -1 when the edge does
// not touch the vertex or has a negative end.
int32_t OtherEnd(const MeshEdge& edge, int32_t vertex) {
    if (edge.mVertex0 < 0 || edge.mVertex1 < 0) return -1;
    if (edge.mVertex0 == vertex) return edge.mVertex1;
    if (edge.mVertex1 == vertex) return edge.mVertex0;
    return -1;
}

// The two pieces while they are made: per piece the source vertex and source
// edge of each of its vertices and edge records.
class Pieces {
public:
    Pieces(const BreakPolygonRequest& request, ToyMesh& source)
        : mSource(source), mPiece{request.mPiece1, request.mPiece2} {}

    int32_t Make();

private:
    ToyMesh& mSource;
    ToyMesh* mPiece[2];
    // Runs parallel to the piece's mVertices: entry i is the source index of piece vertex i.
    // mSourceEdge does the same for mEdges, and CopyFlags depends on both.
    Array<int32_t> mSourceVertex[2];
    Array<int32_t> mSourceEdge[2];

    // The index of a source vertex in one piece, or -1 while it is not there. Vertices of the cut
    // get an index in both pieces, which is why the map holds a pair.
    int32_t& MapOf(int32_t vertex, int32_t piece) {
        MeshIndexPair& pair = mSource.mPieceMap[vertex];
        return piece == kPiece1 ? pair.mFirst : pair.mSecond;
    }
    bool AddVertex(int32_t piece, int32_t vertex);
    int32_t AssignTriangle(int32_t triangle, int32_t piece, bool acrossCut);
    int32_t FixEdges();
    bool CopyFlags();
};

bool Pieces::AddVertex(int32_t piece, int32_t vertex) {
    ToyMesh& mesh = *mPiece[piece - 1];
    // The count before the append is the index the new vertex will have. If an append fails the
    // map entry is left without a vertex, so callers must give up the split.
    MapOf(vertex, piece) = mesh.mVertices.mCount;
    return mesh.mVertices.Add(mSource.mVertices[vertex]) && mSourceVertex[piece - 1].Add(vertex);
}

int32_t Pieces::Make() {
    const Array<int32_t>& path = mSource.mCutPath;
    const int32_t n = mSource.mOutlineCount;
    // A walk without a first step leaves just its start in the path, and CutAroundElement leaves
    // an empty path when it finds no usable chain; both end here.
    if (path.mCount < 2) return BreakPolygon::kErrorShortCut;
    const int32_t a = path[0];
    const int32_t b = path[path.mCount - 1];
    // A cut that stops inside the mesh has no outline vertex to close the pieces with.
    if (a < 0 || a >= n || b < 0 || b >= n) return BreakPolygon::kErrorCutEndsInside;
    // Outline steps from a forward to b. With n = 6 and the path 1, 7, 4, k is 3: piece 1 becomes
    // 4, 5, 0, 1, 7 and piece 2 becomes 1, 2, 3, 4, 7.
    const int32_t k = WrapOutlineIndex(b - a, n);
    for (ToyMesh* piece : mPiece) piece->Free();

    // Outlines: piece 1 from b round to a and back along the cut, piece 2 from
    // a round to b and back along the cut the other way.
    for (int32_t t = 0; t <= n - k; ++t)
        if (!AddVertex(kPiece1, (b + t) % n)) return kFailedWithoutCode;
    for (int32_t j = 1; j + 1 < path.mCount; ++j)
        if (!AddVertex(kPiece1, path[j])) return kFailedWithoutCode;
    for (int32_t t = 0; t <= k; ++t)
        if (!AddVertex(kPiece2, (a + t) % n)) return kFailedWithoutCode;
    for (int32_t j = path.mCount - 2; j >= 1; --j)
        if (!AddVertex(kPiece2, path[j])) return kFailedWithoutCode;
    // So far the pieces hold nothing but outline vertices. The flood appends inner vertices behind
    // them, so the count has to be taken before it starts.
    for (ToyMesh* piece : mPiece) piece->mOutlineCount = piece->mVertices.mCount;

    // Flood fill from the cut edges; the queue grows while it is read.
    Array<int32_t>& queue = mSource.mEdgeQueue;
    // AssignTriangle appends to this queue, so the count is read again on every round.
    for (int32_t q = 0; q < queue.mCount; ++q) {
        const int32_t e = queue[q];
        const MeshEdge edge = mSource.mEdges[e];
        const int32_t state = mSource.mEdgeStates[e].mSecond;
        const int32_t triangles[2] = {edge.mTriangleA, edge.mTriangleB};
        if (state == kUnseen) return BreakPolygon::kErrorEdgeNeverAssigned;
        for (int32_t t : triangles) {
            // Skips a side without a triangle and a triangle that another edge has already brought
            // into a piece.
            if (t < 0 || t >= mSource.mTriangles.mCount || mSource.mTriangleStates[t].mSecond != kUnseen) continue;
            // The states kPiece1 and kPiece2 double as piece numbers, so an edge that belongs to a
            // piece passes it straight on to the triangle.
            int32_t piece = state;
            if (state == kCut) {
                // The cut edges lead the queue in the order of the path.
                const VectorF& w = mSource.mVertices[path[q]];
                const VectorF& x = mSource.mVertices[path[q + 1]];
                const IndexTriangle& tri = mSource.mTriangles[t];
                int32_t z = -1, ends = 0;
                for (int32_t c = 0; c < 3; ++c) {
                    const int32_t v = tri.mIndex[c];
                    if (v == path[q] || v == path[q + 1])
                        ++ends;
                    else
                        z = v;
                }
                // The third corner decides the side of the cut, so the triangle must hold both
                // ends of the edge and one other vertex.
                if (ends != 2 || z < 0) return BreakPolygon::kErrorTriangleMissesCutEdge;
                const VectorF& p = mSource.mVertices[z];
                // Positive to the left of the cut with y pointing up. In the square (0,0), (1,0),
                // (1,1), (0,1) cut from corner 0 to corner 2, corner 3 gives 1 * 1 - 0 * 1 = 1 and
                // goes to piece 1, whose outline is 2, 3, 0. The choice relies on outlines wound
                // this way round.
                const float side = (p.mY - w.mY) * (x.mX - w.mX) - (p.mX - w.mX) * (x.mY - w.mY);
                piece = side > 0.0f ? kPiece1 : kPiece2;
            }
            const int32_t code = AssignTriangle(t, piece, state == kCut);
            if (code != kDone) return code;
        }
    }
    for (ToyMesh* piece : mPiece)
        if (piece->mTriangles.mCount == 0) return kFailedWithoutCode;
    // Has to wait for the whole flood: an edge record can refer to a triangle that gets its index
    // much later than the edge does.
    const int32_t code = FixEdges();
    if (code != kDone) return code;
    if (!CopyFlags()) return kFailedWithoutCode;
    if (!BreakPolygon::WritePiece(mSource, *mPiece[0]) || !BreakPolygon::WritePiece(mSource, *mPiece[1]))
        return kFailedWithoutCode;
    return kDone;
}

// The triangle joins the piece with its missing vertices; its sides keep the
// outline, become outline along the cut, take the piece's edge records, or
// are given to the piece and queued.
int32_t Pieces::AssignTriangle(int32_t triangle, int32_t piece, bool acrossCut) {
    ToyMesh& mesh = *mPiece[piece - 1];
    // The index is noted before the triangle is appended at the end of the method. Nothing in
    // between adds a triangle, so the two agree.
    mSource.mTriangleStates[triangle] = {mesh.mTriangles.mCount, piece};
    const IndexTriangle& tri = mSource.mTriangles[triangle];
    int32_t mapped[3];
    for (int32_t c = 0; c < 3; ++c) {
        const int32_t v = tri.mIndex[c];
        // Outline and cut vertices were mapped by Make, so a corner added here is an inner vertex
        // and lands behind the outline.
        if (MapOf(v, piece) < 0 && !AddVertex(piece, v)) return kFailedWithoutCode;
        mapped[c] = MapOf(v, piece);
    }
    int32_t edges[3];
    for (int32_t c = 0; c < 3; ++c) {
        const int32_t e = mSource.mTriangleEdges[triangle].mIndex[c];
        // Stays -1 for a side without an edge record and for a side on the cut, since both are
        // outline in the piece.
        edges[c] = -1;
        if (e < 0) continue;
        MeshIndexPair& state = mSource.mEdgeStates[e];
        if (state.mSecond == kCut) continue;
        if (state.mSecond == kUnseen) {
            // The first triangle to reach an edge claims it for its piece; the neighbour reached
            // later finds the index in mFirst and shares the record.
            state = {mesh.mEdges.mCount, piece};
            const MeshEdge& edge = mSource.mEdges[e];
            // Both ends are mapped already, being corners of this triangle. The triangle indices
            // stay -1 until FixEdges, because the neighbour may have no index yet.
            const MeshEdge given = {MapOf(edge.mVertex0, piece), MapOf(edge.mVertex1, piece), -1, -1};
            if (!mesh.mEdges.Add(given) || !mSourceEdge[piece - 1].Add(e) || !mSource.mEdgeQueue.Add(e))
                return kFailedWithoutCode;
        } else if (state.mSecond != piece) {
            // The floods from the two sides have met on an edge that is not part of the cut, so
            // the path does not separate the mesh. The code tells which piece ran into the other
            // and whether it came directly over a cut edge.
            if (piece == kPiece1)
                return acrossCut ? BreakPolygon::kErrorPiece1MeetsPiece2AcrossCut : BreakPolygon::kErrorPiece1MeetsPiece2;
            return acrossCut ? BreakPolygon::kErrorPiece2MeetsPiece1AcrossCut : BreakPolygon::kErrorPiece2MeetsPiece1;
        }
        edges[c] = state.mFirst;
    }
    if (!mesh.mTriangles.Add(IndexTriangle::Make(mapped[0], mapped[1], mapped[2])) ||
        !mesh.mTriangleEdges.Add(IndexTriangle::Make(edges[0], edges[1], edges[2])))
        return kFailedWithoutCode;
    return kDone;
}

// Every source edge given to a piece gets its two triangles' indices there.
int32_t Pieces::FixEdges() {
    for (int32_t e = 0; e < mSource.mEdges.mCount; ++e) {
        const MeshIndexPair& state = mSource.mEdgeStates[e];
        if (state.mSecond == kCut) continue;
        // No flood came here, so this part of the mesh is not connected to the cut through edge
        // records.
        if (state.mSecond == kUnseen) return BreakPolygon::kErrorEdgeNeverReached;
        ToyMesh& mesh = *mPiece[state.mSecond - 1];
        if (state.mFirst < 0 || state.mFirst >= mesh.mEdges.mCount) return BreakPolygon::kErrorEdgeWithoutIndex;
        const MeshEdge& edge = mSource.mEdges[e];
        const int32_t triangleCount = mSource.mTriangles.mCount;
        auto inPiece = [&](int32_t t) {
            return t >= 0 && t < triangleCount && mSource.mTriangleStates[t].mSecond == state.mSecond &&
                   mSource.mTriangleStates[t].mFirst >= 0;
        };
        // An edge record off the cut must have a triangle on both sides, each in the edge's own
        // piece; a missing triangle (-1) fails here too.
        if (!inPiece(edge.mTriangleA)) return BreakPolygon::kErrorFirstTriangleElsewhere;
        if (!inPiece(edge.mTriangleB)) return BreakPolygon::kErrorSecondTriangleElsewhere;
        mesh.mEdges[state.mFirst].mTriangleA = mSource.mTriangleStates[edge.mTriangleA].mFirst;
        mesh.mEdges[state.mFirst].mTriangleB = mSource.mTriangleStates[edge.mTriangleB].mFirst;
    }
    return kDone;
}

// Core edge and vertex flags and texture coordinates through the maps.
bool Pieces::CopyFlags() {
    for (int32_t p = 0; p < 2; ++p) {
        ToyMesh& mesh = *mPiece[p];
        const Array<int32_t>& vertices = mSourceVertex[p];
        const Array<int32_t>& edges = mSourceEdge[p];
        // Each of these arrays is optional and counts as present when its length matches the
        // source; otherwise the piece goes without it.
        if (mSource.mCoreEdges.mCount == mSource.mEdges.mCount) {
            if (!mesh.mCoreEdges.Resize(edges.mCount, edges.mCount)) return false;
            for (int32_t i = 0; i < edges.mCount; ++i) mesh.mCoreEdges[i] = mSource.mCoreEdges[edges[i]];
        }
        if (mSource.mCoreVertices.mCount == mSource.mVertices.mCount) {
            if (!mesh.mCoreVertices.Resize(vertices.mCount, vertices.mCount)) return false;
            for (int32_t i = 0; i < vertices.mCount; ++i) mesh.mCoreVertices[i] = mSource.mCoreVertices[vertices[i]];
        }
        if (mSource.mTexCoords.mCount == mSource.mVertices.mCount) {
            if (!mesh.mTexCoords.Resize(vertices.mCount, vertices.mCount)) return false;
            for (int32_t i = 0; i < vertices.mCount; ++i) mesh.mTexCoords[i] = mSource.mTexCoords[vertices[i]];
        }
    }
    return true;
}

// The cut from an outline point: from the first outline vertex with an edge
// record, edge by edge toward the impulse's direction (seen from the start),
// turned a little at every step, until an outline vertex is reached or no
// candidate is left.
int32_t WalkCut(const BreakPolygonRequest& request, ToyMesh& source) {
    const int32_t n = source.mOutlineCount;
    if (request.mOutlineIndex < 0 || request.mOutlineIndex >= n) return BreakPolygon::kErrorIndexOutOfRange;
    if (!BreakPolygon::AllocTables(source)) return kFailedWithoutCode;
    int32_t start = request.mOutlineIndex;
    for (int32_t tries = 0; tries < n; ++tries) {
        // With n = 6 and index 4 the order is 4, 5, 0, 1, 2, 3. If no vertex has an edge the last
        // one tried is kept, the walk finds no candidate, and Make reports kErrorShortCut.
        start = (request.mOutlineIndex + tries) % n;
        if (source.mVertexEdges.First(start) >= 0) break;
    }
    source.mCutPath.Add(start);
    source.mVisited[start] = 1;
    // Headings are measured from here rather than from the current vertex, so a step to one side
    // is made up for by later choices instead of shifting the whole cut.
    const VectorF from = source.mVertices[start];
    const int32_t before = start == 0 ? n - 1 : start - 1;
    const int32_t after = start + 1 < n ? start + 1 : 0;
    const bool coreFlags = source.mCoreEdges.mCount == source.mEdges.mCount;
    float direction = request.mImpulse.GetAngle();
    int32_t current = start;
    for (bool first = true;; first = false) {
        int32_t best = -1, bestEdge = -1;
        float bestDifference = 0.0f;
        for (int32_t node = source.mVertexEdges.First(current); node >= 0; node = source.mVertexEdges.Next(node)) {
            const int32_t e = source.mVertexEdges.mValues[node];
            if (e < 0 || e >= source.mEdges.mCount) return BreakPolygon::kErrorBadEdgeList;
            const int32_t candidate = OtherEnd(source.mEdges[e], current);
            if (candidate < 0 || candidate >= source.mVertices.mCount) return BreakPolygon::kErrorBadEdgeList;
            // A first step to an outline neighbour would run along the border and cut nothing off.
            // Later steps may end on such a neighbour, since an inner vertex then lies between.
            if (first && (candidate == before || candidate == after)) continue;
            if (!request.mCoreToo && coreFlags && source.mCoreEdges[e]) continue;
            // No vertex is entered twice, so the path cannot cross itself at a vertex and the walk
            // ends after at most as many steps as there are vertices.
            if (source.mVisited[candidate]) continue;
            const float difference = std::fabs(WrapAngle((source.mVertices[candidate] - from).GetAngle() - direction));
            if (best < 0 || difference < bestDifference) {
                best = candidate;
                bestEdge = e;
                bestDifference = difference;
            }
        }
        // A dead end is no error yet: Make returns kErrorCutEndsInside if the path stops on an
        // inner vertex.
        if (best < 0) break;
        source.mCutPath.Add(best);
        source.mEdgeQueue.Add(bestEdge);
        source.mEdgeStates[bestEdge] = {0, kCut};
        source.mVisited[best] = 1;
        if (request.mShifter != 0.0f) {
            if (request.mRandomizer != 0.0f && request.mRandom) {
                // The turn comes after the step is chosen, so the first step follows the impulse
                // itself. With a shifter of 0.1 and a randomizer of 2 the heading falls by up to
                // 0.2.
                direction = direction - request.mShifter * request.mRandom->GetFloatScaled(request.mRandomizer);
                request.mRandom->Step();
            } else {
                direction = direction + request.mShifter;
            }
            direction = WrapAngle(direction);
        }
        if (best < n) break;
        current = best;
    }
    return kDone;
}

// The cut around one triangle: along the diagonal that cuts off an ear of
// three outline corners, or through its inner corner.
int32_t CutAroundElement(int32_t element, ToyMesh& source) {
    const int32_t n = source.mOutlineCount;
    if (element >= source.mTriangles.mCount) return BreakPolygon::kErrorIndexOutOfRange;
    if (!BreakPolygon::AllocTables(source)) return kFailedWithoutCode;
    const IndexTriangle& tri = source.mTriangles[element];
    const int32_t p = tri.mIndex[0], q = tri.mIndex[1], r = tri.mIndex[2];
    Array<int32_t>& path = source.mCutPath;
    if (p < n && q < n && r < n) {
        const int32_t corners[3] = {p, q, r};
        for (int32_t c = 0; c < 3; ++c) {
            const int32_t x = corners[c];
            // Looks for two corners that lie two outline steps apart, so that the diagonal cuts
            // off the vertex between them. With n = 6 and triangle 1, 2, 3, x = 1 gives y = 3 and
            // the path 1, 3. If no corners match, the path stays empty.
            const int32_t y = (x + 2) % n;
            if (y != x && (y == corners[(c + 1) % 3] || y == corners[(c + 2) % 3])) {
                path.Add(x);
                path.Add(y);
                break;
            }
        }
    } else {
        // Through the first inner corner, from the corner before it to the one after.
        const int32_t inner = p >= n ? 0 : q >= n ? 1 : 2;
        // With the inner corner at place 1 the places visited are 0, 1, 2. If a neighbouring
        // corner is inner as well, the path has an inner end and Make refuses it.
        for (int32_t c = 2; c <= 4; ++c) path.Add(tri.mIndex[(inner + c) % 3]);
    }
    for (int32_t j = 0; j + 1 < path.mCount; ++j) {
        int32_t found = -1;
        for (int32_t node = source.mVertexEdges.First(path[j]); node >= 0; node = source.mVertexEdges.Next(node)) {
            const int32_t e = source.mVertexEdges.mValues[node];
            if (e >= 0 && e < source.mEdges.mCount && OtherEnd(source.mEdges[e], path[j]) == path[j + 1]) {
                found = e;
                break;
            }
        }
        if (found < 0) {
            // One missing edge voids the whole chain. The marks are cleared through the queue, so
            // this must come before the queue is emptied.
            for (int32_t queued : source.mEdgeQueue) source.mEdgeStates[queued] = {0, kUnseen};
            source.mEdgeQueue.Empty();
            path.Empty();
            break;
        }
        source.mEdgeQueue.Add(found);
        source.mEdgeStates[found] = {0, kCut};
    }
    return kDone;
}

}  // namespace

bool BreakPolygon::AllocTables(ToyMesh& source) {
    const int32_t vertices = source.mVertices.mCount;
    // Leftovers of an earlier split would read as decided edges and triangles, so both ways of
    // laying a cut start here. Room for every vertex is enough for the path, which holds none
    // twice.
    source.mCutPath.Empty();
    source.mEdgeQueue.Empty();
    return (source.mCutPath.mCapacity >= vertices || source.mCutPath.Resize(vertices, 0)) &&
           SizeAndFill(source.mPieceMap, vertices, MeshIndexPair{-1, -1}) &&
           SizeAndFill(source.mEdgeStates, source.mEdges.mCount, MeshIndexPair{0, kUnseen}) &&
           SizeAndFill(source.mTriangleStates, source.mTriangles.mCount, MeshIndexPair{0, kUnseen}) &&
           SizeAndFill(source.mVisited, vertices, static_cast<uint8_t>(0));
}

bool BreakPolygon::Split(const BreakPolygonRequest& request, int32_t element, ToyMesh& source) {
    RaiseCounter(kProfilerBreakPolygonCalls);
    if (source.mVertices.mCount == 3) return false;
    // Make frees both pieces before it reads the source, so a piece that is the source would wipe
    // it out, and two equal pieces would overwrite each other.
    if (!request.mPiece1 || !request.mPiece2 || request.mPiece1 == &source || request.mPiece2 == &source ||
        request.mPiece1 == request.mPiece2 || source.mOutlineCount < 3)
        return false;
    int32_t code = element < 0 ? WalkCut(request, source) : CutAroundElement(element, source);
    if (code == kDone) {
        Pieces pieces(request, source);
        code = pieces.Make();
    }
    if (code == kDone) return true;
    if (code > 0 && gProfiler) gProfiler->SetInt(kProfilerBreakPolygonLastError, code);
    return false;
}

bool BreakPolygon::WritePiece(const ToyMesh& source, ToyMesh& piece) {
    piece.mDentRadius = source.mDentRadius;
    piece.mDentFarRange = source.mDentFarRange;
    if (!Trim(piece.mVertices) || !Trim(piece.mEdges) || !Trim(piece.mTriangles) || !Trim(piece.mTriangleEdges) ||
        !Trim(piece.mTexCoords) || !Trim(piece.mCoreEdges) || !Trim(piece.mCoreVertices))
        return false;
    if (!piece.BuildAdjacency() || !piece.ComputeAreas() || !piece.SetupSprings() || !piece.ComputeEdgeLengths())
        return false;
    // The centroid is taken in the source's coordinates and kept before the shift. The radius and
    // the rest shape follow it, so they describe the centred vertices.
    piece.mPieceOffset = piece.Centroid(piece.PolygonArea());
    VectorFArray::SubVector(piece.mVertices.mItems, piece.mVertices.mCount, piece.mPieceOffset);
    piece.ComputeBoundingRadius();
    return piece.StoreRestShape();
}

}  // namespace ZRK
