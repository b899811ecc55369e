#include "tools/asset_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ZRK {
namespace assets {

namespace {

const int kFirstCode = 33, kLastCode = 126;
// Ink stays inside [kInkMin, kInkMax] of a cell, so that bilinear sampling at a quad's edge
// never picks up the neighbouring glyph and the trimmed picture keeps its exact size.
const float kInkMin = 1.1f, kInkMax = FontLayout::kCell - 1.1f;
// Glyphs are drawn in square cells: widen the monospaced shapes so that text reads well,
// and shorten what hangs below the baseline so that the letters themselves can be larger.
const float kMaxStretch = 1.6f;
const float kDescenderSquash = 0.6f;
// Glyphs are rendered this many times larger and filtered down.
const int kOversample = 4;

struct InkBox {
    float mXMin = 0, mXMax = 0, mYMin = 0, mYMax = 0;  // pixels, y up, pen at the origin
};

bool MeasureGlyph(FT_Face face, int code, InkBox& box) {
    if (FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_BBox cbox;
    FT_Outline_Get_CBox(&face->glyph->outline, &cbox);
    box.mXMin = cbox.xMin / 64.0f;
    box.mXMax = cbox.xMax / 64.0f;
    box.mYMin = cbox.yMin / 64.0f;
    box.mYMax = cbox.yMax / 64.0f;
    return true;
}

// Bilinear coverage of a rendered glyph bitmap at a position in its pixels.
float SampleBitmap(const FT_Bitmap& bitmap, float x, float y) {
    x -= 0.5f;
    y -= 0.5f;
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    float fx = x - ix, fy = y - iy;
    auto at = [&](int cx, int cy) -> float {
        if (cx < 0 || cy < 0 || cx >= (int)bitmap.width || cy >= (int)bitmap.rows) return 0.0f;
        return bitmap.buffer[cy * bitmap.pitch + cx] / 255.0f;
    };
    return Lerp(Lerp(at(ix, iy), at(ix + 1, iy), fx), Lerp(at(ix, iy + 1), at(ix + 1, iy + 1), fx), fy);
}

}  // namespace

bool PaintFont(const std::string& fontPath, Canvas& canvas) {
    canvas = Canvas(FontLayout::kWidth, FontLayout::kCell * FontLayout::kRows);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "asset_generator: cannot open the font %s\n", fontPath.c_str());
        FT_Done_FreeType(library);
        return false;
    }

    // Measure at a large size, then scale so that the tallest and deepest glyphs fit a cell.
    const float probe = 64.0f;
    FT_Set_Char_Size(face, 0, (FT_F26Dot6)(probe * 64), 72, 72);
    float ascent = 0.0f, descent = 0.0f, advance = face->size->metrics.max_advance / 64.0f;
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        InkBox box;
        if (!MeasureGlyph(face, code, box)) continue;
        ascent = std::max(ascent, box.mYMax);
        descent = std::min(descent, box.mYMin);
    }
    float scale = (kInkMax - kInkMin) / (ascent - descent * kDescenderSquash);
    float baseline = kInkMin + ascent * scale;  // from the cell's top, y down

    // The widest stretch at which every glyph, centred by its advance, stays in its cell.
    float stretch = kMaxStretch;
    float halfRoom = (kInkMax - kInkMin) * 0.5f;
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        InkBox box;
        if (!MeasureGlyph(face, code, box)) continue;
        float reach = std::max(std::fabs(box.mXMin - advance * 0.5f), std::fabs(box.mXMax - advance * 0.5f));
        if (reach > 0.0f) stretch = std::min(stretch, halfRoom / (reach * scale));
    }

    const float big = (float)kOversample;
    FT_Set_Char_Size(face, 0, (FT_F26Dot6)std::lround(probe * scale * big * 64), 72, 72);
    FT_Matrix matrix{(FT_Fixed)std::lround(stretch * 65536.0f), 0, 0, 0x10000};
    FT_Set_Transform(face, &matrix, nullptr);
    float penX = FontLayout::kCell * 0.5f - advance * scale * stretch * 0.5f;
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        float left = (float)face->glyph->bitmap_left, top = (float)face->glyph->bitmap_top;
        int glyph = code - 32;
        int cellX = (glyph % FontLayout::kColumns) * FontLayout::kCell;
        int cellY = (glyph / FontLayout::kColumns) * FontLayout::kCell;
        for (int y = 0; y < FontLayout::kCell; ++y) {
            for (int x = 0; x < FontLayout::kCell; ++x) {
                // A 4 x 4 box filter over the cell pixel, each sample mapped into the glyph.
                float sum = 0.0f;
                for (int sy = 0; sy < 4; ++sy) {
                    for (int sx = 0; sx < 4; ++sx) {
                        float gx = x + (sx + 0.5f) / 4.0f - penX;
                        float up = baseline - (y + (sy + 0.5f) / 4.0f);
                        if (up < 0.0f) up /= kDescenderSquash;
                        sum += SampleBitmap(bitmap, gx * big - left, top - up * big);
                    }
                }
                float a = sum / 16.0f;
                if (a < 0.5f / 255.0f) continue;
                canvas.At(cellX + x, cellY + y) = Colour{1.0f, 1.0f, 1.0f, Clamp01(a)};
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Fix the trimmed rectangle: (0, 0) is the top-left corner of the space cell, which is
    // never drawn; the kept area ends with the last column and the 119th row.
    const float mark = 1.0f / 255.0f;
    canvas.At(0, 0) = Colour{1.0f, 1.0f, 1.0f, mark};
    canvas.At(FontLayout::kWidth - 1, FontLayout::kKeptHeight - 1) = Colour{1.0f, 1.0f, 1.0f, mark};
    return true;
}

}  // namespace assets
}  // namespace ZRK
