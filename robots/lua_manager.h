// The one Lua state, its run-a-string operation and the ring of the last output lines.
//
// Every piece of Lua the engine runs goes through RunString on the main
// thread. Values a chunk returns (or the error message of a failed chunk) stay
// on the Lua stack until CollectOutput turns them into output lines, PopString
// takes them one by one, or ClearStack drops them.
//
// A chunk that runs past its instruction budget is stopped with a Lua error
// like any other, so a script that never ends cannot freeze the program: a
// chunk of the pages or the console may run 300 million instructions, a
// robot's build or update call 1 million, which keeps a frame within reach.
// The budget is counted by a count hook that fires once every
// kBudgetHookInterval instructions, which costs ordinary scripts next to
// nothing. The state's memory is limited too (kMemoryLimit): a script that
// asks for more gets Lua's "not enough memory" error and the program goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;

namespace ZRK {

// A chunk of Lua source that runs again and again (a robot's update call):
// compiled on its first run and kept, as a function, in the state it was
// compiled in; a state opened later compiles it anew. Its owner keeps it
// until the owner goes, and it leaves the state with it.
class LuaChunk {
public:
    std::string mText;          // the source; changed only through SetText
    uint32_t mStateSerial = 0;  // the state holding the compiled function, 0 none

    LuaChunk() = default;
    // Takes the compiled function out of the state that holds it.
    ~LuaChunk();
    // A new source: the function compiled from the old one is dropped.
    void SetText(const std::string& text);
    LuaChunk(const LuaChunk&) = delete;
    LuaChunk& operator=(const LuaChunk&) = delete;
};

class LuaManager {
public:
    static const int32_t kOutputLineCount = 10;
    // Instructions between two calls of the budget hook.
    static const int32_t kBudgetHookInterval = 100000;
    // Instructions a chunk may run: a chunk of a page or the console, and a
    // robot script's build or update call.
    static constexpr int64_t kChunkBudget = 300000000;
    static constexpr int64_t kScriptCallBudget = 1000000;
    // Bytes the Lua state may hold.
    static constexpr size_t kMemoryLimit = size_t(256) << 20;

    lua_State* mState;         // null until Open; in the program never closed
    int32_t mNextPresetNumber;  // number of the next MakePreName, from 1
    int32_t mNextObjectNumber;  // number of the next MakeObjName, from 1
    std::string mOutputLines[kOutputLineCount];
    int32_t mNextLineIndex;    // slot of the next output line, 0 to 9
    int32_t mStoredLineCount;  // slots holding a line, 0 to 10
    int32_t mBudgetLeft;       // hook calls the running chunk may still use
    int32_t mRunDepth;         // RunString calls under way (a chunk may start another)
    bool mLastRunStopped;      // the last RunString was stopped by its budget
    size_t mMemoryUsed;        // bytes the state holds
    size_t mMemoryLimit;       // bytes it may hold: kMemoryLimit
    uint32_t mStateSerial;     // this state's number among all states opened; 0 while none is open

    // Sets the fields to their start values; the state is opened later.
    LuaManager();
    // Closes the state if one is open (only test instances are ever destroyed).
    ~LuaManager();
    LuaManager(const LuaManager&) = delete;
    LuaManager& operator=(const LuaManager&) = delete;

    // Opens a fresh state (closing one left open): a state whose allocator
    // holds it to the memory limit (with the auxiliary library's panic
    // message), luabind, the math library alone, math.random and
    // math.randomseed removed, the instruction budget hook. The engine's
    // interface is registered afterwards (RegisterLuaApi). False when the
    // state could not be made.
    bool Open();
    // Runs one chunk of Lua source within a budget of instructions (a chunk
    // started by another gets at most what the outer one has left, and its
    // use counts against it). With clearStack the stack is emptied first.
    // False for an empty text, a load error or a run-time error (Lua's
    // message left on top of the stack; WasLastRunStopped tells whether the
    // budget ran out) and when a standard exception escaped (no message
    // kept); true leaves every value the chunk returned on the stack, in order.
    bool RunString(const std::string& text, bool clearStack, int64_t budget = kChunkBudget);
    // RunString of the chunk's text, compiled only when this state does not
    // hold it yet: the same run, the same results, messages and budget, without
    // compiling the text again.
    bool RunChunk(LuaChunk& chunk, bool clearStack, int64_t budget = kChunkBudget);
    // Takes the chunk's compiled function out of this state, when it holds it.
    void ForgetChunk(LuaChunk& chunk);
    // True when the last RunString ended because its budget ran out.
    bool WasLastRunStopped() const { return mLastRunStopped; }
    // Puts a text on top of the stack, where the next CollectOutput finds it.
    void PushString(const std::string& text);
    // Takes the top value of the stack as text and pops it: a string as it
    // is, a number as "%.14g", any other value as the empty string. False
    // (out unchanged) when the stack is empty.
    bool PopString(std::string& out);
    // Pops every value of the stack.
    void ClearStack();
    // "Pre" + the next preset number, which then grows by 1.
    std::string MakePreName();
    // "Obj" + the next object number, which then grows by 1.
    std::string MakeObjName();
    // Moves every value of the stack, top first, into the ring of output
    // lines, skipping empty texts.
    void CollectOutput();
    // Empties the ring.
    void ClearOutput();
    // How many output lines the ring holds, 0 to 10.
    int32_t GetOutputLineCount() const { return mStoredLineCount; }
    // The line k places older than the newest (0: the newest); "" outside 0 to count - 1.
    const std::string& GetOutputLine(int32_t k) const;

    // Called by the count hook: one more step of the budget used; false once
    // the running chunk is out of budget.
    bool SpendBudget();

private:
    bool Run(const std::string& text, LuaChunk* chunk, bool clearStack, int64_t budget);
    // Pushes the chunk's function, compiling the text when the state does not
    // hold it; false (Lua's message pushed instead) when the text does not load.
    bool LoadChunk(const std::string& text, LuaChunk* chunk);
};

extern LuaManager* gLuaManager;

}  // namespace ZRK
