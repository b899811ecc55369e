/*
 * Owns the Lua state and moves text through it: RunString runs a chunk, which leaves its values on
 * the stack, and CollectOutput pops them into the ring that GetOutputLine reads. Open must have
 * succeeded first, as RunString and PopString refuse to work without a state. It also stores the
 * manager's address in the state's registry, because BudgetHook receives nothing but the state and
 * has to find its manager there.
 */
#include "robots/lua_manager.h"

#include <exception>

#include <lua.hpp>
#include <luabind/open.hpp>

#include "foundation/text.h"

namespace ZRK {

LuaManager* gLuaManager = nullptr;

namespace {

// The registry key under which a state keeps its manager, for the hook.
char sManagerKey;

// luaL_error does not return: it unwinds to the lua_pcall in RunString, which then reports the
// chunk as failed.
void BudgetHook(lua_State* L, lua_Debug*) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &sManagerKey);
    LuaManager* manager = static_cast<LuaManager*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (manager && !manager->SpendBudget())
        luaL_error(L, "the chunk ran past its budget of %d million instructions and was stopped",
                   static_cast<int>(LuaManager::kBudgetHookCalls));
}

}  // namespace

LuaManager::LuaManager()
    : mState(nullptr),
      mNextPresetNumber(1),
      mNextObjectNumber(1),
      mNextLineIndex(0),
      mStoredLineCount(0),
      mBudgetLeft(kBudgetHookCalls),
      mRunDepth(0) {
    gLuaManager = this;
}

LuaManager::~LuaManager() {
    if (mState) lua_close(mState);
    mState = nullptr;
    // A manager constructed later may have taken over the global; its pointer must survive this
    // one's end.
    if (gLuaManager == this) gLuaManager = nullptr;
}

bool LuaManager::Open() {
    if (mState) lua_close(mState);
    mState = luaL_newstate();
    if (!mState) return false;
    lua_State* L = mState;
    try {
        luabind::open(L);
    } catch (const std::exception&) {
        lua_close(L);
        mState = nullptr;
        return false;
    }
    luaL_requiref(L, "math", luaopen_math, 1);
    lua_pop(L, 1);
    lua_pushlightuserdata(L, this);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &sManagerKey);
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kBudgetHookInterval);
    RunString("math.random = nil; math.randomseed = nil;", false);
    ClearStack();
    return true;
}

bool LuaManager::RunString(const std::string& text, bool clearStack) {
    lua_State* L = mState;
    if (!L) return false;
    if (clearStack) ClearStack();
    if (text.empty()) return false;
    // Values left by earlier chunks pile up until the next collection.
    if (!lua_checkstack(L, 2)) return false;
    if (mRunDepth == 0) {
        // A fresh budget for each outermost chunk; setting the hook again
        // restarts its instruction count.
        mBudgetLeft = kBudgetHookCalls;
        lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kBudgetHookInterval);
    }
    const int top = lua_gettop(L);
    bool ran = false;
    ++mRunDepth;
    try {
        // c_str() ends the chunk at the first zero byte, so text after an embedded one is not run.
        if (luaL_loadstring(L, text.c_str()) == LUA_OK) ran = lua_pcall(L, 0, LUA_MULTRET, 0) == LUA_OK;
    } catch (const std::exception&) {
        // Cuts the stack back to what earlier chunks left, as the exception may have abandoned
        // values above it.
        lua_settop(L, top);
        ran = false;
    }
    --mRunDepth;
    return ran;
}

bool LuaManager::PopString(std::string& out) {
    lua_State* L = mState;
    if (!L || lua_gettop(L) <= 0) return false;
    const int type = lua_type(L, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        // Lua's own conversion: "%.14g" for numbers.
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        // Copied before the pop below, since Lua guarantees the characters only while the value is
        // on the stack.
        out.assign(text ? text : "", text ? length : 0);
    } else {
        out.clear();
    }
    lua_pop(L, 1);
    return true;
}

void LuaManager::ClearStack() {
    if (mState) lua_settop(mState, 0);
}

std::string LuaManager::MakePreName() { return "Pre" + IntToString(mNextPresetNumber++); }

std::string LuaManager::MakeObjName() { return "Obj" + IntToString(mNextObjectNumber++); }

void LuaManager::CollectOutput() {
    std::string line;
    // For a chunk that returned "a", "b", "c", the line "c" is stored first and "a" last, so
    // GetOutputLine(0) gives "a".
    while (PopString(line)) {
        if (line.empty()) continue;
        mOutputLines[mNextLineIndex] = line;
        mNextLineIndex = (mNextLineIndex + 1) % kOutputLineCount;
        if (mStoredLineCount < kOutputLineCount) ++mStoredLineCount;
    }
}

void LuaManager::ClearOutput() {
    for (std::string& line : mOutputLines) line.clear();
    mNextLineIndex = 0;
    mStoredLineCount = 0;
}

const std::string& LuaManager::GetOutputLine(int32_t k) const {
    static const std::string kNone;
    if (k < 0 || k >= mStoredLineCount) return kNone;
    // C++ keeps the sign of a negative remainder, hence the added count: with mNextLineIndex 2 and
    // k 5, -4 % 10 is -4, plus 10 is 6, slot 6.
    return mOutputLines[((mNextLineIndex - 1 - k) % kOutputLineCount + kOutputLineCount) % kOutputLineCount];
}

bool LuaManager::SpendBudget() {
    // From 300, the 300th call is the first to return false. The count then stays at 0, so a chunk
    // that started the stopped one is stopped too at its next hook call.
    if (mBudgetLeft > 0) --mBudgetLeft;
    return mBudgetLeft > 0;
}

}  // namespace ZRK
