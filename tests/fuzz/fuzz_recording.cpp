// Feeds arbitrary bytes to the recording file's reader, over arrays that
// already hold samples (with per-system sums) and key blocks, as a load over
// a replay in memory would.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/byte_stream.h"
#include "game/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ZRK;
    if (size > (1 << 22)) return 0;
    ByteStream stream;
    stream.mData = static_cast<uint8_t*>(std::malloc(size + 1));
    if (!stream.mData) return 0;
    if (size > 0) std::memcpy(stream.mData, data, size);
    stream.mSize = static_cast<int32_t>(size);
    stream.mCursor = 0;

    Array<DeterminismSample> samples(1);
    samples.Add(DeterminismSample{0, 1, nullptr, 0});
    samples[0].ResizeSystemSums(3);
    Array<KeyBlock> blocks(1);
    KeyBlock block;
    block.Clear();
    blocks.Add(block);

    ReadRecording(stream, samples, blocks);
    if (stream.mCursor < 0 || stream.mCursor > stream.mSize) std::abort();
    // Nothing read may claim more than the file held.
    if (samples.mCount > 1 && static_cast<int64_t>(samples.mCount) * 8 > static_cast<int64_t>(size)) std::abort();
    if (blocks.mCount > 1 && static_cast<int64_t>(blocks.mCount) * kKeyBlockSize > static_cast<int64_t>(size))
        std::abort();
    for (const DeterminismSample& sample : samples)
        if (sample.mSystemSumCount < 0) std::abort();
    EmptySamples(samples);
    return 0;
}
