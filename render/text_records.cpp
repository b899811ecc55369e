/*
 * Stores the bytes of a batch's texts end to end in one buffer, with a start and length per record
 * to cut each one out again. Append extends both and hands the same text to the batch; Restart
 * clears both, since old offsets mean nothing in an emptied buffer.
 */
#include "render/text_records.h"

#include "render/draw_batch.h"

namespace ZRK {

namespace {

// Records are many and small; the buffers grow in large steps.
constexpr int32_t kRecordsGrowBy = 64;

}  // namespace

TextRecords::TextRecords() : mRecords(kRecordsGrowBy) {}

void TextRecords::Restart(DrawBatch& batch, float size) {
    mRecords.Empty();
    mChars.clear();
    batch.BuildText(std::string(), size, ColorRGBA(255, 255, 255, 255), 0.0f, 0.0f);
}

bool TextRecords::Append(DrawBatch& batch, const std::string& text, VectorF position, float size,
                         const ColorRGBA& color, bool centreX, bool centreY) {
    // The start is the buffer's size before this text goes in: after "Hello", "abc" gets start 5
    // and length 3.
    const TextRecord record = {static_cast<int32_t>(mChars.size()), static_cast<int32_t>(text.size()), position,
                               size, color, static_cast<uint8_t>(centreX ? 1 : 0),
                               static_cast<uint8_t>(centreY ? 1 : 0)};
    // Bytes follow only a stored record, so a failed Add leaves none that no record covers.
    if (mRecords.Add(record)) mChars += text;
    return batch.BuildTextAligned(text, size, color, centreX, centreY, position.mX, position.mY);
}

std::string TextRecords::GetText(int32_t i) const {
    if (i < 0 || i >= mRecords.mCount) return std::string();
    const TextRecord& record = mRecords.mItems[i];
    return mChars.substr(static_cast<size_t>(record.mStart), static_cast<size_t>(record.mLength));
}

}  // namespace ZRK
