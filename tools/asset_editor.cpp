#include "tools/asset_editor.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace ZRK {
namespace assets {

namespace {

const Colour kOutline = Rgb(44, 48, 56);
const Colour kHighlight = Rgb(252, 253, 255);
const Colour kTitleTop = Rgb(238, 240, 244);
const Colour kTitleBottom = Rgb(200, 205, 215);
const Colour kSeparator = Rgb(146, 152, 164);
const Colour kBorderMid = Rgb(206, 210, 218);
const Colour kBorderInner = Rgb(146, 152, 164);

// The title bar's colour in picture row y: the rows 1 to 16 are the 16 rows of the strip;
// row 0 and row 17 repeat their neighbours.
Colour TitleRow(int y) {
    if (y <= 1) return kOutline;
    if (y == 2) return kHighlight;
    if (y >= 15) return kSeparator;
    return Mix(kTitleTop, kTitleBottom, (y - 3) / 11.0f);
}

// A border pixel by its distance (in rings) from the frame's outer edge.
Colour BorderRing(int ring) {
    if (ring <= 0) return kOutline;
    return ring == 1 ? kBorderMid : kBorderInner;
}

void Column(Canvas& c, int x, int y0, int y1, const Colour& colour) {
    for (int y = y0; y <= y1; ++y) c.Set(x, y, colour);
}

// A round button of radius 6 centred in the 14 x 14 region whose top-left pixel is (x0, y0).
void PaintTitleButton(Canvas& c, int x0, int y0, const Colour& top, const Colour& bottom, const Colour& ring,
                      bool close) {
    float cx = x0 + 7.0f, cy = y0 + 7.0f;
    c.Fill([&](float px, float py) {
        float sd = SdCircle(px, py, cx, cy, 6.0f);
        if (sd > 0.5f) return Colour{};
        Colour body = Mix(top, bottom, Clamp01((py - (cy - 6.0f)) / 12.0f));
        // A soft highlight in the upper half.
        float shine = Coverage(SdEllipse(px, py, cx, cy - 2.6f, 3.8f, 2.4f)) * 0.35f;
        body = Mix(body, Rgb(255, 255, 255), shine);
        body = Mix(body, ring, Smoothstep(-1.6f, -0.4f, sd));
        float glyph;
        if (close) {
            float d = 2.6f;
            glyph = std::min(SdSegment(px, py, cx - d, cy - d, cx + d, cy + d),
                             SdSegment(px, py, cx - d, cy + d, cx + d, cy - d)) - 0.85f;
        } else {
            glyph = std::fabs(SdRoundBox(px, py, cx, cy, 2.8f, 2.8f, 0.3f)) - 0.65f;
        }
        body = Mix(body, Rgb(255, 255, 255), Coverage(glyph));
        return WithAlpha(body, Coverage(sd));
    });
}

}  // namespace

Canvas PaintWindowFrame() {
    Canvas c(86, 18);
    // Title strip: top-left corner (columns 1-3, with column 0 and 4-5 around it), the
    // stretched top (6-13, with 14 shared with the top-right corner) and the top-right
    // corner (15-17, with 18 after it).
    for (int y = 0; y <= 17; ++y) {
        Colour interior = TitleRow(y);
        c.Set(0, y, kOutline);
        c.Set(1, y, kOutline);
        for (int x = 2; x <= 16; ++x) c.Set(x, y, interior);
        c.Set(17, y, kOutline);
        c.Set(18, y, kOutline);
    }

    // Left side (21-23, outer edge first) and right side (25-27, outer edge last), stretched
    // vertically: every row alike. Column 24 lies between the two inner edges.
    Column(c, 19, 0, 17, kOutline);
    Column(c, 20, 0, 17, kOutline);
    Column(c, 21, 0, 17, kOutline);
    Column(c, 22, 0, 17, kBorderMid);
    Column(c, 23, 0, 17, kBorderInner);
    Column(c, 24, 0, 17, kBorderInner);
    Column(c, 25, 0, 17, kBorderInner);
    Column(c, 26, 0, 17, kBorderMid);
    Column(c, 27, 0, 17, kOutline);
    Column(c, 28, 0, 17, kOutline);

    // Bottom strip, rows 1-3 (inner edge first, outer edge last), rows 0 and 4 repeating them.
    auto bottomRing = [](int y) { return std::clamp(3 - y, 0, 2); };  // row 1 → 2 (inner) ... row 3 → 0
    for (int y = 0; y <= 4; ++y) {
        int rowRing = bottomRing(std::clamp(y, 1, 3));
        // Bottom-left corner 31-33 (outer edge on the left), column 30 before it.
        for (int x = 30; x <= 34; ++x) {
            int colRing = std::clamp(x - 31, 0, 2);
            c.Set(x, y, BorderRing(std::min(colRing, rowRing)));
        }
        // Bottom-right corner 35-38 squeezed into three window pixels: 35 inner, 36-37 middle,
        // 38 the outer edge; column 39 repeats the outer edge.
        const int rightRing[] = {2, 1, 1, 0, 0};
        for (int x = 35; x <= 39; ++x) c.Set(x, y, BorderRing(std::min(rightRing[x - 35], rowRing)));
        // The stretched bottom 41-48, with 40 and 49-50 around it.
        for (int x = 40; x <= 50; ++x) c.Set(x, y, BorderRing(rowRing));
    }

    PaintTitleButton(c, 54, 2, Rgb(246, 122, 108), Rgb(198, 46, 40), Rgb(140, 28, 26), true);
    PaintTitleButton(c, 70, 2, Rgb(150, 190, 236), Rgb(66, 110, 176), Rgb(38, 66, 116), false);
    return c;
}

Canvas PaintWhite() {
    Canvas c(16, 16);
    for (Colour& p : c.mPixels) p = Rgb(255, 255, 255);
    return c;
}

Canvas PaintRobotEditorButton(int mode, bool active) {
    Canvas c(37, 37);
    const float cx = 18.5f, cy = 18.5f;
    Colour top = active ? Rgb(255, 204, 96) : Rgb(96, 104, 120);
    Colour bottom = active ? Rgb(226, 118, 28) : Rgb(56, 62, 74);
    Colour edge = active ? Rgb(255, 240, 200) : Rgb(140, 148, 162);
    Colour ink = active ? Rgb(255, 255, 255) : Rgb(206, 212, 222);
    Colour shadow = active ? Rgb(150, 70, 10) : Rgb(30, 34, 42);

    auto icon = [&](float px, float py) -> float {
        switch (mode) {
            case 0: {  // objects: a pentagon with its mesh
                std::vector<float> pent;
                for (int i = 0; i < 5; ++i) {
                    float a = -1.5707964f + i * 1.2566371f;
                    pent.push_back(cx + 10.0f * std::cos(a));
                    pent.push_back(cy + 1.0f + 10.0f * std::sin(a));
                }
                float d = std::fabs(SdPolygon(px, py, pent)) - 1.1f;
                for (int i = 2; i <= 3; ++i)
                    d = std::min(d, SdSegment(px, py, pent[0], pent[1], pent[2 * i], pent[2 * i + 1]) - 0.7f);
                return d;
            }
            case 1: {  // joints: two bars pinned together
                float d = SdSegment(px, py, 8.0f, 27.0f, cx, cy) - 2.6f;
                d = std::min(d, SdSegment(px, py, cx, cy, 29.5f, 22.0f) - 2.6f);
                d = SdSubtract(d, SdCircle(px, py, cx, cy, 4.6f));
                d = std::min(d, std::fabs(SdCircle(px, py, cx, cy, 3.4f)) - 0.9f);
                return d;
            }
            default: {  // poses: a track with key marks and the play-head
                float d = SdRoundBox(px, py, cx, cy + 3.0f, 12.0f, 0.9f, 0.9f);
                for (int k = 0; k < 3; ++k) {
                    float kx = 8.0f + k * 10.5f, ky = cy + 3.0f;
                    d = std::min(d, std::fabs(px - kx) + std::fabs(py - ky) - 3.2f);
                }
                d = std::min(d, SdRoundBox(px, py, 23.5f, cy - 1.0f, 1.3f, 8.5f, 1.0f));
                std::vector<float> tri{20.0f, 7.0f, 27.0f, 7.0f, 23.5f, 11.0f};
                return std::min(d, SdPolygon(px, py, tri));
            }
        }
    };

    c.Fill([&](float px, float py) {
        float sd = SdRoundBox(px, py, cx, cy, 18.5f, 18.5f, 6.0f);
        if (sd > 0.5f) return Colour{};
        Colour body = Mix(top, bottom, Clamp01(py / 37.0f));
        // Bevel: a light rim at the top left, a darker one at the bottom right.
        float rim = Smoothstep(-2.5f, -0.5f, sd);
        float side = Clamp01(0.5f + (px + py - 37.0f) / 40.0f);
        body = Mix(body, Mix(edge, shadow, side), rim * 0.8f);
        body = Mix(body, shadow, Coverage(icon(px - 0.8f, py - 1.0f)) * 0.6f);
        body = Mix(body, ink, Coverage(icon(px, py)));
        return WithAlpha(body, Coverage(sd));
    });
    return c;
}

// A vertical bar with one colour per column and half-transparent end rows.
static Canvas PaintBar(int height, std::initializer_list<Colour> columns) {
    Canvas c((int)columns.size(), height);
    for (int y = 0; y < height; ++y) {
        float a = (y == 0 || y == height - 1) ? 0.6f : 1.0f;
        int x = 0;
        for (const Colour& colour : columns) c.Set(x++, y, WithAlpha(colour, a));
    }
    return c;
}

Canvas PaintTimelineMark() { return PaintBar(12, {Rgb(176, 182, 196), Rgb(255, 255, 255), Rgb(176, 182, 196)}); }

Canvas PaintTimelinePlayHead() {
    return PaintBar(16, {Rgb(196, 96, 16), Rgb(255, 200, 80), Rgb(255, 176, 48), Rgb(196, 96, 16)});
}

}  // namespace assets
}  // namespace ZRK
