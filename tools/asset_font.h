// The bitmap font picture "Fonts\FontWhite.png": one square cell per glyph, 16 cells a row
// in ASCII order from the space (code 32 in column 0 of row 0), white glyphs whose coverage
// is their alpha. The text builder maps the picture's trimmed size to 16 columns and 5.95
// rows, so the picture holds six rows of which the trimmed picture keeps 5.95: two pixels
// of alpha 1 fix the trimmed rectangle, one in the top-left corner of the never drawn space
// cell and one in the bottom-right corner of the kept area (inside the DEL cell).
#pragma once

#include <string>

#include "tools/asset_canvas.h"

namespace ZRK {
namespace assets {

struct FontLayout {
    static const int kCell = 20;                      // cell width and height in pixels
    static const int kColumns = 16;
    static const int kRows = 6;
    static const int kWidth = kCell * kColumns;       // 320: the trimmed width
    static const int kKeptHeight = kCell * 595 / 100;  // 119: 5.95 rows, the trimmed height
    static const int kMargin = 1;                     // pixels of every cell edge left blank
};

// Renders the glyphs of the font file at `fontPath` (codes 33 to 126) into a new canvas of
// kWidth x kCell * kRows pixels. False when FreeType cannot open the font.
bool PaintFont(const std::string& fontPath, Canvas& canvas);

}  // namespace assets
}  // namespace ZRK
