// Reads back the commands of a command list for tests: each command's opcode
// and its payload fields, copied byte-wise like the executor reads them.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/render_command_list.h"

namespace ZRK {
namespace test {

struct DecodedCommand {
    int mOpcode;
    const uint8_t* mPayload;
    int32_t mPayloadSize;

    int32_t Int(int offset) const {
        int32_t v;
        std::memcpy(&v, mPayload + offset, 4);
        return v;
    }
    float Float(int offset) const {
        float v;
        std::memcpy(&v, mPayload + offset, 4);
        return v;
    }
    uint8_t Byte(int offset) const { return mPayload[offset]; }
    const void* Pointer(int offset) const {
        const void* v;
        std::memcpy(&v, mPayload + offset, sizeof(v));
        return v;
    }
};

// The commands in order; stops at an unknown opcode or a cut payload.
inline std::vector<DecodedCommand> Decode(const RenderCommandList& list) {
    std::vector<DecodedCommand> commands;
    int32_t position = 0;
    for (int32_t i = 0; i < list.mCommandCount && position < list.mBuffer.mCount; ++i) {
        int opcode = list.mBuffer.mItems[position++];
        int32_t size = RenderCommandList::GetPayloadSize(opcode);
        if (size < 0 || position + size > list.mBuffer.mCount) break;
        commands.push_back({opcode, list.mBuffer.mItems + position, size});
        position += size;
    }
    return commands;
}

inline std::vector<int> Opcodes(const RenderCommandList& list) {
    std::vector<int> opcodes;
    for (const DecodedCommand& c : Decode(list)) opcodes.push_back(c.mOpcode);
    return opcodes;
}

// How many of the opcodes are the given one.
inline int CountOf(const std::vector<int>& opcodes, int opcode) {
    int n = 0;
    for (int o : opcodes) n += o == opcode;
    return n;
}

// The commands appended from the given command index on.
inline std::vector<int> OpcodesFrom(const RenderCommandList& list, size_t first) {
    std::vector<int> all = Opcodes(list);
    if (first >= all.size()) return {};
    return std::vector<int>(all.begin() + static_cast<long>(first), all.end());
}

}  // namespace test
}  // namespace ZRK
