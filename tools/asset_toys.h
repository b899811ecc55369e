// The toys' pictures. A toy takes its physical outline from its picture's alpha (traced at
// alpha 10), so every toy picture is one solid, hole-free, 4-connected shape: alpha 255
// inside, an anti-aliased rim of at least 16 and 0 everywhere outside.
#pragma once

#include <string>
#include <vector>

#include "tools/asset_canvas.h"

namespace ZRK {
namespace assets {

struct ToyPicture {
    std::string mName;  // path inside the texture tree, with "/"
    Canvas mCanvas;
};

// Every toy picture: the twelve test toys of the default scene ("Toys/new/NewToys_01.png"
// to "_12"), the heavy wheel "Toys/toy14.png", the gun's bullet "Toys/toy16.png" and the
// plain toy block "Toys/toy1.png".
std::vector<ToyPicture> PaintToys();

// Alpha below which a toy picture's pixels are written fully transparent.
const int kToyAlphaCutoff = 16;

// The number of 4-connected regions of pixels whose alpha reaches `cutoff` (0..255).
int CountSolidRegions(const Canvas& canvas, int cutoff);

}  // namespace assets
}  // namespace ZRK
