// RegisterLuaApi and the two free functions of the script glue.
#include "robots/lua_api.h"

#include <cmath>
#include <exception>

#include "game/zrk_game.h"
#include "robots/lua_binding.h"
#include "robots/lua_manager.h"
#include "robots/robot.h"
#include "robots/script_glue.h"

namespace ZRK {
namespace lua {

void RaiseObjectGone() { throw std::runtime_error("the engine object no longer exists"); }

namespace {

// The integer handle of the currently scripted object; 0 when none.
int64_t LuaGetCurrentlyScriptedObject() { return GetCurrentlyScriptedHandle(); }

// The robot of the scene's or the robot builder's list whose handle this is; nil for anything else.
LiveRef<Robot> LuaToRobot(double handle) {
    if (!gGame || !(handle >= 1)) return LiveRef<Robot>();
    for (const PtrArray<Robot>* list : {&gGame->mRobots, &gGame->mBuilderRobots})
        for (Robot* robot : *list)
            if (static_cast<double>(robot->mLiveAnchor.GetSerial()) == handle) return LiveRef<Robot>::Of(robot);
    return LiveRef<Robot>();
}

}  // namespace
}  // namespace lua

bool RegisterLuaApi(LuaManager& manager, ZRKGame* game) {
    lua_State* L = manager.mState;
    if (!L) return false;
    using namespace lua;
    try {
        luabind::module(L)[luabind::def("GetCurrentlyScriptedObject", &LuaGetCurrentlyScriptedObject),
                           luabind::def("ToRobot", &LuaToRobot), ValueTypesApi(), BendObjectApi(), ToyApi(),
                           JointApi(), ParticleSystemApi(), RobotDefApi(), RobotApi(), DrawOptionsApi(),
                           ScenarioApi(), SceneApi(), EdyBuilderApi(), ZRKGameApi()];
        luabind::object globals = luabind::globals(L);
        globals["zrk"] = game;
        globals["scene"] = static_cast<Scene*>(game);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace ZRK
