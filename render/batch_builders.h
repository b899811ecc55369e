// The bitmap font of the batch builders (DrawBatch::BuildText and its kin): one
// square cell per glyph, 16 cells a row in ASCII order from the space, in the
// picture "Fonts\FontWhite.png" whose trimmed size holds 5.95 rows of cells.
#pragma once

#include <cstdint>

namespace ZRK {

extern const char* const kFontTextureName;  // "Fonts\FontWhite.png"
constexpr int32_t kFontColumns = 16;         // glyph columns across the texture's coordinate width
constexpr float kFontRows = 5.95f;           // glyph rows across its coordinate height

// The glyph cell of a character code: codes 33 to 128 have the glyphs 1 to 96
// in column glyph mod 16 and row glyph div 16. False for every other code (the
// space has no glyph either; it only moves the pen).
bool GetGlyphCell(uint8_t code, int32_t& column, int32_t& row);

}  // namespace ZRK
