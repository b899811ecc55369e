// Reads arbitrary bytes as a scene file into a scene with a scenario, then
// uses what was read the way the scene does before the pictures come: the
// objects go to their layers, the scene is written back and read again, and
// the scenario's entries are listed for the editor page and spawned (no
// definition file exists here, so none is built).
#include <cstdint>
#include <cstdlib>

#include "foundation/byte_stream.h"
#include "scene/scene.h"
#include "scene/scene_file.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ZRK;
    // One scene for every input: making one reserves room for a long run's samples.
    static Scenario* scenario = new Scenario();
    static Scene* scene = [] {
        Scene* made = new Scene();
        made->mLayers.ResetDefaults();
        made->mCurrentScenario = scenario;
        return made;
    }();
    ByteStream stream;
    if (!LoadFuzzInput(data, size, stream)) return 0;
    // A refused file leaves the objects and the scenario as they were.
    const int32_t objectsBefore = scene->mBendObjects.mCount;
    const int32_t robotsBefore = scenario->GetRobotsCount();
    const bool accepted = ReadSceneFile(*scene, stream);
    if (!accepted && (scene->mBendObjects.mCount != objectsBefore || scenario->GetRobotsCount() != robotsBefore))
        std::abort();
    if (accepted) {
        scene->AssignObjectsToLayers();
        ByteStream written;
        WriteSceneFile(*scene, written);
        written.mSize = written.mCursor;
        written.mCursor = 0;
        ReadSceneFile(*scene, written);
        scene->AssignObjectsToLayers();
        for (BendObject* object : scene->mBendObjects) {
            VectorF point;
            object->mGrid.MapPoint(VectorI(object->mGrid.mColumns, object->mGrid.mRows), point);
        }
    }
    scenario->GetRobotsListArray();
    scene->SpawnScenarioRobots();
    return 0;
}
