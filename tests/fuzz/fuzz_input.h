// The fuzz input as a stream to read from, as a loaded file would be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/byte_stream.h"

namespace ZRK {

// The stream holds a copy of the bytes with its cursor at 0; false for no
// bytes or more than a megabyte.
inline bool LoadFuzzInput(const uint8_t* data, size_t size, ByteStream& stream) {
    if (size == 0 || size > (1 << 20)) return false;
    stream.mData = static_cast<uint8_t*>(std::malloc(size));
    if (!stream.mData) return false;
    std::memcpy(stream.mData, data, size);
    stream.mSize = static_cast<int32_t>(size);
    stream.mCursor = 0;
    return true;
}

}  // namespace ZRK
