/*
 * Tests the byte stream that serialises fixed-size values, strings and names, in memory and
 * through files. While writing, mCursor marks the end of the written bytes and mSize the capacity
 * of the buffer; after a load or a rewind mSize is the number of readable bytes. A test therefore
 * has to rewind a written stream before it reads from it. Reads that do not fit must leave their
 * target as it was, which is checked for each possible truncation of a sample record. The file
 * tests work in a temporary folder of their own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "byte_stream_helpers.h"
#include "foundation/byte_stream.h"
#include "foundation/fast_name.h"
#include "foundation/rect.h"
#include "foundation/vector.h"

using namespace ZRK;

namespace {

class ByteStreamFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/zrk_byte_stream_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mFolder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }

    std::string Path(const std::string& name) const { return mFolder + "/" + name; }

    std::string ReadWhole(const std::string& path) const {
        std::string bytes;
        FILE* f = std::fopen(path.c_str(), "rb");
        // A marker text, so that an absent file cannot be mistaken for an empty one.
        if (!f) return "<missing>";
        char buffer[256];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
        return bytes;
    }

    // The ASSERT macros return from the enclosing function, which must therefore be void. A
    // failure leaves this helper only, and the calling test runs on.
    void WriteWhole(const std::string& path, const std::string& bytes) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
    }

    std::string mFolder;
};

// One record of every field kind. A read that fails leaves the cursor where it
// was, so a later, smaller read could take bytes from inside the missing field;
// the fields are ordered by growing size (the string between the words and the
// pairs) so that every field past the end stays unread.
struct Record {
    // Each default differs from the value in SampleRecord, so a test can tell a field that was
    // read from one that was kept.
    uint8_t mByte = 0xEE;
    int32_t mInt = -1;
    float mFloat = -1.0f;
    VectorF mVectorF{-1.0f, -1.0f};
    VectorI mVectorI{-1, -1};
    RectI mRect{-1, -1, -1, -1};
    std::string mText = "default";
    // Fills all 16 characters, so both 8-byte halves differ from the short sample name.
    FastName mName{"DEFAULTNAME12345"};

    // The sample takes 1 + 4 + 4 + 16 + (4 + 5) + 8 + 8 + 16 = 66 bytes, the string being its
    // length field followed by its characters.
    void Write(ByteStream& s) const {
        s.WriteByte(mByte);
        s.WriteInt(mInt);
        s.WriteInt(mFloat);
        // Written as four single words, but read back by one ReadRectI call, which therefore has
        // to use the same order: mP1 before mP2, x before y.
        s.WriteInt(mRect.mP1.mX);
        s.WriteInt(mRect.mP1.mY);
        s.WriteInt(mRect.mP2.mX);
        s.WriteInt(mRect.mP2.mY);
        s.WriteString(mText);
        s.Write8(mVectorF);
        s.Write8(mVectorI);
        s.WriteName(mName);
    }
    // Has to follow the order of Write exactly, since the stream holds no field tags.
    void Read(ByteStream& s) {
        s.ReadByte(mByte);
        s.ReadInt(mInt);
        s.ReadInt(mFloat);
        s.ReadRectI(mRect);
        s.ReadString(mText);
        s.Read8(mVectorF);
        s.Read8(mVectorI);
        s.ReadName(mName);
    }
};

Record SampleRecord() {
    Record r;
    r.mByte = 0xAB;
    r.mInt = -123456789;
    r.mFloat = 2.5f;
    r.mVectorF = VectorF(1.25f, -3.5f);
    // The lowest int checks that the sign bit survives the pair format.
    r.mVectorI = VectorI(7, INT32_MIN);
    r.mRect = RectI(10, 20, 30, 40);
    r.mText = "hello";
    r.mName = FastName("robot");
    return r;
}

}  // namespace

TEST(ByteStream, NewStreamIsEmpty) {
    ByteStream s;
    EXPECT_EQ(s.mFile, nullptr);
    EXPECT_EQ(s.mPath, "");
    EXPECT_EQ(s.mData, nullptr);
    EXPECT_EQ(s.mCursor, 0);
    EXPECT_EQ(s.mSize, 0);
    EXPECT_EQ(s.mGrowStep, 1024);
    EXPECT_EQ(s.GetBytesLeft(), 0);
}

TEST(ByteStream, EveryFieldKindRoundTrips) {
    ByteStream s;
    Record written = SampleRecord();
    written.Write(s);
    s.WriteInt(-0.0f);
    // A NaN with extra payload bits: they survive only if the float is stored as bits.
    uint32_t nanBits = 0x7FC01234u;
    float nan;
    std::memcpy(&nan, &nanBits, 4);
    s.WriteInt(nan);
    s.WriteString("");
    // The explicit length keeps the zero in the middle, which a plain literal would end at.
    s.WriteString(std::string("a\0b", 3));
    // After the record come two floats, the bare length field of the empty string, and 4 + 3 bytes
    // for the last string.
    EXPECT_EQ(s.mCursor, 66 + 4 + 4 + 4 + 7);

    RewindForReading(s);
    Record back;
    back.Read(s);
    EXPECT_EQ(back.mByte, written.mByte);
    EXPECT_EQ(back.mInt, written.mInt);
    EXPECT_EQ(back.mFloat, written.mFloat);
    EXPECT_EQ(back.mVectorF, written.mVectorF);
    EXPECT_EQ(back.mVectorI, written.mVectorI);
    EXPECT_EQ(back.mRect.mP1, written.mRect.mP1);
    EXPECT_EQ(back.mRect.mP2, written.mRect.mP2);
    EXPECT_EQ(back.mText, written.mText);
    EXPECT_EQ(back.mName, written.mName);

    // Both start with values other than the expected ones, so a read that stores nothing is
    // noticed.
    float negativeZero = 1.0f, nanBack = 0.0f;
    EXPECT_TRUE(s.ReadInt(negativeZero));
    // Comparing with zero would not do, because -0 equals 0.
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_TRUE(s.ReadInt(nanBack));
    EXPECT_EQ(std::memcmp(&nanBack, &nanBits, 4), 0);  // raw bits, not a value conversion
    std::string empty = "x", withZero;
    EXPECT_TRUE(s.ReadString(empty));
    EXPECT_EQ(empty, "");
    EXPECT_TRUE(s.ReadString(withZero));
    EXPECT_EQ(withZero, std::string("a\0b", 3));
    EXPECT_EQ(s.GetBytesLeft(), 0);
}

TEST(ByteStream, ValuesAreRawLittleEndianWithoutPadding) {
    ByteStream s;
    s.WriteByte(1);
    s.WriteInt(0x04030201);
    s.Write8(VectorI(-1, 2));
    s.Write8(VectorF(1.0f, -2.0f));
    s.WriteName(FastName("ab"));
    // In order: the byte, the int with its low byte first, -1 and 2, then 1.0 as 0x3F800000 and
    // -2.0 as 0xC0000000, and the name filled up with zeros to 16 bytes. That makes 1 + 4 + 8 + 8
    // + 16 = 37, with no gap after the leading byte.
    const uint8_t expected[] = {1,    1,    2,    3,    4,    0xFF, 0xFF, 0xFF, 0xFF, 2,   0,   0,   0,
                                0,    0,    0x80, 0x3F, 0,    0,    0,    0xC0, 'a',  'b', 0,   0,   0,
                                0,    0,    0,    0,    0,    0,    0,    0,    0,    0,   0};
    ASSERT_EQ(s.mCursor, static_cast<int32_t>(sizeof(expected)));
    EXPECT_EQ(std::memcmp(s.mData, expected, sizeof(expected)), 0);
}

TEST_F(ByteStreamFiles, SavesExactlyTheWrittenBytes) {
    ByteStream s;
    s.WriteByte(3);
    s.WriteInt(7);
    s.WriteString("abc");
    EXPECT_EQ(s.mCursor, 12);
    // The buffer is one growth step long, so saving has to go by mCursor; going by mSize would
    // write 1012 unused bytes as well.
    EXPECT_EQ(s.mSize, 1024);
    // An engine path with backslashes.
    std::string path = mFolder + "\\example.bin";
    ASSERT_TRUE(s.SaveToFile(path));
    // The path is kept as given, although the file is found under a forward slash on disk.
    EXPECT_EQ(s.mPath, path);
    EXPECT_EQ(ReadWhole(Path("example.bin")), std::string("\x03\x07\0\0\0\x03\0\0\0abc", 12));

    ByteStream r;
    ASSERT_TRUE(r.LoadFromFile(path));
    EXPECT_EQ(r.mPath, path);
    // After a load mSize is the length of the content, no longer a capacity.
    EXPECT_EQ(r.mSize, 12);
    EXPECT_EQ(r.mCursor, 0);
    // The file is closed again by the end of the load, and reading works from memory alone.
    EXPECT_EQ(r.mFile, nullptr);
    uint8_t b = 0;
    int32_t i = 0;
    std::string text;
    EXPECT_TRUE(r.ReadByte(b));
    EXPECT_TRUE(r.ReadInt(i));
    EXPECT_TRUE(r.ReadString(text));
    EXPECT_EQ(b, 3);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(r.ReadByte(b));
}

// Each limit below is the running total of the field sizes in the order they are written, so a
// change to Record has to change these numbers too.
TEST(ByteStream, EveryTruncationKeepsTheDefaultsOfTheMissingFields) {
    ByteStream full;
    const Record written = SampleRecord();
    written.Write(full);
    ASSERT_EQ(full.mCursor, 66);
    const Record defaults;
    for (int32_t n = 0; n <= full.mCursor; ++n) {
        ByteStream s;
        LoadPrefix(full, n, s);
        Record r;
        r.Read(s);
        // Each field is there exactly when its last byte lies within the n bytes.
        EXPECT_EQ(r.mByte, n >= 1 ? written.mByte : defaults.mByte) << n;
        EXPECT_EQ(r.mInt, n >= 5 ? written.mInt : defaults.mInt) << n;
        EXPECT_EQ(r.mFloat, n >= 9 ? written.mFloat : defaults.mFloat) << n;
        // The rectangle's words arrive one by one, so a cut inside it leaves a mix of read and
        // default coordinates.
        EXPECT_EQ(r.mRect.mP1.mX, n >= 13 ? written.mRect.mP1.mX : defaults.mRect.mP1.mX) << n;
        EXPECT_EQ(r.mRect.mP1.mY, n >= 17 ? written.mRect.mP1.mY : defaults.mRect.mP1.mY) << n;
        EXPECT_EQ(r.mRect.mP2.mX, n >= 21 ? written.mRect.mP2.mX : defaults.mRect.mP2.mX) << n;
        EXPECT_EQ(r.mRect.mP2.mY, n >= 25 ? written.mRect.mP2.mY : defaults.mRect.mP2.mY) << n;
        // The length field ends at byte 29 and the text at 34. When the text is cut, the cursor
        // stays after the length with at most 4 bytes left, too few for the 8-byte pairs that
        // follow.
        EXPECT_EQ(r.mText, n >= 34 ? written.mText : defaults.mText) << n;
        EXPECT_EQ(r.mVectorF, n >= 42 ? written.mVectorF : defaults.mVectorF) << n;
        EXPECT_EQ(r.mVectorI, n >= 50 ? written.mVectorI : defaults.mVectorI) << n;
        // A name is read in two halves of 8 bytes. With 58 to 65 bytes the first half is new and
        // the second keeps its default, so the halves are compared apart.
        EXPECT_EQ(std::memcmp(r.mName.mChars, (n >= 58 ? written.mName : defaults.mName).mChars, 8), 0) << n;
        EXPECT_EQ(std::memcmp(r.mName.mChars + 8, (n >= 66 ? written.mName : defaults.mName).mChars + 8, 8), 0) << n;
        EXPECT_LE(s.mCursor, n);
    }
}

TEST(ByteStream, ShortReadsLeaveTargetAndCursor) {
    ByteStream s;
    s.WriteByte(1);
    s.WriteByte(2);
    s.WriteByte(3);
    RewindForReading(s);
    int32_t i = 99;
    float f = 9.5f;
    VectorF v(4, 4);
    VectorI w(5, 5);
    FastName name("keep");
    EXPECT_FALSE(s.ReadInt(i));
    EXPECT_FALSE(s.ReadInt(f));
    EXPECT_FALSE(s.Read8(v));
    EXPECT_FALSE(s.Read8(w));
    EXPECT_FALSE(s.ReadName(name));
    EXPECT_EQ(i, 99);
    EXPECT_EQ(f, 9.5f);
    EXPECT_EQ(v, VectorF(4, 4));
    EXPECT_EQ(w, VectorI(5, 5));
    EXPECT_EQ(name, FastName("keep"));
    // None of the five failed reads moved the cursor, so the first byte can still be read.
    EXPECT_EQ(s.mCursor, 0);
    uint8_t b = 0;
    EXPECT_TRUE(s.ReadByte(b));
    EXPECT_EQ(b, 1);

    // Seven bytes left: no half pair.
    ByteStream seven;
    for (int k = 0; k < 7; ++k) seven.WriteByte(static_cast<uint8_t>(k));
    RewindForReading(seven);
    // A pair is read whole or not at all; the 4 bytes that would make its first half are not used.
    EXPECT_FALSE(seven.Read8(w));
    EXPECT_EQ(w, VectorI(5, 5));
    EXPECT_EQ(seven.mCursor, 0);
}

TEST(ByteStream, StringLengthBeyondTheBytesLeftIsRefused) {
    // Five bytes follow the length field. Two lengths are negative, 6 is one too many, and adding
    // INT32_MAX to the cursor would overflow an int, so a length has to be compared with the bytes
    // left.
    const int32_t lengths[] = {-1, INT32_MIN, 6, 1000, INT32_MAX};
    for (int32_t length : lengths) {
        ByteStream s;
        s.WriteInt(length);
        for (char c : std::string("hello")) s.WriteByte(static_cast<uint8_t>(c));
        RewindForReading(s);
        std::string target = "unchanged";
        EXPECT_FALSE(s.ReadString(target)) << length;
        EXPECT_EQ(target, "unchanged") << length;
        // Unlike other short reads, a refused string has already used up its length field.
        EXPECT_EQ(s.mCursor, 4) << length;  // just past the length field
    }
    // The exact fit is read.
    ByteStream fit;
    fit.WriteInt(5);
    for (char c : std::string("hello")) fit.WriteByte(static_cast<uint8_t>(c));
    RewindForReading(fit);
    std::string target;
    EXPECT_TRUE(fit.ReadString(target));
    EXPECT_EQ(target, "hello");

    // Not even a length field: nothing moves.
    ByteStream three;
    three.WriteByte(5);
    three.WriteByte(0);
    three.WriteByte(0);
    RewindForReading(three);
    // Three bytes are too few for the length field itself.
    EXPECT_FALSE(three.ReadString(target));
    EXPECT_EQ(three.mCursor, 0);
}

TEST(ByteStream, GrowthSteps) {
    ByteStream s;
    for (int k = 0; k < 1014; ++k) s.WriteByte(static_cast<uint8_t>(k));
    EXPECT_EQ(s.mSize, 1024);
    // A big string that does not fit grows the buffer by exactly its length + 4.
    std::string big(5000, 'q');
    s.WriteString(big);
    // Only 10 bytes were free, but the growth does not count them in: the full 5004 are added to
    // 1024.
    EXPECT_EQ(s.mSize, 1024 + 5004);
    EXPECT_EQ(s.mCursor, 1014 + 5004);
    // A string that fits does not grow it.
    ByteStream small;
    small.WriteByte(0);
    small.WriteString("abc");
    EXPECT_EQ(small.mSize, 1024);
    // Fixed-size values grow by the step when they do not fit.
    for (int k = 0; k < 1020 - 8; ++k) small.WriteByte(0);
    ASSERT_EQ(small.mCursor, 1020);
    small.WriteInt(1);
    // A value that ends exactly at the end of the buffer does not make it grow.
    EXPECT_EQ(small.mSize, 1024);
    small.WriteByte(0);
    EXPECT_EQ(small.mSize, 2048);
    for (int k = 0; k < 1021; ++k) small.WriteByte(0);
    small.Write8(VectorI(1, 2));  // 3 bytes free
    EXPECT_EQ(small.mSize, 3072);
    // The loop left the cursor at 2046, so the 8-byte pair crossed the limit of 2048 and one more
    // step was added.
    EXPECT_EQ(small.mCursor, 2054);

    // The bytes already written are kept across every growth.
    RewindForReading(s);
    uint8_t b = 0;
    for (int k = 0; k < 1014; ++k) {
        ASSERT_TRUE(s.ReadByte(b));
        ASSERT_EQ(b, static_cast<uint8_t>(k));
    }
    std::string back;
    EXPECT_TRUE(s.ReadString(back));
    EXPECT_EQ(back, big);
}

TEST(ByteStream, GrowStepOfZeroBecomesTheDefaultAndSmallStepsStillFit) {
    ByteStream zero;
    zero.mGrowStep = 0;
    zero.WriteByte(1);
    // A step of zero would give no room at all, so the first write that needs space sets the step
    // itself.
    EXPECT_EQ(zero.mGrowStep, 1024);
    EXPECT_EQ(zero.mSize, 1024);

    ByteStream tiny;
    // One step of 3 is less than the 8 bytes of the pair or the 16 of the name, so growth has to
    // go on until the value fits.
    tiny.mGrowStep = 3;
    tiny.Write8(VectorI(11, 22));
    // Sixteen characters leave no room for a closing zero, so reading the name back has to stop at
    // its full length.
    tiny.WriteName(FastName("abcdefghijklmnop"));
    EXPECT_EQ(tiny.mCursor, 24);
    RewindForReading(tiny);
    VectorI v(0, 0);
    FastName name;
    EXPECT_TRUE(tiny.Read8(v));
    EXPECT_TRUE(tiny.ReadName(name));
    EXPECT_EQ(v, VectorI(11, 22));
    EXPECT_EQ(name.GetInString(), "abcdefghijklmnop");
}

TEST_F(ByteStreamFiles, LoadingAMissingFileLeavesTheStreamAsItWas) {
    ByteStream s;
    EXPECT_FALSE(s.LoadFromFile(Path("missing.bin")));
    // The path is taken over even when the load fails; the data, size and cursor are not touched.
    EXPECT_EQ(s.mPath, Path("missing.bin"));
    EXPECT_EQ(s.mData, nullptr);
    EXPECT_EQ(s.mSize, 0);
    EXPECT_EQ(s.mCursor, 0);
    EXPECT_EQ(s.mFile, nullptr);
    uint8_t b = 7;
    int32_t i = 8;
    std::string text = "t";
    EXPECT_FALSE(s.ReadByte(b));
    EXPECT_FALSE(s.ReadInt(i));
    EXPECT_FALSE(s.ReadString(text));
    EXPECT_EQ(b, 7);
    EXPECT_EQ(i, 8);
    EXPECT_EQ(text, "t");

    // A loaded stream keeps its bytes and cursor when the next load cannot open its file.
    WriteWhole(Path("two.bin"), "\x01\x02");
    ByteStream loaded;
    ASSERT_TRUE(loaded.LoadFromFile(Path("two.bin")));
    ASSERT_TRUE(loaded.ReadByte(b));
    EXPECT_FALSE(loaded.LoadFromFile(Path("missing.bin")));
    EXPECT_EQ(loaded.mSize, 2);
    EXPECT_EQ(loaded.mCursor, 1);
    // Reading goes on from the old position in the old bytes, as if the failed load had not been
    // tried.
    EXPECT_TRUE(loaded.ReadByte(b));
    EXPECT_EQ(b, 2);
}

TEST_F(ByteStreamFiles, LoadingAnEmptyFileOrAFolder) {
    WriteWhole(Path("empty.bin"), "");
    ByteStream empty;
    // A file without bytes counts as a successful load.
    EXPECT_TRUE(empty.LoadFromFile(Path("empty.bin")));
    EXPECT_EQ(empty.mSize, 0);
    EXPECT_EQ(empty.GetBytesLeft(), 0);

    // A folder opens but cannot be read: the stream ends up empty.
    ByteStream folder;
    // Gives the stream some content, to show that it is dropped once the file has been opened,
    // unlike when opening fails.
    folder.WriteInt(5);
    EXPECT_FALSE(folder.LoadFromFile(mFolder));
    EXPECT_EQ(folder.mSize, 0);
    EXPECT_EQ(folder.mCursor, 0);
    uint8_t b = 9;
    EXPECT_FALSE(folder.ReadByte(b));
    EXPECT_EQ(b, 9);
}

TEST_F(ByteStreamFiles, LoadReplacesWhatAStreamHeld) {
    WriteWhole(Path("long.bin"), std::string(3000, 'L'));
    WriteWhole(Path("short.bin"), "ab");
    ByteStream s;
    ASSERT_TRUE(s.LoadFromFile(Path("long.bin")));
    EXPECT_EQ(s.mSize, 3000);
    ASSERT_TRUE(s.LoadFromFile(Path("short.bin")));
    // The size has to come from the new file. If the old 3000 stayed, the loop below would read on
    // into leftover bytes.
    EXPECT_EQ(s.mSize, 2);
    EXPECT_EQ(s.mCursor, 0);
    std::string all;
    uint8_t b;
    while (s.ReadByte(b)) all.push_back(static_cast<char>(b));
    EXPECT_EQ(all, "ab");
}

TEST_F(ByteStreamFiles, FailedSavesReportFailureAndLeaveOldFiles) {
    ByteStream s;
    s.WriteString("data");
    // Saving does not create the folders of its path.
    EXPECT_FALSE(s.SaveToFile(Path("no_such_folder/file.bin")));
    EXPECT_FALSE(std::filesystem::exists(Path("no_such_folder")));
    EXPECT_FALSE(s.SaveToFile(""));

    // A folder in the target's place is not replaced, and no temporary file is left beside it.
    std::filesystem::create_directory(Path("taken"));
    // The file inside would show whether the folder had been emptied or replaced by the failed
    // save.
    WriteWhole(Path("taken/inside.txt"), "inside");
    EXPECT_FALSE(s.SaveToFile(Path("taken")));
    EXPECT_EQ(ReadWhole(Path("taken/inside.txt")), "inside");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder)) {
        (void)entry;
        ++entries;
    }
    // Only the folder itself remains, so neither this save nor the earlier failed ones left a file
    // here.
    EXPECT_EQ(entries, 1);
}

TEST_F(ByteStreamFiles, SaveReplacesALongerFileWhole) {
    WriteWhole(Path("scene.bin"), std::string(5000, 'x'));
    ByteStream s;
    s.WriteByte(9);
    s.WriteString("new");
    ASSERT_TRUE(s.SaveToFile(Path("scene.bin")));
    // Eight bytes in all: nothing of the 5000 old ones remains behind the new content.
    EXPECT_EQ(ReadWhole(Path("scene.bin")), std::string("\x09\x03\0\0\0new", 8));

    // An empty stream saves an empty file.
    ByteStream empty;
    // Nothing was written to this stream, so there is no buffer, yet the save succeeds and cuts
    // the existing file to zero length.
    ASSERT_TRUE(empty.SaveToFile(Path("scene.bin")));
    EXPECT_EQ(ReadWhole(Path("scene.bin")), "");
}
