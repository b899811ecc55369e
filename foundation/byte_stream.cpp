#include "foundation/byte_stream.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/fast_name.h"
#include "foundation/os_files.h"
#include "foundation/rect.h"
#include "foundation/vector.h"

namespace ZRK {

ByteStream::ByteStream()
    : mFile(nullptr), mData(nullptr), mCursor(0), mSize(0), mGrowStep(kDefaultGrowStep), mRanShort(false) {}

ByteStream::~ByteStream() {
    if (mFile) std::fclose(mFile);
    std::free(mData);
}

bool ByteStream::LoadFromFile(const std::string& path) {
    mPath = path;
    FILE* file = OpenFile(path, "rb");
    if (!file) return false;
    mFile = file;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    bool ok = length >= 0 && length <= INT32_MAX && std::fseek(file, 0, SEEK_SET) == 0;
    size_t read = 0;
    if (ok && length > 0) {
        void* data = std::realloc(mData, static_cast<size_t>(length));
        if (data) {
            mData = static_cast<uint8_t*>(data);
            read = std::fread(mData, 1, static_cast<size_t>(length), file);
        } else {
            ok = false;
        }
    } else if (ok) {
        std::free(mData);
        mData = nullptr;
        // An empty file still gets one read, so that a read error shows.
        unsigned char probe;
        size_t probed = std::fread(&probe, 1, 1, file);
        (void)probed;
    }
    // A read error (such as a folder given as the file) counts as a short read.
    if (std::ferror(file)) ok = false;
    std::fclose(file);
    mFile = nullptr;
    mCursor = 0;
    mRanShort = false;
    if (!ok || read < static_cast<size_t>(length)) {
        mSize = 0;
        return false;
    }
    mSize = static_cast<int32_t>(length);
    return true;
}

bool ByteStream::SaveToFile(const std::string& path) {
    mPath = path;
    // The cursor marks the end of the output, so spare capacity up to mSize is not saved. Right
    // after a load it is 0, and a save would then pass on no bytes.
    if (mCursor < 0 || mCursor > mSize) return false;
    return WriteFileReplacing(path, mData, static_cast<size_t>(mCursor));
}

int32_t ByteStream::GetBytesLeft() const {
    if (mCursor < 0 || mCursor >= mSize) return 0;
    return mSize - mCursor;
}

bool ByteStream::Grow(int32_t amount) {
    // Comparing with INT32_MAX - mSize avoids forming a sum that could itself overflow.
    if (amount <= 0 || mSize < 0 || amount > INT32_MAX - mSize) return false;
    void* data = std::realloc(mData, static_cast<size_t>(mSize) + static_cast<size_t>(amount));
    // A failed realloc leaves the old block valid, so mData and mSize change only after success.
    if (!data) return false;
    mData = static_cast<uint8_t*>(data);
    mSize += amount;
    return true;
}

void ByteStream::WriteBlock(const void* bytes, int32_t n) {
    if (mCursor < 0) return;
    if (mGrowStep <= 0) mGrowStep = kDefaultGrowStep;
    // With 1020 of 1024 bytes used and 8 to write, one step of 1024 leaves 1028 free. If growing
    // fails, the block is dropped whole and the cursor stays.
    while (mSize - mCursor < n)
        if (!Grow(mGrowStep)) return;
    std::memcpy(mData + mCursor, bytes, static_cast<size_t>(n));
    mCursor += n;
}

bool ByteStream::ReadBlock(void* bytes, int32_t n) {
    if (GetBytesLeft() < n) {
        mRanShort = true;
        return false;
    }
    std::memcpy(bytes, mData + mCursor, static_cast<size_t>(n));
    mCursor += n;
    return true;
}

void ByteStream::WriteByte(uint8_t value) { WriteBlock(&value, 1); }

void ByteStream::WriteInt(int32_t value) { WriteBlock(&value, 4); }

void ByteStream::WriteInt(float value) { WriteBlock(&value, 4); }

void ByteStream::Write8(const VectorF& value) {
    float words[2] = {value.mX, value.mY};
    WriteBlock(words, 8);
}

void ByteStream::Write8(const VectorI& value) {
    int32_t words[2] = {value.mX, value.mY};
    WriteBlock(words, 8);
}

void ByteStream::WriteString(const std::string& value) {
    // This limit keeps length + 4 within int32.
    if (mCursor < 0 || value.size() > static_cast<size_t>(INT32_MAX - 4)) return;
    int32_t length = static_cast<int32_t>(value.size());
    int32_t needed = length + 4;
    // A string that does not fit grows the buffer by exactly what it needs.
    if (mSize - mCursor < needed && !Grow(needed)) return;
    std::memcpy(mData + mCursor, &length, 4);
    if (length > 0) std::memcpy(mData + mCursor + 4, value.data(), static_cast<size_t>(length));
    mCursor += needed;
}

void ByteStream::WriteName(const FastName& value) {
    WriteBlock(value.mChars, 8);
    WriteBlock(value.mChars + 8, 8);
}

bool ByteStream::ReadByte(uint8_t& target) { return ReadBlock(&target, 1); }

bool ByteStream::ReadInt(int32_t& target) { return ReadBlock(&target, 4); }

bool ByteStream::ReadInt(float& target) { return ReadBlock(&target, 4); }

bool ByteStream::Read8(VectorF& target) {
    float words[2];
    if (!ReadBlock(words, 8)) return false;
    target = VectorF(words[0], words[1]);
    return true;
}

bool ByteStream::Read8(VectorI& target) {
    int32_t words[2];
    if (!ReadBlock(words, 8)) return false;
    target = VectorI(words[0], words[1]);
    return true;
}

bool ByteStream::ReadString(std::string& target) {
    int32_t length = 0;
    if (!ReadBlock(&length, 4)) return false;
    if (length < 0 || length > GetBytesLeft()) {
        mRanShort = true;
        return false;
    }
    target.assign(reinterpret_cast<const char*>(mData + mCursor), static_cast<size_t>(length));
    mCursor += length;
    return true;
}

bool ByteStream::ReadRectI(RectI& target) {
    bool ok = ReadInt(target.mP1.mX);
    // The read stands before "&& ok" so that it still runs when an earlier one failed.
    ok = ReadInt(target.mP1.mY) && ok;
    ok = ReadInt(target.mP2.mX) && ok;
    ok = ReadInt(target.mP2.mY) && ok;
    return ok;
}

bool ByteStream::ReadName(FastName& target) {
    bool ok = ReadBlock(target.mChars, 8);
    // The second block is tried even if the first was missing, as the read comes before ok.
    return ReadBlock(target.mChars + 8, 8) && ok;
}

}  // namespace ZRK
