// The texts of a text batch kept as records (text, position, glyph size,
// colour, alignment) beside the batch: each text is recorded, then turned into
// the batch's glyph quads, so that what a batch says can be read back as text.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/color.h"
#include "foundation/vector.h"

namespace ZRK {

class DrawBatch;

// One text of a batch; its bytes are in the owning list's character buffer.
struct TextRecord {
    int32_t mStart;      // first byte in TextRecords::mChars
    int32_t mLength;
    VectorF mPosition;   // top-left corner of the first glyph, or the point the text is centred on
    float mSize;         // glyph side in units
    ColorRGBA mColor;
    uint8_t mCentreX;    // centred in x on the position
    uint8_t mCentreY;    // centred in y on the position
};

class TextRecords {
public:
    Array<TextRecord> mRecords;
    std::string mChars;  // the texts of the records, one after the other

    TextRecords();

    // Empties the records (keeping their memory) and restarts the batch as an
    // empty white text of the given glyph size with the font bound.
    void Restart(DrawBatch& batch, float size);
    // Records the text, then appends its glyph quads to the batch. False when
    // the batch has no font or its vertex room runs out; the record is kept.
    bool Append(DrawBatch& batch, const std::string& text, VectorF position, float size, const ColorRGBA& color,
                bool centreX = false, bool centreY = false);

    int32_t GetCount() const { return mRecords.mCount; }
    const TextRecord& operator[](int32_t i) const { return mRecords.mItems[i]; }
    // The text of record i; "" outside 0 to count - 1.
    std::string GetText(int32_t i) const;
};

}  // namespace ZRK
