// A whole binary file in memory with a cursor: the one reader and writer under
// every binary file of the engine. A writer appends raw little-endian values
// (floats as their 4 IEEE-754 bytes, no alignment, no padding) and saves the
// buffer in one piece; a reader loads the whole file and takes values from the
// cursor. A read takes its value only when enough bytes remain and otherwise
// leaves its target and the cursor untouched, so a short or older file keeps
// the defaults of the fields it lacks.
// A stream is a local object of the function that reads or writes one file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/array.h"

namespace ZRK {

class VectorF;
class VectorI;
class RectI;
class FastName;

class ByteStream {
public:
    static const int32_t kDefaultGrowStep = 1024;

    FILE* mFile;          // open only inside LoadFromFile, null otherwise
    std::string mPath;    // the file name last given to LoadFromFile or SaveToFile
    uint8_t* mData;       // the stream's bytes (malloc/realloc), owned
    int32_t mCursor;      // writing: bytes written; reading: offset of the next byte
    int32_t mSize;        // writing: bytes allocated; after a load: the file's length
    int32_t mGrowStep;    // bytes added when a write does not fit; <= 0 means 1024
    bool mRanShort;       // a read found fewer bytes than it needed (set by every reader, cleared by a load)

    ByteStream();
    ~ByteStream();
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;

    // Reads the whole file into the buffer, cursor 0. False when the file cannot
    // be opened (the stream is unchanged) or not read whole (size 0).
    bool LoadFromFile(const std::string& path);
    // Writes the first mCursor bytes as the whole file. The old file is replaced
    // only once the new one is complete; false (old file intact) on any failure.
    bool SaveToFile(const std::string& path);

    // Bytes between the cursor and the end (0 when none).
    int32_t GetBytesLeft() const;
    // True when every read since the load found its bytes and the cursor has
    // reached the end: the records read took up the whole file, as a file the
    // engine wrote does. Readers that must take a file whole or not at all
    // check it.
    bool WasReadWhole() const { return !mRanShort && GetBytesLeft() == 0; }

    // Writers append at the cursor, growing the buffer by mGrowStep when full.
    void WriteByte(uint8_t value);
    void WriteInt(int32_t value);
    // The float's raw bits as one 4-byte word.
    void WriteInt(float value);
    // Two words in one piece.
    void Write8(const VectorF& value);
    void Write8(const VectorI& value);
    // The length as int32, then the characters without terminator; a string that
    // does not fit grows the buffer by exactly its length + 4.
    void WriteString(const std::string& value);
    // The name's 16 raw bytes as two 8-byte blocks.
    void WriteName(const FastName& value);

    // Readers return true when they took their value; otherwise nothing changed.
    bool ReadByte(uint8_t& target);
    bool ReadInt(int32_t& target);
    bool ReadInt(float& target);
    // Both words when 8 bytes remain; never half a pair.
    bool Read8(VectorF& target);
    bool Read8(VectorI& target);
    // A length field with no room for it changes nothing; a negative length or one
    // longer than the bytes left leaves the target and the cursor just past the field.
    bool ReadString(std::string& target);
    // x0, y0, x1, y1, each taken on its own; false when any of them was missing.
    bool ReadRectI(RectI& target);
    // Two 8-byte blocks, each taken on its own; false when either was missing.
    bool ReadName(FastName& target);

    // Appends uint8 1, the int32 count and the records' raw bytes.
    template <typename T>
    void WriteRecordArray(const Array<T>& records);
    // Reads what WriteRecordArray wrote into records. A tag other than 1, a
    // negative count or a failed resize reads nothing and gives false, the
    // records unchanged; a count larger than the whole records left is cut
    // to those (a short read), so that nothing is allocated that the bytes
    // cannot fill.
    template <typename T>
    bool ReadRecordArray(Array<T>& records);

private:
    // Grows the buffer by amount bytes, keeping what is written.
    bool Grow(int32_t amount);
    // Appends n raw bytes, growing by the step until they fit.
    void WriteBlock(const void* bytes, int32_t n);
    // Takes n raw bytes when that many remain.
    bool ReadBlock(void* bytes, int32_t n);
};

template <typename T>
void ByteStream::WriteRecordArray(const Array<T>& records) {
    WriteByte(1);
    WriteInt(records.mCount);
    const int64_t bytes = static_cast<int64_t>(records.mCount) * static_cast<int64_t>(sizeof(T));
    // A block beyond what a stream can hold is left out; the stream is then short.
    if (bytes > 0 && bytes <= INT32_MAX) WriteBlock(records.mItems, static_cast<int32_t>(bytes));
}

template <typename T>
bool ByteStream::ReadRecordArray(Array<T>& records) {
    uint8_t tag = 0;
    if (!ReadByte(tag) || tag != 1) return false;
    int32_t count = 0;
    ReadInt(count);
    if (count < 0) return false;
    const int32_t whole = GetBytesLeft() / static_cast<int32_t>(sizeof(T));
    if (count > whole) {
        count = whole;
        mRanShort = true;
    }
    if (!records.Resize(count > records.mCapacity ? count : records.mCapacity, count)) return false;
    if (count > 0) ReadBlock(records.mItems, count * static_cast<int32_t>(sizeof(T)));
    return true;
}

}  // namespace ZRK
