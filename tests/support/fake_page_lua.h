// A Lua host for tests of the page bridge: a stack of texts that the runs
// leave and the bridge pops, the chunks that ran and the output lines.
#pragma once

#include <string>
#include <vector>

#include "editor/page_bridge.h"

namespace ZRK {
namespace test {

class StackLua : public PageLuaHost {
public:
    std::vector<std::string> mRuns;    // every chunk run, in order
    std::vector<std::string> mStack;   // bottom first
    std::vector<std::string> mOutput;  // collected lines, newest last
    int32_t mCollects = 0;

    // Records the chunk; a test's Leave says what it leaves on the stack.
    bool RunString(const std::string& text, bool clearStack) override {
        if (clearStack) mStack.clear();
        mRuns.push_back(text);
        return Leave(text);
    }
    bool PopString(std::string& out) override {
        if (mStack.empty()) return false;
        out = mStack.back();
        mStack.pop_back();
        return true;
    }
    void CollectOutput() override {
        ++mCollects;
        std::string line;
        while (PopString(line))
            if (!line.empty()) mOutput.push_back(line);
    }

protected:
    // Fills the stack for the chunk; false for a chunk that fails.
    virtual bool Leave(const std::string& text) { return true; }
};

}  // namespace test
}  // namespace ZRK
