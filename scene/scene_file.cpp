// The scene file's layout, and the scene's save, load and refresh of loaded terrain.
#include "scene/scene_file.h"

#include "foundation/byte_stream.h"
#include "foundation/files.h"
#include "scene/scene.h"

namespace ZRK {

const char* const kSceneFileName = "Scenes\\Scene01.zrs";

std::string GetSceneFileReadPath() { return GetModuleDirectory() + "..\\" + kSceneFileName; }

namespace {

// The version that added the legacy records after the objects, and the one
// that replaced them by the scenario block.
const uint8_t kLegacyRecordsVersion = 2;
const uint8_t kScenarioBlockVersion = 3;

// Reads past the legacy records of a version-2 file: each is a version byte
// and, for version 1, three int32 values, each taken while 4 bytes remain.
void SkipLegacyRecords(ByteStream& stream) {
    int32_t count = 0;
    stream.ReadInt(count);
    for (int32_t i = 0; i < count && stream.GetBytesLeft() > 0; ++i) {
        uint8_t version = 0;
        stream.ReadByte(version);
        if (version != 1) continue;
        int32_t value = 0;
        for (int k = 0; k < 3; ++k) stream.ReadInt(value);
    }
}

}  // namespace

void WriteSceneFile(const Scene& scene, ByteStream& stream) {
    int32_t count = 0;
    for (const Layer* layer : scene.mLayers.mLayers) count += layer->mBendObjects.mCount;
    stream.WriteByte(kSceneFileVersion);
    stream.WriteInt(count);
    for (const Layer* layer : scene.mLayers.mLayers)
        for (const BendObject* object : layer->mBendObjects) object->Write(stream);
    if (scene.mCurrentScenario) {
        scene.mCurrentScenario->WriteTo(stream);
    } else {
        const Scenario empty;
        empty.WriteTo(stream);
    }
}

bool ReadSceneFile(Scene& scene, ByteStream& stream) {
    uint8_t version = 0;
    stream.ReadByte(version);
    // A later version is laid out in ways this reader does not know.
    if (version > kSceneFileVersion) return false;
    int32_t count = 0;
    stream.ReadInt(count);
    if (count < 0) return false;
    scene.mBendObjects.Clear();
    // Every record takes at least its version byte, so the objects made
    // never outnumber the bytes of the file.
    for (int32_t i = 0; i < count && stream.GetBytesLeft() > 0; ++i) {
        BendObject* object = scene.mBendObjects.AddNew();
        if (!object) break;
        object->Read(stream);
    }
    if (version == kLegacyRecordsVersion) SkipLegacyRecords(stream);
    if (version == kScenarioBlockVersion && scene.mCurrentScenario) scene.mCurrentScenario->ReadFrom(stream);
    return true;
}

bool Scene::SaveScene() { return SaveSceneTo(GetDataDirectory() + kSceneFileName); }

bool Scene::SaveSceneTo(const std::string& path) {
    ByteStream stream;
    WriteSceneFile(*this, stream);
    BackupFile(path);
    // The stream replaces the file only once the new one is complete.
    if (!stream.SaveToFile(path)) return false;
    mSceneSavedCounter = 0;
    return true;
}

bool Scene::LoadScene() { return LoadSceneFrom(GetSceneFileReadPath()); }

bool Scene::LoadSceneFrom(const std::string& path) {
    ByteStream stream;
    // A missing or unreadable file reads as an empty one: no objects.
    stream.LoadFromFile(path);
    return ReadSceneFile(*this, stream);
}

bool Scene::SaveAndReloadScene() { return SaveAndReloadSceneAt(GetDataDirectory() + kSceneFileName); }

bool Scene::SaveAndReloadSceneAt(const std::string& path) {
    // After a failed save the file may not hold this scene: reading it would
    // lose the terrain in memory.
    if (!SaveSceneTo(path)) return false;
    LoadSceneFrom(path);
    RefreshTerrainObjects();
    return true;
}

}  // namespace ZRK
