// The scene file's layout, and the scene's save, load and refresh of loaded terrain.
#include "scene/scene_file.h"

#include <cstring>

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

// True when the file holds exactly the bytes written to the stream.
bool FileHoldsStream(const std::string& path, const ByteStream& stream) {
    ByteStream old;
    return old.LoadFromFile(path) && old.mSize == stream.mCursor &&
           (old.mSize == 0 || std::memcmp(old.mData, stream.mData, static_cast<size_t>(old.mSize)) == 0);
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
    // A later version is laid out in ways this reader does not know.
    if (!stream.ReadByte(version) || version > kSceneFileVersion) return false;
    int32_t count = 0;
    if (!stream.ReadInt(count) || count < 0) return false;
    // The file is read into lists of its own: the scene's objects and
    // scenario are replaced only by a file that was read whole.
    PtrArray<BendObject> objects(scene.mBendObjects.mGrowBy);
    // Every record takes at least its version byte, so the objects made
    // never outnumber the bytes of the file.
    for (int32_t i = 0; i < count; ++i) {
        if (stream.mRanShort || stream.GetBytesLeft() == 0) return false;
        BendObject* object = objects.AddNew();
        if (!object) return false;
        object->Read(stream);
    }
    if (version == kLegacyRecordsVersion) SkipLegacyRecords(stream);
    Scenario scenario;
    const bool hasScenario = version == kScenarioBlockVersion;
    if (hasScenario) scenario.ReadFrom(stream);
    if (!stream.WasReadWhole()) return false;

    scene.mBendObjects.SwapWith(objects);  // the old objects go with `objects`
    if (hasScenario && scene.mCurrentScenario) scene.mCurrentScenario->TakeContentsOf(scenario);
    return true;
}

bool Scene::SaveScene() { return SaveSceneTo(GetDataDirectory() + kSceneFileName); }

bool Scene::SaveSceneTo(const std::string& path) {
    ByteStream stream;
    WriteSceneFile(*this, stream);
    // The old file goes only once its backup holds it (or it holds these very
    // bytes); the backups folder is made when it is missing.
    if (PathExists(path)) {
        const std::string backups = GetFileDirectory(path) + "backups";
        if (!IsFolder(backups)) CreateFolder(backups);
        if (!BackupFile(path) && !FileHoldsStream(path, stream)) return false;
    }
    // The stream replaces the file only once the new one is complete.
    if (!stream.SaveToFile(path)) return false;
    mSceneSavedCounter = 0;
    return true;
}

bool Scene::LoadScene() { return LoadSceneFrom(GetSceneFileReadPath()); }

bool Scene::LoadSceneFrom(const std::string& path) {
    // A missing file reads as an empty one: no objects, the scenario kept.
    if (!PathExists(path)) {
        mBendObjects.Clear();
        return true;
    }
    ByteStream stream;
    if (stream.LoadFromFile(path) && ReadSceneFile(*this, stream)) return true;
    // A file that is there but cannot be read whole, or is damaged, changes nothing.
    mRefusedSceneFile = path;
    return false;
}

bool Scene::SaveAndReloadScene() { return SaveAndReloadSceneAt(GetDataDirectory() + kSceneFileName); }

bool Scene::SaveAndReloadSceneAt(const std::string& path) {
    // After a failed save the file may not hold this scene: reading it would
    // lose the terrain in memory.
    if (!SaveSceneTo(path)) return false;
    if (LoadSceneFrom(path)) RefreshTerrainObjects();
    return true;
}

}  // namespace ZRK
