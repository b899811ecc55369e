// Terrain and scenery pictures for bend objects. A bend object's outline is traced at alpha
// 128 and its fill covers every cell holding any alpha, so each picture is one solid shape
// with a clean edge; scenery pictures are meant for the depth layers behind the toys.
#pragma once

#include <string>
#include <vector>

#include "tools/asset_canvas.h"

namespace ZRK {
namespace assets {

struct TerrainPicture {
    std::string mName;  // path inside the texture tree, with "/"
    Canvas mCanvas;
    int mAlphaCutoff;
};

// The sky's colours (red, green, blue) at the top and at the foot of its gradient.
constexpr int kSkyTop[3] = {46, 84, 138};
constexpr int kSkyFoot[3] = {166, 194, 208};

// "Terrain/ground01.png" (a long grassy strip), "Terrain/ground02.png" (a hill),
// "Terrain/ramp01.png", "Terrain/rock01.png", "Terrain/platform01.png",
// "Scenery/hills01.png", "Scenery/cloud01.png", "Scenery/sky01.png" (the sky's
// gradient, top to foot) and "Scenery/sky02.png" (white, for the sky beyond it).
std::vector<TerrainPicture> PaintTerrain();

}  // namespace assets
}  // namespace ZRK
