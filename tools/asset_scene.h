// The default scene file "Scenes/Scene01.zrs": the terrain of the physics layer, the scenery
// of the layers behind and in front of it, and the scenario's robots, written through the
// engine's own scene-file writer.
#pragma once

#include <string>
#include <vector>

#include "tools/asset_terrain.h"

namespace ZRK {
namespace assets {

// Writes the scene file to the path. The pictures give the sizes of the terrain pictures the
// scene names; false when one is missing or the file cannot be written.
bool WriteDefaultScene(const std::string& path, const std::vector<TerrainPicture>& pictures);

}  // namespace assets
}  // namespace ZRK
