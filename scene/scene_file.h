// The scene file "Scenes\Scene01.zrs": the terrain and scenery bend objects
// and the scenario, the one file the editor saves and the default scene loads.
//
// Version 3 (the one written): uint8 version, int32 object count N, N
// bend-object records layer by layer from the first layer to the last and in
// each layer's drawing order, then the scenario block. Versions 0 to 2 end
// after the objects, version 2 with legacy records that are read past.
#pragma once

#include <cstdint>
#include <string>

namespace ZRK {

class ByteStream;
class Scene;

constexpr uint8_t kSceneFileVersion = 3;
// The scene file inside the data directory.
extern const char* const kSceneFileName;

// The scene file as the program reads it: its folder + "..\Scenes\Scene01.zrs".
std::string GetSceneFileReadPath();

// Appends the version-3 file of the scene to the stream: the bend objects of
// every layer's list (objects in no list are left out) and the scene's
// scenario (an empty one when the scene has none).
void WriteSceneFile(const Scene& scene, ByteStream& stream);

// Reads a scene file of version 0 to 3 from the stream into the scene: every
// bend object is replaced by the file's, and a version-3 file's scenario
// block replaces the scene's scenario (when it has one). The file is taken
// whole or not at all: false, the scene and its scenario unchanged, for an
// empty stream, a version above 3, a negative object count, any read that
// finds fewer bytes than it needs (a cut file, a count beyond the records)
// or bytes left over after the last record. The layers, the collision grid
// and the lights are left for Scene::RefreshTerrainObjects.
bool ReadSceneFile(Scene& scene, ByteStream& stream);

}  // namespace ZRK
