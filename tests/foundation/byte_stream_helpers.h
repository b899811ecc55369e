// Turning a written stream into one that reads the same bytes, without a file.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/byte_stream.h"

namespace ZRK {

// The stream reads back exactly what was written to it.
inline void RewindForReading(ByteStream& stream) {
    stream.mSize = stream.mCursor;
    stream.mCursor = 0;
}

// A reading stream over the first n bytes of source's written bytes.
inline void LoadPrefix(const ByteStream& source, int32_t n, ByteStream& reader) {
    std::free(reader.mData);
    reader.mData = static_cast<uint8_t*>(std::malloc(n > 0 ? static_cast<size_t>(n) : 1));
    if (n > 0) std::memcpy(reader.mData, source.mData, static_cast<size_t>(n));
    reader.mSize = n;
    reader.mCursor = 0;
}

}  // namespace ZRK
