// The engine's Lua interface: 17 classes, the free functions
// GetCurrentlyScriptedObject and ToRobot, and the globals zrk and scene.
// The binding layer itself is robots/lua_binding.h and robots/lua_api_*.cpp.
#pragma once

namespace ZRK {

class LuaManager;
class ZRKGame;

// Registers the whole interface into the manager's open state, in order: the
// two free functions, then the classes, all as globals; then "zrk" := the game
// as a ZRKGame and "scene" := the same object as a Scene. False when the state
// is not open or luabind refused a registration.
bool RegisterLuaApi(LuaManager& lua, ZRKGame* game);

}  // namespace ZRK
