// The recording file "Scenes\recording01.zrr": the reference determinism
// samples of a run (tick and checksum of each) and the key block of every
// tick, little-endian through the byte stream; and the folders of captured
// frames.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/byte_stream.h"
#include "foundation/os_time.h"
#include "scene/determinism.h"

namespace ZRK {

// The recording file, relative to the data directory.
extern const char* const kRecordingFileName;
// The only version of the recording file.
const uint8_t kRecordingVersion = 1;

// Bytes of a recording of n samples and m key blocks; -1 when a stream cannot hold them.
int64_t GetRecordingSize(int32_t samples, int32_t blocks);

// Fills the stream: version 1, the sample count, tick and checksum of every
// sample (their per-system sums are not stored), then the key blocks as a
// record array. False when the stream could not take all of it.
bool WriteRecording(ByteStream& stream, const Array<DeterminismSample>& samples, const Array<KeyBlock>& blocks);

// Reads a recording into the samples (tick and checksum, no per-system sums)
// and the key blocks, whole or not at all: a missing or other version, a
// negative count or one beyond the bytes left, a cut file or bytes left over
// give false and change neither. True when both were replaced.
bool ReadRecording(ByteStream& stream, Array<DeterminismSample>& samples, Array<KeyBlock>& blocks);

// The folder of a capture started at the time: the data directory +
// "Recordings\recording " + year-month-day--hour-minute-second (no trailing backslash).
std::string GetCaptureFolderName(const std::string& dataDirectory, const LocalTime& time);

}  // namespace ZRK
