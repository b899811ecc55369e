// Runs arbitrary text as the build and update scripts of a scenario's robots
// (the input's bytes up to the first zero byte are the build script, the rest
// the update script): the game restarts, placing three robots of that
// definition, and steps a few ticks. Scripts that change the scenario while it
// is placed, restart the game (a restart asked for in a tick only waits here,
// so that a run stays short), never end or fill memory must leave the program
// running; the sanitizers report the rest.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/byte_stream.h"
#include "foundation/os_files.h"
#include "robots/robot_def.h"
#include "robots/robot_file.h"
#include "tests/support/lua_world.h"

namespace {

const int kRobots = 3;
const int kTicks = 8;
// A smaller memory limit than the program's, so that a filling script ends soon.
const size_t kFuzzMemoryLimit = size_t(32) << 20;

// A robots folder of the input's own in place of the data directory's,
// removed with its file when the input is done, so that a run leaves nothing.
class RobotsFolder {
public:
    RobotsFolder() {
        char pattern[] = "/tmp/zrk-fuzz-robots-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        mFolder = made;
        ZRK::SetRobotsFolder(ZRK::FromNativePath(mFolder));
    }
    ~RobotsFolder() {
        ZRK::SetRobotsFolder("");
        std::remove((mFolder + "/fuzzed.robot").c_str());
        rmdir(mFolder.c_str());
    }
    RobotsFolder(const RobotsFolder&) = delete;
    RobotsFolder& operator=(const RobotsFolder&) = delete;

private:
    std::string mFolder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ZRK;
    if (size > 4096) return 0;
    RobotsFolder folder;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t cut = text.find('\0');
    RobotDef def;
    def.mName.SetByString("fuzzed");
    def.mBuildScript = text.substr(0, cut);
    def.mUpdateScript = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    ByteStream stream;
    WriteRobotFile(stream, def);
    if (!stream.SaveToFile(GetRobotsFolder() + "fuzzed.robot")) std::abort();

    test::LuaWorld world;
    if (!world.IsReady()) std::abort();
    world.Lua().mMemoryLimit = kFuzzMemoryLimit;
    ZRKGame& game = world.Game();
    game.Scene::SetPhysicsFrequency(210);
    for (int i = 0; i < kRobots; ++i) game.mScenario.AddRobot("fuzzed.robot");
    game.Clear(false);
    // The robots of the list as it was are placed, whatever the build scripts do to it.
    if (game.mRobots.mCount > kRobots || game.mPendingRestart != -1) std::abort();
    for (int tick = 0; tick < kTicks; ++tick) {
        game.Step();
        world.Lua().CollectOutput();
    }
    // Whatever the scripts did, no step or restart is left under way.
    if (game.mWorldBusy != 0 || game.mRestartsUnderWay != 0 || game.mTick != kTicks) std::abort();
    return 0;
}
