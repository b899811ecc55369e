// Time of the dent step (a hard point contact: dent pushes, three relaxation
// rounds, inertia), of one elastic network update and of a break (the cut,
// the pieces' meshes and the pieces made into toys) for square toys of sides
// 64, 128 and 256 with outline points about 6 units apart.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "scene/toy.h"
#include "tests/support/outline_toy.h"

using namespace ZRK;
using ZRK::test::CentredSquare;
using ZRK::test::MakeOutlineToy;
using ZRK::test::NearestOutlineVertex;

namespace {

template <typename Work>
double MedianMilliseconds(int runs, const Work& work) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        Toy toy;
        if (!work(toy, true)) return -1;
        const auto start = std::chrono::steady_clock::now();
        work(toy, false);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    std::printf("%6s %9s %10s %12s %10s\n", "side", "vertices", "dent ms", "elastic ms", "break ms");
    for (float side : {64.0f, 128.0f, 256.0f}) {
        const int runs = side <= 64 ? 50 : side <= 128 ? 20 : 5;
        int vertices = 0;
        // Each work runs once to set the toy up and once to be timed.
        const double dent = MedianMilliseconds(runs, [&](Toy& toy, bool setUp) {
            if (!setUp) {
                toy.Deform();
                return true;
            }
            if (!MakeOutlineToy(toy, CentredSquare(side, 6), VectorF(0, 0))) return false;
            vertices = toy.mMesh.mVertices.mCount;
            ContactRecord contact{};
            contact.mPointIndex = NearestOutlineVertex(toy.mMesh, VectorF(0, -side / 2));
            contact.mImpulse = VectorF(0, 1600.0f * toy.mMass);
            toy.mPointContacts.Add(contact);
            toy.mMinimalImpulseToBreakHull = 1e30f;
            return true;
        });
        const double elastic = MedianMilliseconds(runs, [&](Toy& toy, bool setUp) {
            if (!setUp) {
                toy.mMesh.Update(1.0f / 200.0f);
                return true;
            }
            if (!MakeOutlineToy(toy, CentredSquare(side, 6), VectorF(0, 0))) return false;
            toy.mMesh.RebuildSprings();
            toy.mMesh.ApplyImpulse(VectorF(0, 400), VectorF(0, -side / 2));
            return true;
        });
        const double split = MedianMilliseconds(runs, [&](Toy& toy, bool setUp) {
            if (setUp) {
                if (!MakeOutlineToy(toy, CentredSquare(side, 6), VectorF(0, 0))) return false;
                toy.RequestBreak(NearestOutlineVertex(toy.mMesh, VectorF(0, -side / 2)), VectorF(0, 1), true);
                return true;
            }
            Toy a, b;
            return toy.BreakApart(&a, &b);
        });
        std::printf("%6.0f %9d %10.3f %12.3f %10.3f\n", side, vertices, dent, elastic, split);
    }
    return 0;
}
