// The split of a toy mesh into two pieces along a line of mesh edges: the cut
// path (walked from an outline point in the direction of the break impulse,
// or around one mesh triangle), the two pieces' outlines from the cut's ends,
// their triangles by a flood fill from the cut edges, and the pieces' meshes
// finished and centred on their centroids. The tables of the split stay in
// the source mesh (the cut path gives the shards their places).
#pragma once

#include <cstdint>

#include "foundation/random_generator.h"
#include "foundation/vector.h"
#include "scene/toy_mesh.h"

namespace ZRK {

// What a split needs besides the element and the source mesh.
struct BreakPolygonRequest {
    int32_t mOutlineIndex;     // where the walked cut starts
    ToyMesh* mPiece1;          // the piece from the cut's last vertex round to its first
    ToyMesh* mPiece2;          // the piece from the cut's first vertex round to its last
    float mShifter;            // the cut's direction turns by this at every step
    float mRandomizer;         // when not 0 the turn is -(shifter x a random float in (0, randomizer))
    bool mCoreToo;             // the cut may cross core edges
    RandomGenerator* mRandom;
    VectorF mImpulse;          // the cut's direction
};

class BreakPolygon {
public:
    // The codes stored in "last error in BreakPolygon function" when a split fails.
    enum Error {
        kErrorIndexOutOfRange = 1,
        kErrorBadEdgeList = 2,
        kErrorShortCut = 3,
        kErrorPiece1MeetsPiece2AcrossCut = 4,
        kErrorPiece2MeetsPiece1AcrossCut = 5,
        kErrorPiece1MeetsPiece2 = 6,
        kErrorPiece2MeetsPiece1 = 7,
        kErrorEdgeNeverAssigned = 8,
        kErrorEdgeWithoutIndex = 9,
        kErrorFirstTriangleElsewhere = 10,
        kErrorSecondTriangleElsewhere = 11,
        kErrorEdgeNeverReached = 12,
        kErrorCutEndsInside = 13,  // the cut ends on an inner vertex: no outline to close the pieces
        kErrorTriangleMissesCutEdge = 105,
    };

    // Splits the source mesh into the request's two piece meshes: with an
    // element >= 0 around that triangle, otherwise from the request's outline
    // index. Counts the call in "BreakPolygon function calls last frame";
    // false on failure (a three-vertex mesh or a piece without triangles
    // without a code). The pieces must be meshes other than the source.
    static bool Split(const BreakPolygonRequest& request, int32_t element, ToyMesh& source);
    // Sizes the split tables of the source for its vertices, edges and triangles.
    static bool AllocTables(ToyMesh& source);
    // Finishes a piece's mesh: the source's dent settings, the adjacency, areas,
    // relaxation springs and edge lengths, the vertices moved so that the
    // piece's centroid (kept as mPieceOffset) is its origin, the bounding
    // radius and the rest shape.
    static bool WritePiece(const ToyMesh& source, ToyMesh& piece);
};

}  // namespace ZRK
