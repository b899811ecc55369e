// Toys and meshes made straight from outlines, without pictures: for the
// tests of dents, elastic deformation and breaking, where the shape must be
// known exactly.
#pragma once

#include <cmath>
#include <vector>

#include "scene/toy.h"

namespace ZRK {
namespace test {

using Outline = std::vector<VectorF>;

// The corners joined by straight runs of points at most spacing apart, as a
// traced and smoothed picture outline has them (0 = the corners alone).
inline Outline Spaced(const Outline& corners, float spacing) {
    if (spacing <= 0.0f) return corners;
    Outline out;
    for (size_t i = 0; i < corners.size(); ++i) {
        VectorF a = corners[i];
        VectorF d = corners[(i + 1) % corners.size()] - a;
        int steps = static_cast<int>(std::ceil(d.GetLength() / spacing));
        for (int k = 0; k < steps; ++k) out.push_back(a + d * (static_cast<float>(k) / static_cast<float>(steps)));
    }
    return out;
}

// A square of the given side centred on the origin, in the traced winding
// (right along the top, down the right side; y grows downward).
inline Outline CentredSquare(float side, float spacing) {
    const float h = side * 0.5f;
    return Spaced({{-h, -h}, {h, -h}, {h, h}, {-h, h}}, spacing);
}

// Builds the toy's mesh from the outline (toy-local coordinates), its core
// flags (with a core radius > 0 only the radius rule), mass and inertia, and
// places it with the scene's default tick terms. False when the mesh fails.
inline bool MakeOutlineToy(Toy& toy, const Outline& outline, VectorF position, float orientation = 0,
                           float coreRadius = 0) {
    if (!toy.mMesh.Build(outline.data(), static_cast<int32_t>(outline.size()))) return false;
    if (coreRadius > 0) {
        toy.mMesh.mNearVertexRadius = 0;
        toy.mMesh.mCoreRadius = coreRadius;
    }
    toy.mMesh.ComputeCoreFlags();
    const int32_t n = toy.mMesh.mOutlineCount;
    toy.mLocalPoints.Resize(n + 1, n);
    toy.mLocalPoints.Write(0, n, toy.mMesh.mVertices.mItems);
    toy.mLocalPoints.mItems[n] = toy.mLocalPoints[0];
    toy.mArea = toy.mMesh.PolygonArea();
    toy.UpdateMass();
    toy.UpdateInertia();
    toy.mOrigWeight = toy.mMass;
    toy.SetDt(1.0f / 210.0f, 210.0f, 0.5f / (210.0f * 210.0f));
    toy.Place(orientation, true, position);
    return true;
}

// The index of the outline vertex nearest to a toy-local point.
inline int32_t NearestOutlineVertex(const ToyMesh& mesh, VectorF p) {
    return VectorFArray::IndexOfNearest(mesh.mVertices.mItems, mesh.mOutlineCount, p);
}

}  // namespace test
}  // namespace ZRK
