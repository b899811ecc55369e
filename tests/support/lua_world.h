// A game with a Lua state of its own for a test: a fresh game object, Lua host
// and script-glue lists take the place of the global ones, the state is
// opened with the whole interface registered, and everything is put back
// afterwards.
#pragma once

#include <string>

#include "game/zrk_game.h"
#include "robots/lua_api.h"
#include "robots/lua_manager.h"
#include "robots/script_glue.h"

namespace ZRK {
namespace test {

class LuaWorld {
public:
    LuaWorld()
        : mSavedGame(gGame), mSavedLua(gLuaManager), mSavedPresets(gScriptPresets), mSavedKinds(gScriptKinds) {
        mGame = new ZRKGame();
        mLua = new LuaManager();
        mPresets = new ScriptPresets();
        mKinds = new ScriptKinds();
        mReady = mLua->Open() && RegisterLuaApi(*mLua, mGame);
    }
    ~LuaWorld() {
        delete mLua;  // the state goes first: it may still refer to the objects
        delete mKinds;
        delete mPresets;
        delete mGame;
        gGame = mSavedGame;
        gLuaManager = mSavedLua;
        gScriptPresets = mSavedPresets;
        gScriptKinds = mSavedKinds;
    }
    LuaWorld(const LuaWorld&) = delete;
    LuaWorld& operator=(const LuaWorld&) = delete;

    bool IsReady() const { return mReady; }
    ZRKGame& Game() { return *mGame; }
    LuaManager& Lua() { return *mLua; }
    ScriptPresets& Presets() { return *mPresets; }

    // Runs the chunk on an emptied stack and gives its last value as text,
    // or "error: " + Lua's message when it failed ("error" for no message).
    std::string Eval(const std::string& chunk) {
        const bool ran = mLua->RunString(chunk, true);
        std::string top;
        const bool any = mLua->PopString(top);
        mLua->ClearStack();
        if (ran) return top;
        return any ? "error: " + top : "error";
    }
    // True when the chunk ran without error.
    bool Runs(const std::string& chunk) {
        const bool ran = mLua->RunString(chunk, true);
        mLua->ClearStack();
        return ran;
    }

private:
    ZRKGame* mSavedGame;
    LuaManager* mSavedLua;
    ScriptPresets* mSavedPresets;
    ScriptKinds* mSavedKinds;
    ZRKGame* mGame = nullptr;
    LuaManager* mLua = nullptr;
    ScriptPresets* mPresets = nullptr;
    ScriptKinds* mKinds = nullptr;
    bool mReady = false;
};

}  // namespace test
}  // namespace ZRK
