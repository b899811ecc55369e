// A toy's drawing: the textured sprite and the debug overlays that make its
// outline, contacts, motion, impulses, penetration piles and elastic network
// visible. Each overlay is an untextured, unlit batch of lines or points with
// one colour per vertex.
#include "foundation/array.h"
#include "scene/mesh_geometry.h"
#include "scene/toy.h"

namespace ZRK {

namespace {

const ColorRGBA kHighlightEdge(255, 255, 0, 255);
const ColorRGBA kPlainEdge(255, 255, 255, 55);
const ColorRGBA kToyContactEdge(255, 0, 0, 255);
const ColorRGBA kTerrainContactEdge(255, 0, 255, 255);
const ColorRGBA kCoveredByToy(0, 200, 200, 255);
const ColorRGBA kCoveredByTerrain(0, 255, 255, 255);
const ColorRGBA kSleepingPoint(0, 70, 200, 255);
const ColorRGBA kAwakePoint(200, 200, 200, 255);
const ColorRGBA kContactPoint(0, 0, 255, 255);
const ColorRGBA kInnerVertex(100, 100, 100, 255);
const ColorRGBA kRed(255, 0, 0, 255);
const ColorRGBA kGreen(0, 255, 0, 255);
const ColorRGBA kYellow(255, 255, 0, 255);
const ColorRGBA kBlue(0, 0, 255, 255);
const ColorRGBA kCyan(0, 255, 255, 255);
const ColorRGBA kViolet(255, 0, 255, 255);
const ColorRGBA kDepthLineInner(255, 100, 100, 155);
const ColorRGBA kDepthLineFoot(200, 200, 200, 155);
const ColorRGBA kMeshSpring(255, 100, 100, 255);
const ColorRGBA kMeshVelocity(100, 255, 100, 255);

// The scales below only stretch lines for display. An impulse of 5000 is drawn 5 units long, and a
// shape change of 0.05 also 5 units. Simulation values are never written back.
constexpr float kSpriteCellSize = 1000.0f;
constexpr float kImpulseScale = 0.001f;
constexpr float kDeformScale = 100.0f;
constexpr float kHeadingLength = 10.0f;
constexpr float kMarkerArm = 2.0f;
constexpr float kVelocityScale = 10.0f;

// The vertices and colours of an overlay while it is assembled.
struct OverlayPoints {
    // The two arrays run in parallel: entry i of each describes the same vertex. Builders that
    // recolour by index after adding rely on this, so points and colours must be added together.
    Array<VectorF> mPoints;
    Array<ColorRGBA> mColours;

