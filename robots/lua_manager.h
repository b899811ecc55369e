// The one Lua state, its run-a-string operation and the ring of the last output lines.
#pragma once

namespace ZRK {

class LuaManager {
public:
    LuaManager();
    ~LuaManager();
};

extern LuaManager* gLuaManager;

}  // namespace ZRK
