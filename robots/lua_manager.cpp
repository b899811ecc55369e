#include "robots/lua_manager.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <lua.hpp>
#include <luabind/open.hpp>

#include "foundation/text.h"

namespace ZRK {

LuaManager* gLuaManager = nullptr;

namespace {

// The registry key under which a state keeps its manager, for the hook.
char sManagerKey;

void BudgetHook(lua_State* L, lua_Debug*) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &sManagerKey);
    LuaManager* manager = static_cast<LuaManager*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (manager && !manager->SpendBudget()) luaL_error(L, "the chunk ran past its instruction budget and was stopped");
}

// Bytes in front of every block of the state. Lua puts a userdata's bytes 40
// bytes into its block; luabind keeps its objects there and needs them on a
// 16-byte boundary, which blocks starting 8 bytes past the allocator's
// 16-byte boundary give. Lua itself needs no more than 8.
const size_t kBlockOffset = 8;

// The state's allocator: the standard one (shifted by kBlockOffset),
// refusing to let the state grow beyond its manager's limit (Lua then
// collects and, failing that, raises "not enough memory"). Freeing and
// shrinking always succeed.
void* LimitedAlloc(void* manager, void* block, size_t oldSize, size_t newSize) {
    LuaManager& m = *static_cast<LuaManager*>(manager);
    const size_t old = block ? oldSize : 0;  // without a block, oldSize tells the kind of object
    char* base = block ? static_cast<char*>(block) - kBlockOffset : nullptr;
    if (newSize == 0) {
        std::free(base);
        m.mMemoryUsed -= old;
        return nullptr;
    }
    if (newSize > old && (m.mMemoryUsed >= m.mMemoryLimit || newSize - old > m.mMemoryLimit - m.mMemoryUsed))
        return nullptr;
    char* grown = static_cast<char*>(std::realloc(base, newSize + kBlockOffset));
    if (!grown) return nullptr;
    m.mMemoryUsed = m.mMemoryUsed - old + newSize;
    return grown + kBlockOffset;
}

// The auxiliary library's panic: the message on stderr, then Lua aborts.
int Panic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", message ? message : "?");
    return 0;
}

// Numbers the states opened by every manager, so that a chunk never takes a
// later state for the one it was compiled in.
uint32_t sLastStateSerial = 0;

// Keeps the function on top of the stack in the registry under the chunk's
// address (run protected: a new registry entry may need memory).
int KeepChunkFunction(lua_State* L) {
    lua_pushvalue(L, 1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, lua_touserdata(L, 2));
    return 0;
}

// Hook calls a budget of instructions allows, at least one.
int32_t HookCallsFor(int64_t budget) {
    const int64_t calls = budget / LuaManager::kBudgetHookInterval;
    if (calls < 1) return 1;
    return calls > INT32_MAX ? INT32_MAX : static_cast<int32_t>(calls);
}

}  // namespace

LuaManager::LuaManager()
    : mState(nullptr),
      mNextPresetNumber(1),
      mNextObjectNumber(1),
      mNextLineIndex(0),
      mStoredLineCount(0),
      mBudgetLeft(HookCallsFor(kChunkBudget)),
      mRunDepth(0),
      mLastRunStopped(false),
      mMemoryUsed(0),
      mMemoryLimit(kMemoryLimit),
      mStateSerial(0) {
    gLuaManager = this;
}

LuaChunk::~LuaChunk() {
    if (gLuaManager) gLuaManager->ForgetChunk(*this);
}

void LuaChunk::SetText(const std::string& text) {
    if (text == mText) return;
    if (gLuaManager) gLuaManager->ForgetChunk(*this);
    mStateSerial = 0;
    mText = text;
}

LuaManager::~LuaManager() {
    if (mState) lua_close(mState);
    mState = nullptr;
    mStateSerial = 0;
    if (gLuaManager == this) gLuaManager = nullptr;
}

bool LuaManager::Open() {
    if (mState) lua_close(mState);
    mMemoryUsed = 0;
    mStateSerial = 0;
    mState = lua_newstate(LimitedAlloc, this);
    if (!mState) return false;
    mStateSerial = ++sLastStateSerial;
    lua_State* L = mState;
    lua_atpanic(L, Panic);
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

bool LuaManager::RunString(const std::string& text, bool clearStack, int64_t budget) {
    return Run(text, nullptr, clearStack, budget);
}

bool LuaManager::RunChunk(LuaChunk& chunk, bool clearStack, int64_t budget) {
    return Run(chunk.mText, &chunk, clearStack, budget);
}

void LuaManager::ForgetChunk(LuaChunk& chunk) {
    // Setting a key that exists to nil needs no memory.
    if (mState && chunk.mStateSerial != 0 && chunk.mStateSerial == mStateSerial) {
        lua_pushnil(mState);
        lua_rawsetp(mState, LUA_REGISTRYINDEX, &chunk);
    }
    chunk.mStateSerial = 0;
}

bool LuaManager::LoadChunk(const std::string& text, LuaChunk* chunk) {
    lua_State* L = mState;
    if (chunk && chunk->mStateSerial == mStateSerial) {
        lua_rawgetp(L, LUA_REGISTRYINDEX, chunk);
        if (lua_isfunction(L, -1)) return true;
        lua_pop(L, 1);
        chunk->mStateSerial = 0;
    }
    if (luaL_loadstring(L, text.c_str()) != LUA_OK) return false;
    if (!chunk) return true;
    // Kept for the next run; when that fails (no memory), this run goes on
    // and the next one compiles again.
    lua_pushcfunction(L, KeepChunkFunction);
    lua_pushvalue(L, -2);
    lua_pushlightuserdata(L, chunk);
    if (lua_pcall(L, 2, 0, 0) == LUA_OK)
        chunk->mStateSerial = mStateSerial;
    else
        lua_pop(L, 1);
    return true;
}

bool LuaManager::Run(const std::string& text, LuaChunk* chunk, bool clearStack, int64_t budget) {
    lua_State* L = mState;
    mLastRunStopped = false;
    if (!L) return false;
    if (clearStack) ClearStack();
    if (text.empty()) return false;
    // Values left by earlier chunks pile up until the next collection; a
    // chunk being kept needs two more slots for the moment.
    if (!lua_checkstack(L, chunk ? 4 : 2)) return false;
    const int32_t outerLeft = mBudgetLeft;
    int32_t calls = HookCallsFor(budget);
    if (mRunDepth == 0) {
        // A fresh budget for each outermost chunk; setting the hook again
        // restarts its instruction count.
        lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kBudgetHookInterval);
    } else if (calls > outerLeft) {
        calls = outerLeft;  // an inner chunk spends what the outer one has left
    }
    mBudgetLeft = calls;
    const int top = lua_gettop(L);
    bool ran = false;
    ++mRunDepth;
    try {
        if (LoadChunk(text, chunk)) ran = lua_pcall(L, 0, LUA_MULTRET, 0) == LUA_OK;
    } catch (const std::exception&) {
        lua_settop(L, top);
        ran = false;
    }
    --mRunDepth;
    const bool stopped = !ran && mBudgetLeft <= 0;
    if (mRunDepth > 0) mBudgetLeft = outerLeft - (calls - mBudgetLeft);
    mLastRunStopped = stopped;
    return ran;
}

void LuaManager::PushString(const std::string& text) {
    if (mState && lua_checkstack(mState, 1)) lua_pushlstring(mState, text.data(), text.size());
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
