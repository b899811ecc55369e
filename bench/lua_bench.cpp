// What the instruction budget's count hook costs ordinary scripts: the same
// Lua loop timed with the hook (as every chunk runs) and with it taken off,
// and the per-tick cost of one robot's update call through the script glue.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include <lua.hpp>

#include "robots/robot.h"
#include "robots/script_glue.h"
#include "tests/support/lua_world.h"

using namespace ZRK;

namespace {

const char* const kLoop = "local s = 0 for i = 1, 20000000 do s = s + i % 7 end return s";

// Processor time of this thread, so that other work on the machine counts less.
double CpuSeconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One run of the loop: through RunString (hook on) or loaded and called bare.
double TimeLoop(LuaManager& lua, bool hook) {
    const double start = CpuSeconds();
    if (hook) {
        lua.RunString(kLoop, true);
    } else {
        lua_sethook(lua.mState, nullptr, 0, 0);
        luaL_loadstring(lua.mState, kLoop);
        lua_pcall(lua.mState, 0, LUA_MULTRET, 0);
    }
    const double time = CpuSeconds() - start;
    lua.ClearStack();
    return time;
}

}  // namespace

int main() {
    test::LuaWorld world;
    if (!world.IsReady()) {
        std::printf("the Lua state could not be opened\n");
        return 1;
    }
    LuaManager& lua = world.Lua();
    // The best of seven runs each, taken in turn.
    double withHook = 1e9;
    double without = 1e9;
    for (int run = 0; run < 7; ++run) {
        withHook = std::min(withHook, TimeLoop(lua, true));
        without = std::min(without, TimeLoop(lua, false));
    }
    std::printf("20M-iteration loop: %.3f s with the budget hook, %.3f s without (%+.1f%%)\n", withHook, without,
                100.0 * (withHook - without) / without);

    Robot* robot = world.Game().mRobots.AddNew();
    ScriptInstance script;
    script.SetupAndCompile(robot, "Robot", "bench", "mobj.n = 0", "mobj.n = mobj.n + robot:GetToyCount() + 1");
    script.CallBuild();
    const int ticks = 100000;
    auto start = std::chrono::steady_clock::now();
    for (int tick = 0; tick < ticks; ++tick) script.CallUpdate();
    const double perCall = Seconds(start) / ticks;
    std::printf("one robot update call: %.2f us\n", perCall * 1e6);
    return 0;
}
