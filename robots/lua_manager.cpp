#include "robots/lua_manager.h"

namespace ZRK {

LuaManager* gLuaManager = nullptr;

LuaManager::LuaManager() { gLuaManager = this; }

LuaManager::~LuaManager() {
    if (gLuaManager == this) gLuaManager = nullptr;
}

}  // namespace ZRK
