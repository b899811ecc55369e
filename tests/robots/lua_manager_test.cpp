/*
 * Checks how LuaManager runs text and what becomes of the results. RunString and RunChunk leave
 * returned values, or one error message, on the Lua stack; CollectOutput then empties the stack
 * into a ring of ten lines, and PopString takes a single value from the top. Most tests follow
 * that order: run, collect, compare the ring. The rest cover the libraries a script can see, the
 * budget that stops endless chunks, reopening the state, and chunks whose compiled function is
 * kept in the state.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <lua.hpp>

#include "robots/lua_manager.h"
#include "tests/support/lua_world.h"

using namespace ZRK;

namespace {

using Lines = std::vector<std::string>;

// Builds a new world for every test, so name counters, ring and Lua state begin at their start
// values.
class LuaManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mWorld.IsReady()); }

    // The ring's lines, newest first.
    Lines Ring() {
        // Index 0 is the line stored last, so the list runs back in time.
        Lines lines;
        for (int32_t k = 0; k < Lua().GetOutputLineCount(); ++k) lines.push_back(Lua().GetOutputLine(k));
        return lines;
    }
    // Collected or cleared output has to bring this to 0; a leftover value would turn up in a
    // later collection.
    int StackSize() { return lua_gettop(Lua().mState); }
    LuaManager& Lua() { return mWorld.Lua(); }

    test::LuaWorld mWorld;
};

}  // namespace

TEST(LuaManagerFields, StartValues) {
    // Saves the global pointer around the life of a second manager, so whatever its construction
    // or destruction does to gLuaManager does not reach later tests.
    LuaManager* saved = gLuaManager;
    {
        // The inner scope makes sure this manager is destroyed before the pointer is put back.
        LuaManager lua;
        EXPECT_EQ(lua.mState, nullptr);
        EXPECT_EQ(lua.mNextPresetNumber, 1);
        EXPECT_EQ(lua.mNextObjectNumber, 1);
        EXPECT_EQ(lua.mNextLineIndex, 0);
        EXPECT_EQ(lua.GetOutputLineCount(), 0);
        // Nothing runs before the state is opened.
        EXPECT_FALSE(lua.RunString("return 1", true));
        std::string out = "kept";
        // With no state there is nothing to take, and a failed PopString leaves the caller's
        // string as it was.
        EXPECT_FALSE(lua.PopString(out));
        EXPECT_EQ(out, "kept");
        // With mState still null these two calls have nothing to work on and only need to return.
        lua.CollectOutput();
        lua.ClearStack();
    }
    gLuaManager = saved;
}

// Strings and numbers become lines; nil, booleans, tables and empty strings are taken off the
// stack without one.
TEST_F(LuaManagerTest, ReturnedValuesBecomeOutputLines) {
    struct Case {
        const char* chunk;
        Lines newestFirst;
    };
    // Numbers are written with 14 significant digits, so 1 / 3 stops after fourteen threes and
    // 2^53 = 9007199254740992 turns to exponent form. For 1, 2, 3 the top value 3 is stored first
    // and 1 last, so newest first reads in the order returned.
    const Case cases[] = {
        {"return 1 + 1", {"2"}},
        {"return 0.1", {"0.1"}},
        {"return 1 / 3", {"0.33333333333333"}},
        {"return 2^53", {"9.007199254741e+15"}},
        {"return 'text'", {"text"}},
        {"return 1, 2, 3", {"1", "2", "3"}},
        {"return nil, true, {}", {}},
        {"return ''", {}},
        {"return 'a', nil, 'b'", {"a", "b"}},
    };
    for (const Case& c : cases) {
        // Lines stay in the ring until cleared or overwritten, so without this a row would also
        // see those of the rows before it.
        Lua().ClearOutput();
        EXPECT_TRUE(Lua().RunString(c.chunk, true)) << c.chunk;
        Lua().CollectOutput();
        EXPECT_EQ(Ring(), c.newestFirst) << c.chunk;
        // Holds for the rows without lines as well: skipped values must still leave the stack.
        EXPECT_EQ(StackSize(), 0) << c.chunk;
    }
}

// Values are taken from the top, so 12 and 11 are stored first and are the two overwritten once
// the ring of ten is full.
TEST_F(LuaManagerTest, TwelveValuesKeepTheFirstTenReturned) {
    ASSERT_TRUE(Lua().RunString("return 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12", true));
    Lua().CollectOutput();
    EXPECT_EQ(Lua().GetOutputLineCount(), 10);
    // Twelve writes into ten places: the index wraps once and stands at 12 - 10 = 2.
    EXPECT_EQ(Lua().mNextLineIndex, 2);
    EXPECT_EQ(Ring(), (Lines{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    // The valid range is 0 to 9; an index on either side gives an empty string.
    EXPECT_EQ(Lua().GetOutputLine(10), "");
    EXPECT_EQ(Lua().GetOutputLine(-1), "");

    Lua().ClearOutput();
    EXPECT_EQ(Lua().GetOutputLineCount(), 0);
    EXPECT_EQ(Lua().mNextLineIndex, 0);
    // Clearing blanks the stored text too, not just the count.
    for (const std::string& line : Lua().mOutputLines) EXPECT_EQ(line, "");
}

TEST_F(LuaManagerTest, FailedChunksLeaveTheirMessage) {
    struct Case {
        const char* chunk;
        const char* messagePart;
    };
    // The wording tells what is absent. print is not a global at all, string and io are libraries
    // that are not there, and math exists but lacks its random field. The first row fails while
    // compiling, before anything runs.
    const Case cases[] = {
        {"return 1 +", "unexpected symbol"},
        {"print('hello')", "attempt to call global 'print'"},
        {"local s = tostring(1)", "attempt to call global 'tostring'"},
        {"return string.len('a')", "attempt to index global 'string'"},
        {"return math.random(1, 6)", "attempt to call field 'random'"},
        {"math.randomseed(3)", "attempt to call field 'randomseed'"},
        {"return io.open('x')", "attempt to index global 'io'"},
        {"return os.exit()", "attempt to index global 'os'"},
        {"return require('x')", "attempt to call global 'require'"},
        {"return 1 + {}", "attempt to perform arithmetic"},
    };
    for (const Case& c : cases) {
        Lua().ClearOutput();
        EXPECT_FALSE(Lua().RunString(c.chunk, true)) << c.chunk;
        Lua().CollectOutput();
        // A failure leaves exactly one value, the message. The check is fatal because the next
        // line reads that entry.
        ASSERT_EQ(Lua().GetOutputLineCount(), 1) << c.chunk;
        EXPECT_NE(Lua().GetOutputLine(0).find(c.messagePart), std::string::npos) << Lua().GetOutputLine(0);
    }
}

TEST_F(LuaManagerTest, MathLibraryAloneWithoutRandomNumbers) {
    EXPECT_EQ(mWorld.Eval("return math.floor(2.7)"), "2");
    // Adding and subtracting pi may leave a tiny rounding error, which the 14-digit text form
    // hides.
    EXPECT_EQ(mWorld.Eval("return math.sqrt(16) + math.pi - math.pi"), "4");
    EXPECT_EQ(mWorld.Eval("return (math.random == nil and math.randomseed == nil) and 'gone' or 'there'"), "gone");
    // luabind's own globals are there.
    EXPECT_EQ(mWorld.Eval("return (class ~= nil and property ~= nil) and 'yes' or 'no'"), "yes");
}

// Clearing comes before the check for empty text: with true the stack is emptied although the run
// is refused, with false the two old values stay.
TEST_F(LuaManagerTest, EmptyTextIsRefusedButStillClearsTheStack) {
    ASSERT_TRUE(Lua().RunString("return 1, 2", true));
    EXPECT_EQ(StackSize(), 2);
    EXPECT_FALSE(Lua().RunString("", false));
    EXPECT_EQ(StackSize(), 2);
    EXPECT_FALSE(Lua().RunString("", true));
    EXPECT_EQ(StackSize(), 0);
}

TEST_F(LuaManagerTest, ValuesPileUpWithoutClearingUntilCollected) {
    // Failing update scripts of many robots leave one message each until the
    // frame collects them: far more than the stack's guaranteed room.
    for (int i = 0; i < 500; ++i) EXPECT_FALSE(Lua().RunString("error_here()", false));
    // false keeps what is already on the stack, so this value goes on top of the 500 messages.
    EXPECT_TRUE(Lua().RunString("return 'last'", false));
    // 500 messages and one string. Lua guarantees a C function only 20 free slots, so the manager
    // has to grow the stack itself.
    EXPECT_EQ(StackSize(), 501);
    Lua().CollectOutput();
    EXPECT_EQ(StackSize(), 0);
    // The ring keeps the ten values taken last: the oldest messages.
    ASSERT_EQ(Lua().GetOutputLineCount(), 10);
    // 'last' was on top and so was taken first; the 491 values stored after the first ten pushed
    // it out long before the end.
    for (int32_t k = 0; k < 10; ++k)
        EXPECT_NE(Lua().GetOutputLine(k).find("attempt to call global 'error_here'"), std::string::npos);
}

// True means that a value was taken, even if it had no text.
TEST_F(LuaManagerTest, PopStringTakesTheTopValue) {
    ASSERT_TRUE(Lua().RunString("return 'first', 42, false", true));
    std::string out;
    ASSERT_TRUE(Lua().PopString(out));
    // false is on top. It is popped and counts as success, but its text is empty.
    EXPECT_EQ(out, "");
    ASSERT_TRUE(Lua().PopString(out));
    EXPECT_EQ(out, "42");
    ASSERT_TRUE(Lua().PopString(out));
    EXPECT_EQ(out, "first");
    out = "unchanged";
    // Only an empty stack makes the call fail, and then the string is not touched.
    EXPECT_FALSE(Lua().PopString(out));
    EXPECT_EQ(out, "unchanged");
}

// Two counters, each starting at 1: asking for an object name between two preset names does not
// disturb the "Pre" sequence.
TEST_F(LuaManagerTest, NamesCountSeparatelyAndAreNeverReused) {
    EXPECT_EQ(Lua().MakePreName(), "Pre1");
    EXPECT_EQ(Lua().MakePreName(), "Pre2");
    EXPECT_EQ(Lua().MakeObjName(), "Obj1");
    EXPECT_EQ(Lua().MakePreName(), "Pre3");
    EXPECT_EQ(Lua().MakeObjName(), "Obj2");
}

TEST_F(LuaManagerTest, AChunkThatNeverEndsIsStopped) {
    // A steady clock is not affected by changes of the system time during the run.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Lua().RunString("while true do end", true));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Lua().CollectOutput();
    ASSERT_EQ(Lua().GetOutputLineCount(), 1);
    // The stop is reported like other failures, as a message on the stack, and it names the budget
    // as the reason.
    EXPECT_NE(Lua().GetOutputLine(0).find("budget"), std::string::npos) << Lua().GetOutputLine(0);
    // A wide bound for slow machines; it only has to tell a stopped loop from a very long one.
    EXPECT_LT(seconds, 30.0);
    // The next chunk has a budget of its own.
    EXPECT_EQ(mWorld.Eval("local n = 0 for i = 1, 100000 do n = n + i end return n"), "5000050000");
}

TEST_F(LuaManagerTest, ReopeningGivesAFreshState) {
    ASSERT_TRUE(mWorld.Runs("leftover = 5"));
    // Open on a manager that already has a state replaces that state, and its globals go with it.
    ASSERT_TRUE(Lua().Open());
    EXPECT_EQ(mWorld.Eval("return leftover == nil and 'fresh' or 'old'"), "fresh");
}

// A kept chunk runs as its text would with RunString, compiled only on its
// first run in a state: the same values, the same messages, the same budget;
// the state holds its function until the chunk goes, and a state opened
// later compiles it again.
TEST_F(LuaManagerTest, AKeptChunkRunsAsItsTextWould) {
    lua_State* L = Lua().mState;
    // Looks for the chunk's compiled function in the registry, under the chunk's own address as
    // key. It reads mState on each call because Open replaces the state during the test, and pops
    // what it pushed so that collected output stays exact.
    auto held = [&](LuaChunk& chunk) {
        lua_rawgetp(Lua().mState, LUA_REGISTRYINDEX, &chunk);
        const bool function = lua_isfunction(Lua().mState, -1);
        lua_pop(Lua().mState, 1);
        return function;
    };
    // Old lines go first, then the stack is emptied into the ring, so the result is just what the
    // latest run left.
    auto collected = [&]() {
        Lua().ClearOutput();
        Lua().CollectOutput();
        return Ring();
    };
    ASSERT_TRUE(mWorld.Runs("count = 0"));
    {
        // The scope ends the chunk's life before the last checks, which look for what its
        // destruction did to the state.
        LuaChunk chunk;
        chunk.SetText("count = count + 1 return count, 'runs'");
        // Setting the text compiles nothing; that waits for the first run.
        EXPECT_FALSE(held(chunk));
        for (int run = 1; run <= 3; ++run) {
            ASSERT_TRUE(Lua().RunChunk(chunk, true));
            // count rises by one per run, so the kept function really executes again and is not
            // answered from an earlier result.
            EXPECT_EQ(collected(), Lines({std::to_string(run), "runs"}));
        }
        EXPECT_TRUE(held(chunk));
        // The globals it names are looked up on every run.
        ASSERT_TRUE(mWorld.Runs("count = 10"));
        ASSERT_TRUE(Lua().RunChunk(chunk, true));
        EXPECT_EQ(collected(), Lines({"11", "runs"}));

        // A run-time error leaves the message RunString leaves, run after run.
        chunk.SetText("return missing.field");
        // New text drops the function of the old one; otherwise the next run would execute the old
        // code.
        EXPECT_FALSE(held(chunk));
        // Running the same text through RunString supplies the reference message for the
        // comparison below.
        ASSERT_FALSE(Lua().RunString(chunk.mText, true));
        const Lines fresh = collected();
        ASSERT_EQ(fresh.size(), 1u);
        EXPECT_NE(fresh[0].find("attempt to index global 'missing'"), std::string::npos) << fresh[0];
        for (int run = 0; run < 2; ++run) {
            EXPECT_FALSE(Lua().RunChunk(chunk, false));
            // Tells an ordinary error from a chunk cut off by its budget.
            EXPECT_FALSE(Lua().WasLastRunStopped());
            EXPECT_EQ(collected(), fresh);
        }
        // A text that does not load is never kept and says why each time.
        chunk.SetText("return = 1");
        // Run twice, because a failed compile must leave nothing behind that the second attempt
        // could take for a function.
        for (int run = 0; run < 2; ++run) {
            EXPECT_FALSE(Lua().RunChunk(chunk, true));
            const Lines lines = collected();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("unexpected symbol"), std::string::npos) << lines[0];
        }
        EXPECT_FALSE(held(chunk));
        // The budget is the run's, as for RunString.
        chunk.SetText("while true do end");
        // The second round shows that a stopped function can be run again and is stopped again,
        // with the flag set each time.
        for (int run = 0; run < 2; ++run) {
            EXPECT_FALSE(Lua().RunChunk(chunk, true, LuaManager::kScriptCallBudget));
            EXPECT_TRUE(Lua().WasLastRunStopped());
        }
        chunk.SetText("local n = 0 for i = 1, 1000 do n = n + i end return n");
        // The same budget is enough for this short loop (1 + 2 + ... + 1000 = 500500), so nothing
        // of the stopped runs is charged to it.
        ASSERT_TRUE(Lua().RunChunk(chunk, true, LuaManager::kScriptCallBudget));
        EXPECT_EQ(collected(), Lines({"500500"}));

        // A fresh state has none of the old one's functions: it compiles the text again.
        ASSERT_TRUE(Lua().Open());
        // The chunk object is unchanged, but the registry that held its function went with the old
        // state.
        EXPECT_FALSE(held(chunk));
        ASSERT_TRUE(Lua().RunChunk(chunk, true));
        EXPECT_EQ(collected(), Lines({"500500"}));
        EXPECT_TRUE(held(chunk));
        // L still named the state that Open replaced.
        L = Lua().mState;
        // Leaves the chunk's address on the Lua stack as a plain value, to be used as a registry
        // key after the object has been destroyed. It is never followed as a pointer.
        lua_pushlightuserdata(L, &chunk);
    }
    // The chunk is gone, and its function has left the state.
    void* address = lua_touserdata(L, -1);
    lua_pop(L, 1);
    lua_rawgetp(L, LUA_REGISTRYINDEX, address);
    // Destroying the chunk removed its registry entry. Otherwise a later chunk at the same address
    // could find a function that is not its own.
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}
