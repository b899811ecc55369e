// Feeds arbitrary bytes to the byte stream's readers in an order the bytes
// themselves choose, as a file of any record layout would.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/bezier.h"
#include "foundation/byte_stream.h"
#include "foundation/fast_name.h"
#include "foundation/rect.h"
#include "foundation/vector.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ZRK;
    ByteStream stream;
    if (!LoadFuzzInput(data, size, stream)) return 0;

    // Every read either takes its value or leaves the cursor; stop when a
    // whole round takes nothing.
    for (int round = 0; round < 4096; ++round) {
        const int32_t before = stream.mCursor;
        uint8_t op = 0;
        if (!stream.ReadByte(op)) break;
        int32_t i;
        float f;
        VectorF v;
        VectorI vi;
        std::string s;
        FastName name;
        RectI rect;
        Bezier bezier;
        switch (op % 7) {
            case 0: stream.ReadInt(i); break;
            case 1: stream.ReadInt(f); break;
            case 2: stream.Read8(v); break;
            case 3: stream.Read8(vi); break;
            case 4: stream.ReadString(s); break;
            case 5: stream.ReadName(name); break;
            default:
                stream.ReadRectI(rect);
                bezier.Read(stream);
                break;
        }
        if (stream.mCursor < 0 || stream.mCursor > stream.mSize) std::abort();
        if (stream.mCursor == before) break;
    }
    return 0;
}
