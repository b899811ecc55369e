// Time to create a toy from fully opaque square pictures of 64, 256 and 1024
// pixels, written as PNGs into a temporary data tree: the first toy (picture
// decoded, outline traced and simplified, mesh built and cached), further
// cold toys (a fresh texture library, so the picture-shape cache is empty but
// the decoded picture is kept), and warm toys that copy the cached mesh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "render/texture_library.h"
#include "scene/toy.h"
#include "tests/support/toy_picture_tree.h"

using namespace ZRK;
using ZRK::test::PicturePixels;
using ZRK::test::ToyPictureTree;

namespace {

double Milliseconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Creates one toy of the picture and returns the time it took; the toy's
// vertex count goes to `vertices` (0 when creation failed).
double TimeCreate(const std::string& picture, int& vertices) {
    Toy* toy = new Toy();
    auto start = std::chrono::steady_clock::now();
    bool made = toy->CreateFromTexture(picture, VectorF(0, 0), false, 0, 0, VectorF(1, 1), 1, false, true, 0);
    double time = Milliseconds(start);
    vertices = made ? toy->mMesh.mVertices.mCount : 0;
    delete toy;
    return time;
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

}  // namespace

int main() {
    std::printf("%8s %9s %10s %14s %14s\n", "picture", "vertices", "first ms", "cold cache ms", "warm cache ms");
    for (int size : {64, 256, 1024}) {
        ToyPictureTree tree;
        if (!tree.IsValid()) {
            std::printf("no temporary data tree\n");
            return 1;
        }
        const std::string picture = "Toys\\opaque" + std::to_string(size) + ".png";
        PicturePixels pixels(size, size);
        pixels.Fill(0, 0, size, size, 180, 120, 60, 255);
        if (!tree.Tree().WritePicture(picture, pixels)) {
            std::printf("%5dpx^2 could not write the picture\n", size);
            continue;
        }
        const int runs = size <= 64 ? 50 : size <= 256 ? 10 : 2;
        int vertices = 0;
        tree.Library();
        const double first = TimeCreate(picture, vertices);

        std::vector<double> cold;
        for (int run = 0; run < runs; ++run) {
            TextureLibrary* library = new TextureLibrary(tree.Tree().TexturesFolder());
            cold.push_back(TimeCreate(picture, vertices));
            delete library;
        }
        std::vector<double> warm;
        TextureLibrary* library = new TextureLibrary(tree.Tree().TexturesFolder());
        TimeCreate(picture, vertices);  // fills the picture-shape cache
        for (int run = 0; run < runs * 10; ++run) warm.push_back(TimeCreate(picture, vertices));
        delete library;

        std::printf("%5dpx^2 %9d %10.3f %14.3f %14.3f%s\n", size, vertices, first, Median(cold), Median(warm),
                    vertices ? "" : "  (no toy: the mesh was refused)");
    }
    return 0;
}