    // The room is counted in vertices, so line overlays ask for two per line. Zero is a valid
    // request, as when a toy has no contacts or piles; the arrays are then constructed with room
    // for one.
    explicit OverlayPoints(int32_t room) : mPoints(room > 0 ? room : 1), mColours(room > 0 ? room : 1) {
        mPoints.Resize(room > 0 ? room : 0, 0);
        mColours.Resize(room > 0 ? room : 0, 0);
    }
    void Add(const VectorF& point, const ColorRGBA& colour) {
        mPoints.Add(point);
        mColours.Add(colour);
    }
    // A line batch takes its vertices in pairs, so line k occupies entries 2k and 2k + 1.
    void AddLine(const VectorF& from, const VectorF& to, const ColorRGBA& colour) {
        Add(from, colour);
        Add(to, colour);
    }
    // Hands the points to the batch; with none the batch is emptied, so that
    // it shows nothing.
    void Fill(DrawBatch& batch, int32_t kind) const {
        if (!batch.SetPointsAndColours(kind, mPoints.mItems, mPoints.mCount, mColours.mItems, mColours.mCount))
            batch.FreeArrays();
    }
};

}  // namespace

void Toy::UpdateSprite() {
    if (!mTexture) return;
    DrawBatch& sprite = mBatches[kToyBatchSprite];
    // Without a texture, or when this build fails, the function returns before the triangle grid
    // and lighting are touched. The grid is made from the triangles built here, so it has to come
    // second.
    if (!sprite.BuildToyMeshSprite(mTexture, mMesh, mMesh.mTexCoords, mPosition, mOrientation)) return;
    sprite.BuildTriangleGrid(sprite.mTriangles, kSpriteCellSize);
    sprite.mMaterial.mLighting = 1;
}

void Toy::BuildPointsOverlay(bool highlight) {
    const int32_t n = mWorldPoints.mCount;
    OverlayPoints lines(2 * n);
    const ColorRGBA colour = highlight ? kHighlightEdge : kPlainEdge;
    // No edge is skipped, even a degenerate one, because the recolouring below finds edge e at
    // entries 2e and 2e + 1. With four points, edge 3 runs from point 3 back to point 0 and owns
    // entries 6 and 7.
    for (int32_t i = 0; i < n; ++i)
        lines.AddLine(mWorldPoints[i], mWorldPoints[WrapOutlineIndex(i + 1, n)], colour);
    // A later contact on the same edge wins.
    for (const ContactRecord& contact : mLineContacts) {
        const int32_t edge = contact.mEdgeIndex;
        // The index comes from a contact record and is used to write into the colour array, so one
        // outside the outline is dropped. A mark replaces the highlight colour as well as the
        // plain one.
        if (edge < 0 || edge >= n) continue;
        const ColorRGBA mark = contact.mToyEdge ? kToyContactEdge : kTerrainContactEdge;
        lines.mColours[2 * edge] = mark;
        lines.mColours[2 * edge + 1] = mark;
    }
    lines.Fill(mBatches[kToyBatchPoints], kPrimitiveLines);
}

void Toy::BuildOutlineOverlay() {
    const int32_t n = mWorldPoints.mCount;
    // The first n mesh vertices are the outline and the rest are inner. With 8 outline points and
    // 20 mesh vertices, 12 are inner and the room is 21, the last for the toy's position. A toy
    // without a mesh gets no inner points.
    const int32_t inner = mMesh.mVertices.mCount > n ? mMesh.mVertices.mCount - n : 0;
    OverlayPoints points(n + inner + 1);
    for (int32_t i = 0; i < n; ++i) {
        // Colours go from weakest to strongest: sleep state, then cover by terrain, then by a toy,
        // and finally a point contact, applied after the loop. Points without a record keep the
        // sleep colour.
        ColorRGBA colour = mSleeping ? kSleepingPoint : kAwakePoint;
        if (i < mPointRecords.mCount) {
            if (mPointRecords[i].mToy)
                colour = kCoveredByToy;
            else if (mPointRecords[i].mTerrain)
                colour = kCoveredByTerrain;
        }
        points.Add(mWorldPoints[i], colour);
    }
    for (const ContactRecord& contact : mPointContacts)
        if (contact.mPointIndex >= 0 && contact.mPointIndex < n) points.mColours[contact.mPointIndex] = kContactPoint;
    // Inner vertices exist only in mesh space and are placed by the current pose. They must follow
    // the outline points, whose entries are addressed by outline index above.
    for (int32_t v = n; v < mMesh.mVertices.mCount; ++v) points.Add(LocalToWorld(mMesh.mVertices[v]), kInnerVertex);
    points.Add(mPosition, kRed);
    points.Fill(mBatches[kToyBatchOutline], kPrimitivePoints);
}

void Toy::BuildPositionMarker() {
    OverlayPoints points(5);
    const VectorF p = mPosition;
    // For a toy at (10, 20) this gives the centre, (12, 20), (8, 20), (10, 22) and (10, 18): a
    // small cross that does not turn with the toy.
    for (const VectorF& at : {p, p + VectorF(kMarkerArm, 0), p - VectorF(kMarkerArm, 0), p + VectorF(0, kMarkerArm),
                              p - VectorF(0, kMarkerArm)})
        points.Add(at, kRed);
    points.Fill(mBatches[kToyBatchPositionMarker], kPrimitivePoints);
}

void Toy::BuildMoveVectorsOverlay() {
    const int32_t n = mWorldPoints.mCount;
    OverlayPoints lines(2 * n + 2);
    for (int32_t i = 0; i < n; ++i) {
        const VectorF motion = i < mPointMotion.mCount ? mPointMotion[i] : VectorF(0, 0);
        lines.AddLine(mWorldPoints[i], mWorldPoints[i] + motion, kGreen);
    }
    // This is the local vector (0, -10) turned by the orientation, with the same rotation
    // convention as the outline prediction. Orientation 0 gives (0, -10) and a quarter turn gives
    // (-10, 0).
    const VectorF heading(-kHeadingLength * SinF(mOrientation), -kHeadingLength * CosF(mOrientation));
    lines.AddLine(mPosition, mPosition + heading, kYellow);
    lines.Fill(mBatches[kToyBatchMoveVectors], kPrimitiveLines);
}

void Toy::BuildSpringsOverlay() {
    const int32_t n = mWorldPoints.mCount;
    OverlayPoints lines(2 * n + 2);
    VectorF sum(0, 0);
    for (int32_t i = 0; i < n; ++i) {
        // The deform motion is what the shape change adds to the rigid motion, as left by
        // PredictWorldPoints, so a toy that moves without changing shape shows lines of
        // practically no length.
        const VectorF deform = i < mDeformMotion.mCount ? mDeformMotion[i] : VectorF(0, 0);
        lines.AddLine(mWorldPoints[i], mWorldPoints[i] + deform * kDeformScale, kRed);
        sum = sum + deform;
    }
    // The sum is not averaged: ten points each changed by 0.02 along x draw 2 units each, but 20
    // units from the position.
    lines.AddLine(mPosition, mPosition + sum * kDeformScale, kRed);
    lines.Fill(mBatches[kToyBatchSprings], kPrimitiveLines);
}

void Toy::BuildImpulsesOverlay() {
    const int32_t n = mWorldPoints.mCount;
    OverlayPoints lines(2 * (mPointContacts.mCount + mLineContacts.mCount + mPiles.mCount));
    for (const ContactRecord& contact : mPointContacts) {
        // A point contact's line starts at its outline point, so the index must be valid. Line
        // contacts carry their own point, and a pile uses the middle between entry and exit.
        if (contact.mPointIndex < 0 || contact.mPointIndex >= n) continue;
        const VectorF at = mWorldPoints[contact.mPointIndex];
        lines.AddLine(at, at + contact.mImpulse * kImpulseScale, kBlue);
    }
    for (const ContactRecord& contact : mLineContacts)
        lines.AddLine(contact.mPoint, contact.mPoint + contact.mImpulse * kImpulseScale, kCyan);
    for (const PenetrationPile& pile : mPiles) {
        const VectorF middle = (pile.mEntryPoint + pile.mExitPoint) * 0.5f;
        lines.AddLine(middle, middle + pile.mImpulse * kImpulseScale, kViolet);
    }
    lines.Fill(mBatches[kToyBatchImpulses], kPrimitiveLines);
}

void Toy::BuildContactsOverlay() {
    DrawBatch& batch = mBatches[kToyBatchContacts];
    if (mPiles.mCount == 0) {
        // Freeing the batch removes the lines of an earlier build once the piles are gone.
        batch.FreeArrays();
        return;
    }
    const int32_t n = mWorldPoints.mCount;
    OverlayPoints lines(32);  // room for 32 vertices, growing by 32
    for (const PenetrationPile& pile : mPiles) {
        lines.AddLine(pile.mEntryPoint, pile.mExitPoint, kRed);
        // Entry and exit through the same edge leave no outline points between them, so the red
        // line is enough. An empty outline has no points to walk.
        if (pile.mEntryIndex == pile.mExitIndex || n <= 0) continue;
        const VectorF d = pile.mExitPoint - pile.mEntryPoint;
        // Wrapped so that the comparison ending the walk can match k, which is wrapped too.
        const int32_t exit = WrapOutlineIndex(pile.mExitIndex, n);
        // The points after the entry up to and including the exit, at most once round.
        int32_t k = WrapOutlineIndex(pile.mEntryIndex + 1, n);
        // Edge e runs from point e to e + 1, so the walk starts one past the entry edge. With ten
        // points, entry 8 and exit 1, it visits 9, 0 and 1.
        for (int32_t step = 0; step < n; ++step, k = WrapOutlineIndex(k + 1, n)) {
            const VectorF point = mWorldPoints[k];
            VectorF foot;
            // The second line is perpendicular to the entry-exit line, which makes the crossing
            // the foot of the point's depth. From (0, 0) to (4, 0), point (1, 3) gets direction
            // (0, -4) and foot (1, 0).
            if (LineIntersectionPoint(pile.mEntryPoint, pile.mExitPoint, point, point + VectorF(d.mY, -d.mX), foot)) {
                lines.Add(point, kDepthLineInner);
                lines.Add(foot, kDepthLineFoot);
            }
            if (k == exit) break;
        }
    }
    lines.Fill(batch, kPrimitiveLines);
}

void Toy::BuildToyMeshSpringsOverlay() {
    const int32_t count = mMesh.mVertices.mCount;
    Array<VectorF> lines(2 * mMesh.mSprings.mCount + 1);
    for (const MeshSpring& spring : mMesh.mSprings) {
        // Springs index the mesh vertices directly; one with an end outside them is skipped whole,
        // which keeps the vertices paired.
        if (spring.mI < 0 || spring.mI >= count || spring.mJ < 0 || spring.mJ >= count) continue;
        lines.Add(LocalToWorld(mMesh.mVertices[spring.mI]));
        lines.Add(LocalToWorld(mMesh.mVertices[spring.mJ]));
    }
    DrawBatch& batch = mBatches[kToyBatchMeshSprings];
    if (!batch.SetPointsOneColour(kMeshSpring, kPrimitiveLines, lines.mItems, lines.mCount)) batch.FreeArrays();
}

void Toy::BuildToyMeshVelocitiesOverlay() {
    // The shorter array sets the count, so velocities not sized to the mesh are never read past
    // their end.
    const int32_t count = mMesh.mVertexVelocity.mCount < mMesh.mVertices.mCount ? mMesh.mVertexVelocity.mCount
                                                                                 : mMesh.mVertices.mCount;
    Array<VectorF> lines(2 * count + 1);
    for (int32_t i = 0; i < count; ++i) {
        const VectorF vertex = mMesh.mVertices[i];
        lines.Add(LocalToWorld(vertex));
        // The velocity is in mesh space, so it is scaled and added before the transform. Added
        // afterwards, it would not turn with the toy.
        lines.Add(LocalToWorld(vertex + mMesh.mVertexVelocity[i] * kVelocityScale));
    }
    DrawBatch& batch = mBatches[kToyBatchMeshVelocities];
    if (!batch.SetPointsOneColour(kMeshVelocity, kPrimitiveLines, lines.mItems, lines.mCount)) batch.FreeArrays();
}

}  // namespace ZRK
