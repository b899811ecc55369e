// Time to build the toy mesh of fully opaque, square pictures of 64, 256 and
// 1024 pixels. The outline is what the picture-shape code hands over for such
// a picture: the traced square, simplified to points about 6 pixels apart
// along each side, centred on its centroid.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "scene/toy_mesh.h"

using namespace ZRK;

namespace {

const float kSpacing = 6.0f;  // longest segment the default shape smoothing keeps

std::vector<VectorF> SquareOutline(int size) {
    float half = static_cast<float>(size) * 0.5f;
    const VectorF corners[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    std::vector<VectorF> outline;
    for (int side = 0; side < 4; ++side) {
        VectorF from = corners[side];
        VectorF to = corners[(side + 1) % 4];
        int steps = static_cast<int>(std::ceil(static_cast<float>(size) / kSpacing));
        for (int k = 0; k < steps; ++k)
            outline.push_back(from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps)));
    }
    return outline;
}

}  // namespace

int main() {
    std::printf("%8s %8s %9s %10s %8s %12s  %s\n", "picture", "outline", "vertices", "triangles", "edges",
                "build ms", "result");
    for (int size : {64, 256, 1024}) {
        std::vector<VectorF> outline = SquareOutline(size);
        int runs = size <= 64 ? 200 : size <= 256 ? 20 : 3;
        std::vector<double> times;
        bool built = false;
        int vertices = 0, triangles = 0, edges = 0;
        for (int run = 0; run < runs; ++run) {
            ToyMesh mesh;
            auto start = std::chrono::steady_clock::now();
            built = mesh.Build(outline.data(), static_cast<int32_t>(outline.size()));
            auto end = std::chrono::steady_clock::now();
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            vertices = mesh.mVertices.mCount;
            triangles = mesh.mTriangles.mCount;
            edges = mesh.mEdges.mCount;
        }
        std::sort(times.begin(), times.end());
        double median = times[times.size() / 2];
        std::printf("%5dpx^2 %8zu %9d %10d %8d %12.3f  %s\n", size, outline.size(), vertices, triangles, edges, median,
                    built ? "built" : "refused: more than 32768 vertices or edges");
    }
    return 0;
}
