/*
 * Paints the toy pictures in code and counts the separate solid areas of a finished canvas. Each
 * painter describes its toy by a signed distance for the outline, a colour function and a style
 * with bevel, gloss and often a relief, and PaintShadedShape turns these into shaded pixels.
 * WoodAt, StoneAt, RegularPolygon and SphereStyle are shared between painters, while seeds, sizes
 * and colours are fixed in each one. PaintToys calls the painters and pairs each canvas with its
 * file name; CountSolidRegions depends on none of them and works on any canvas.
 */
#include "tools/asset_toys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ZRK {
namespace assets {

namespace {

const float kPi = 3.14159265f;

Colour WoodAt(float px, float py, const Colour& light, const Colour& dark, unsigned seed, bool alongX) {
    float u = alongX ? px : py, v = alongX ? py : px;
    float warp = Fbm(u * 0.03f, v * 0.12f, 3, seed) * 9.0f;
    float grain = 0.5f + 0.5f * std::sin((v + warp) * 1.1f);
    float fine = Noise(u * 0.5f, v * 2.5f, seed + 7u);
    return Mix(light, dark, Clamp01(grain * 0.55f + fine * 0.3f));
}

Colour StoneAt(float px, float py, const Colour& base, unsigned seed) {
    float n = Fbm(px * 0.08f, py * 0.08f, 4, seed);
    // The hash is taken per whole pixel, so a speck is one pixel in size and darkens the stone to
    // 0.88 of its shade.
    float speck = Hash01((int)px, (int)py, seed) > 0.93f ? 0.88f : 1.0f;
    return Shade(base, (0.78f + 0.45f * n) * speck);
}

// Returns the corners as a flat list x0, y0, x1, y1 and so on, the form SdPolygon is given. With y
// pointing down, growing angles go clockwise on screen; a start angle of 0 puts the first corner
// to the right of the centre.
std::vector<float> RegularPolygon(float cx, float cy, float radius, int sides, float startAngle) {
    std::vector<float> xy;
    for (int i = 0; i < sides; ++i) {
        float a = startAngle + i * 2.0f * kPi / sides;
        xy.push_back(cx + radius * std::cos(a));
        xy.push_back(cy + radius * std::sin(a));
    }
    return xy;
}

// A ball: the bevel spans the whole radius, which makes the height field a hemisphere.
ShapeStyle SphereStyle(float radius, float gloss, float shininess) {
    ShapeStyle s = Style(radius, gloss, shininess);
    s.mAmbient = 0.5f;
    s.mDiffuse = 0.7f;
    return s;
}

Canvas BeachBall() {
    Canvas c(84, 84);
    const float cx = 42, cy = 42, r = 40;
    // The panels fan out from this point, up and to the left of the centre, which makes the ball
    // look turned instead of seen straight on its pole.
    const float poleX = 33, poleY = 31;
    const Colour colours[] = {Rgb(226, 44, 44), Rgb(244, 244, 238), Rgb(40, 96, 214),
                              Rgb(244, 244, 238), Rgb(250, 198, 36), Rgb(244, 244, 238)};
    PaintShadedShape(c, [&](float x, float y) { return SdCircle(x, y, cx, cy, r); },
                     [&](float x, float y, float) {
                         float a = std::atan2(y - poleY, x - poleX) + kPi;
                         float sector = a / (2.0f * kPi) * 6.0f;
                         // An angle of exactly 2 * pi gives sector 6, which the remainder brings
                         // back to panel 0.
                         int i = (int)sector % 6;
                         float f = sector - std::floor(sector);
                         float dist = std::hypot(x - poleX, y - poleY);
                         // Soft seams between the coloured panels.
                         float edge = std::min(f, 1.0f - f) * dist * (2.0f * kPi / 6.0f);
                         Colour here = colours[i];
                         // Picks the panel across the nearer seam. For i = 0 and f = 0.2 that is
                         // (0 + 5) % 6 = 5; adding 5 instead of subtracting 1 keeps the index from
                         // going negative.
                         Colour next = colours[f > 0.5f ? (i + 1) % 6 : (i + 5) % 6];
                         // On the seam both panels give an even mix of the two colours, so they
                         // meet without a step; from 0.9 pixels away the panel has its own colour
                         // alone.
                         Colour col = Mix(next, here, 0.5f + 0.5f * Clamp01(edge / 0.9f));
                         // The cap hides the point where all six panels would run together.
                         return Mix(col, Rgb(250, 250, 246), Coverage(dist - 6.0f));
                     },
                     SphereStyle(r, 0.55f, 40.0f));
    return c;
}

Canvas Crate() {
    Canvas c(80, 80);
    const float cx = 40, cy = 40, half = 38;
    // Negative on the frame or the brace. At (4, 40) the inner box is 6 pixels away, so -inner is
    // -6: frame. At the centre -inner is 30, but the brace gives 0 - 5 = -5, so that point counts
    // as brace.
    auto frame = [&](float x, float y) {
        float inner = SdRoundBox(x, y, cx, cy, half - 8.0f, half - 8.0f, 1.0f);
        float brace = SdSegment(x, y, cx - half + 8, cy + half - 8, cx + half - 8, cy - half + 8) - 5.0f;
        return std::min(-inner, brace);  // > 0 outside the frame and the brace
    };
    ShapeStyle s = Style(3.0f, 0.12f, 16.0f);
    // The relief holds references to frame, cx, cy and half, so the style must not be used after
    // this function returns.
    s.mRelief = [&](float x, float y) {
        float f = frame(x, y);
        float boards = 0.0f;
        // Board seams belong only to the recessed panel. There y is always above 10, the panel's
        // top edge, so the remainder below is never negative; seams fall at 10, 25.33, 40.66 and
        // 55.99.
        if (f > 0.0f) {
            float gy = std::fmod(y - (cy - half + 8.0f), 15.33f);
            boards = -1.6f * (1.0f - Smoothstep(0.0f, 1.2f, std::min(gy, 15.33f - gy)));
        }
        return 2.2f * (1.0f - Smoothstep(-1.0f, 1.0f, f)) + boards;
    };
    PaintShadedShape(c, [&](float x, float y) { return SdRoundBox(x, y, cx, cy, half, half, 3.0f); },
                     [&](float x, float y, float) {
                         bool onFrame = frame(x, y) < 0.0f;
                         Colour wood = onFrame ? WoodAt(x, y, Rgb(206, 152, 92), Rgb(160, 104, 54), 11u, true)
                                               : WoodAt(x, y, Rgb(184, 128, 70), Rgb(136, 86, 42), 12u, true);
                         // Nails in the frame's corners.
                         for (int i = 0; i < 4; ++i) {
                             // The two low bits of i choose the signs: i = 0 is the nail at (6,
                             // 6), i = 3 the one at (74, 74).
                             float nx = cx + ((i & 1) ? 1 : -1) * (half - 4.0f);
                             float ny = cy + ((i & 2) ? 1 : -1) * (half - 4.0f);
                             wood = Mix(wood, Rgb(70, 70, 76), Coverage(SdCircle(x, y, nx, ny, 1.6f)));
                         }
                         return wood;
                     },
                     s);
    return c;
}

Canvas StoneBrick() {
    Canvas c(108, 56);
    auto shape = [](float x, float y) {
        // The noise moves the straight sides in and out slightly; the box leaves two pixels of
        // canvas around it for this.
        return SdRoundBox(x, y, 54, 28, 52, 26, 6) + (Noise(x * 0.15f, y * 0.15f, 3u) - 0.5f) * 2.0f;
    };
    ShapeStyle s = Style(5.0f, 0.08f, 12.0f);
    s.mRelief = [](float x, float y) {
        float rough = Fbm(x * 0.12f, y * 0.12f, 3, 21u) * 2.5f;
        float crack = SdSegment(x, y, 70, 6, 80, 24) - 0.6f;
        crack = std::min(crack, SdSegment(x, y, 80, 24, 76, 34) - 0.5f);
        // The crack exists only in the relief, so it shows through the shading and not through a
        // colour of its own.
        return rough - 1.5f * Coverage(crack);
    };
    PaintShadedShape(c, shape, [](float x, float y, float) { return StoneAt(x, y, Rgb(182, 156, 124), 5u); }, s);
    return c;
}

Canvas CheeseWedge() {
    Canvas c(96, 84);
    std::vector<float> tri{6, 78, 90, 78, 16, 8};
    const float holes[][3] = {{30, 60, 6}, {52, 66, 4}, {26, 36, 4.5f}, {66, 54, 3}, {40, 48, 3}, {76, 71, 2.5f}};
    ShapeStyle s = Style(5.0f, 0.25f, 20.0f);
    s.mRelief = [&](float x, float y) {
        float h = 0.0f;
        // The holes are dents in the height, not gaps in the alpha, so the wedge stays one solid
        // region. Each sinks by 3, with its edge softened over two pixels.
        for (const auto& hole : holes) h -= 3.0f * (1.0f - Smoothstep(-1.5f, 0.5f, SdCircle(x, y, hole[0], hole[1], hole[2])));
        return h;
    };
    // Subtracting 2 grows the triangle by two pixels and rounds its corners.
    PaintShadedShape(c, [&](float x, float y) { return SdPolygon(x, y, tri) - 2.0f; },
                     [&](float x, float y, float) {
                         Colour col = Mix(Rgb(252, 212, 84), Rgb(240, 182, 52), Noise(x * 0.1f, y * 0.1f, 9u));
                         for (const auto& hole : holes)
                             col = Mix(col, Rgb(214, 150, 36), Coverage(SdCircle(x, y, hole[0], hole[1], hole[2]) + 0.5f));
                         // The rind along the bottom.
                         return Mix(col, Rgb(226, 140, 40), Smoothstep(72.0f, 79.0f, y));
                     },
                     s);
    return c;
}

Canvas Star() {
    Canvas c(96, 92);
    std::vector<float> star;
    const float cx = 48, cy = 49;
    for (int i = 0; i < 10; ++i) {
        // Starts at the top, since y points down, and turns 36 degrees a step. Even corners lie on
        // the outer radius and odd ones on the inner: i = 0 gives (48, 49 - 43) = (48, 6).
        float a = -kPi / 2 + i * kPi / 5;
        float r = (i % 2) ? 18.0f : 43.0f;
        star.push_back(cx + r * std::cos(a));
        star.push_back(cy + r * std::sin(a));
    }
    ShapeStyle s = Style(16.0f, 0.6f, 30.0f);
    s.mBump = 0.7f;
    PaintShadedShape(c, [&](float x, float y) { return SdPolygon(x, y, star) - 1.5f; },
                     [](float x, float y, float) { return Mix(Rgb(252, 204, 64), Rgb(230, 160, 30), Clamp01(y / 92.0f)); },
                     s);
    return c;
}

Canvas HexBolt() {
    Canvas c(84, 76);
    const float cx = 42, cy = 38;
    std::vector<float> hex = RegularPolygon(cx, cy, 40.0f, 6, 0.0f);
    ShapeStyle s = Style(5.0f, 0.5f, 28.0f);
    s.mRelief = [&](float x, float y) {
        float d = SdCircle(x, y, cx, cy, 18.0f);
        // A raised disc of radius 18 with a shallow groove around it, deepest at radius 20, where
        // d - 2 is zero.
        return 3.0f * (1.0f - Smoothstep(-2.0f, 1.0f, d)) - 1.2f * (1.0f - Smoothstep(0.0f, 1.5f, std::fabs(d - 2.0f)));
    };
    PaintShadedShape(c, [&](float x, float y) { return SdPolygon(x, y, hex) - 1.0f; },
                     [&](float x, float y, float) {
                         float brushed = Noise(x * 0.06f, y * 1.3f, 31u);
                         return Shade(Rgb(158, 168, 180), 0.85f + 0.25f * brushed);
                     },
                     s);
    return c;
}

Canvas LBlock() {
    Canvas c(100, 68);
    auto shape = [](float x, float y) {
        float a = SdRoundBox(x, y, 18, 18, 16, 16, 4);
        float b = SdRoundBox(x, y, 50, 50, 48, 16, 4);
        // The two boxes only touch along y = 34, where their rounded corners would leave notches;
        // the smooth union fills these and makes one body.
        return SdSmoothUnion(a, b, 3.0f);
    };
    ShapeStyle s = Style(4.0f, 0.35f, 24.0f);
    s.mRelief = [](float x, float y) {
        // Grooves between the three cells of the bottom row and the cell above.
        float g = std::min(std::fabs(x - 34.0f), std::fabs(x - 66.0f));
        // The groove along y = 34 must stop at x = 34, because further right that line is the
        // block's outer edge. At (20, 35) g is 1 and the groove shows; at (50, 35) the 99 drops
        // out and g stays 16, so there is none.
        if (y < 34.0f) g = std::fabs(y - 34.0f);
        else g = std::min(g, y < 36.0f && x < 34.0f ? std::fabs(y - 34.0f) : 99.0f);
        return -1.8f * (1.0f - Smoothstep(0.0f, 1.6f, g));
    };
    PaintShadedShape(c, shape,
                     [](float x, float y, float) { return Mix(Rgb(110, 210, 96), Rgb(52, 150, 60), Clamp01(y / 68.0f)); }, s);
    return c;
}

Canvas JellyDrop() {
    Canvas c(72, 88);
    std::vector<float> tip{36, 3, 62, 48, 10, 48};
    auto shape = [&](float x, float y) { return SdSmoothUnion(SdCircle(x, y, 36, 56, 30), SdPolygon(x, y, tip), 6.0f); };
    ShapeStyle s = Style(16.0f, 0.8f, 44.0f);
    s.mAmbient = 0.6f;
    PaintShadedShape(c, shape,
                     [&](float x, float y, float depth) {
                         // The colour grows lighter with depth up to 18 pixels, so the rim stays
                         // the darkest and the drop looks translucent.
                         Colour col = Mix(Rgb(40, 110, 230), Rgb(120, 190, 255), Smoothstep(0.0f, 18.0f, depth) * 0.6f);
                         // A bubble inside.
                         return Mix(col, Rgb(170, 220, 255), Coverage(SdCircle(x, y, 46, 66, 4.0f)) * 0.6f);
                     },
                     s);
    return c;
}

Canvas Plank() {
    Canvas c(126, 30);
    ShapeStyle s = Style(3.0f, 0.12f, 16.0f);
    PaintShadedShape(c, [](float x, float y) { return SdRoundBox(x, y, 63, 15, 61, 13, 3); },
                     [](float x, float y, float) {
                         Colour wood = WoodAt(x, y, Rgb(214, 164, 104), Rgb(164, 108, 58), 41u, true);
                         // The nails sit 9 pixels from each canvas edge: 126 - 9 = 117 and 30 - 9
                         // = 21. A change of the plank's size has to move them too.
                         for (float nx : {9.0f, 117.0f})
                             for (float ny : {9.0f, 21.0f})
                                 wood = Mix(wood, Rgb(76, 76, 82), Coverage(SdCircle(x, y, nx, ny, 1.6f)));
                         return wood;
                     },
                     s);
    return c;
}

Canvas Pill() {
    Canvas c(108, 48);
    // The bevel equals the capsule's radius of 22, so the pill gets a round cross-section along
    // its whole length.
    ShapeStyle s = SphereStyle(22.0f, 0.6f, 36.0f);
    PaintShadedShape(c, [](float x, float y) { return SdSegment(x, y, 25, 24, 83, 24) - 22.0f; },
                     [](float x, float, float) {
                         Colour left = Rgb(222, 52, 64), right = Rgb(244, 242, 236);
                         Colour col = Mix(left, right, Smoothstep(53.0f, 55.0f, x));
                         // A thin dark line at x = 54, the middle of the canvas, marks where the
                         // two halves meet.
                         return Mix(col, Rgb(150, 40, 50), (1.0f - Smoothstep(0.0f, 1.0f, std::fabs(x - 54.0f))) * 0.5f);
                     },
                     s);
    return c;
}

Canvas IceCube() {
    Canvas c(76, 76);
    ShapeStyle s = Style(8.0f, 0.9f, 60.0f);
    s.mAmbient = 0.62f;
    PaintShadedShape(c, [](float x, float y) { return SdRoundBox(x, y, 38, 38, 36, 36, 8); },
                     [](float x, float y, float depth) {
                         Colour col = Mix(Rgb(226, 246, 255), Rgb(150, 204, 236), Smoothstep(2.0f, 26.0f, depth));
                         // Frosty streaks and a few cracks inside the ice.
                         float streak = Noise(x * 0.04f + y * 0.08f, y * 0.02f, 51u);
                         col = Mix(col, Rgb(240, 252, 255), Smoothstep(0.62f, 0.8f, streak) * 0.7f);
                         // Both segments share the point (44, 40), so their minimum is one bent
                         // crack, about a pixel wide.
                         float crack = std::min(SdSegment(x, y, 20, 24, 44, 40), SdSegment(x, y, 44, 40, 52, 58)) - 0.5f;
                         return Mix(col, Rgb(250, 255, 255), Coverage(crack) * 0.8f);
                     },
                     s);
    return c;
}

Canvas SoapBar() {
    Canvas c(118, 86);
    const float cx = 59, cy = 43;
    ShapeStyle s = Style(14.0f, 0.5f, 26.0f);
    s.mBump = 0.8f;
    s.mRelief = [&](float x, float y) {
        // Taking the absolute value turns the ellipse into its outline, and the 2 gives a raised
        // ring about four pixels wide.
        float ring = std::fabs(SdEllipse(x, y, cx, cy, 30.0f, 17.0f)) - 2.0f;
        return 1.8f * (1.0f - Smoothstep(-1.0f, 1.0f, ring));
    };
    PaintShadedShape(c, [&](float x, float y) { return SdRoundBox(x, y, cx, cy, 57, 41, 22); },
                     [](float x, float y, float) {
                         return Mix(Rgb(250, 170, 200), Rgb(232, 124, 166), Noise(x * 0.05f, y * 0.05f, 61u) * 0.5f);
                     },
                     s);
    return c;
}

Canvas Millstone() {
    Canvas c(116, 116);
    const float cx = 58, cy = 58, r = 56;
    ShapeStyle s = Style(6.0f, 0.1f, 12.0f);
    s.mRelief = [&](float x, float y) {
        float dx = x - cx, dy = y - cy;
        float dist = std::hypot(dx, dy);
        // The angle is multiplied by the whole number 8 below, so the jump of 2 * pi in atan2
        // shifts the sine by full periods and leaves no seam. The sine is zero 16 times per turn,
        // which makes 16 furrows; the distance term slants them.
        float a = std::atan2(dy, dx);
        // Sloping furrows between the hub and the rim.
        float furrow = std::fabs(std::sin((a + dist * 0.02f) * 8.0f));
        // The furrows fade in between radius 16 and 20 and out between 44 and 48, leaving the hub
        // and the rim smooth.
        float h = -1.6f * (1.0f - Smoothstep(0.0f, 0.3f, furrow)) * Smoothstep(16.0f, 20.0f, dist) *
                  (1.0f - Smoothstep(44.0f, 48.0f, dist));
        h += 2.5f * (1.0f - Smoothstep(11.0f, 13.0f, dist));  // the hub
        return h + Fbm(x * 0.1f, y * 0.1f, 3, 71u) * 1.5f;
    };
    PaintShadedShape(c, [&](float x, float y) { return SdCircle(x, y, cx, cy, r); },
                     [&](float x, float y, float) {
                         Colour stone = StoneAt(x, y, Rgb(150, 146, 138), 72u);
                         float dist = std::hypot(x - cx, y - cy);
                         stone = Mix(stone, Rgb(96, 82, 70), Coverage(dist - 6.0f) * 0.8f);  // the axle
                         return stone;
                     },
                     s);
    return c;
}

Canvas CannonBall() {
    Canvas c(34, 34);
    PaintShadedShape(c, [](float x, float y) { return SdCircle(x, y, 17, 17, 16); },
                     [](float, float, float) { return Rgb(72, 76, 86); }, SphereStyle(16.0f, 0.9f, 50.0f));
    return c;
}

Canvas LetterBlock() {
    Canvas c(68, 68);
    const float cx = 34, cy = 34;
    // Three strokes, top bar, diagonal and bottom bar, each 6.4 pixels thick. Relief and colour
    // both use this distance, so the raised part and the yellow part coincide.
    auto letter = [&](float x, float y) {
        float d = SdSegment(x, y, cx - 12, cy - 13, cx + 12, cy - 13);
        d = std::min(d, SdSegment(x, y, cx + 12, cy - 13, cx - 12, cy + 13));
        d = std::min(d, SdSegment(x, y, cx - 12, cy + 13, cx + 12, cy + 13));
        return d - 3.2f;
    };
    ShapeStyle s = Style(4.0f, 0.3f, 22.0f);
    s.mRelief = [&](float x, float y) {
        float border = SdRoundBox(x, y, cx, cy, 25, 25, 4);
        // The border is a groove along the outline of the inner box; the letter stands out above
        // the face.
        return -1.5f * (1.0f - Smoothstep(-1.0f, 1.0f, std::fabs(border) - 1.2f)) +
               2.0f * (1.0f - Smoothstep(-1.0f, 1.0f, letter(x, y)));
    };
    PaintShadedShape(c, [&](float x, float y) { return SdRoundBox(x, y, cx, cy, 32, 32, 6); },
                     [&](float x, float y, float) {
                         Colour body = Mix(Rgb(70, 140, 236), Rgb(40, 96, 200), Clamp01(y / 68.0f));
                         return Mix(body, Rgb(255, 214, 70), Coverage(letter(x, y)));
                     },
                     s);
    return c;
}

}  // namespace

std::vector<ToyPicture> PaintToys() {
    std::vector<ToyPicture> toys;
    // The position in this table sets the file number: Crate at index 1 becomes NewToys_02.png, so
    // inserting or reordering entries renames the toys after it. The size and the loop bound below
    // must change together, and each slot needs a painter because each is called.
    Canvas (*const testToys[12])() = {BeachBall, Crate,  StoneBrick, CheeseWedge, Star,    HexBolt,
                                      LBlock,    JellyDrop, Plank,   Pill,        IceCube, SoapBar};
    for (int i = 0; i < 12; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Toys/new/NewToys_%02d.png", i + 1);
        toys.push_back(ToyPicture{name, testToys[i]()});
    }
    toys.push_back(ToyPicture{"Toys/toy14.png", Millstone()});
    toys.push_back(ToyPicture{"Toys/toy16.png", CannonBall()});
    toys.push_back(ToyPicture{"Toys/toy1.png", LetterBlock()});
    return toys;
}

// Flood fill over pixels joined by their sides; two areas that touch only at a corner count as
// two. A canvas with no pixel at or above the cutoff gives 0, a picture in one piece gives 1.
int CountSolidRegions(const Canvas& canvas, int cutoff) {
    const int w = canvas.mWidth, h = canvas.mHeight;
    std::vector<int> label(w * h, 0);
    std::vector<int> stack;
    int regions = 0;
    // Compares alpha as a rounded 8-bit value: 0.5 becomes 127.5, rounds to 128 and passes a
    // cutoff of 128.
    auto solid = [&](int x, int y) { return std::lround(Clamp01(canvas.At(x, y).mA) * 255.0f) >= cutoff; };
    for (int start = 0; start < w * h; ++start) {
        if (label[start] || !solid(start % w, start / w)) continue;
        ++regions;
        stack.push_back(start);
        // A pixel is labelled when it is pushed, not when it is popped; otherwise several
        // neighbours could push it again. This also keeps the stack within w * h entries.
        label[start] = regions;
        while (!stack.empty()) {
            int i = stack.back();
            stack.pop_back();
            int x = i % w, y = i / w;
            const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                // Must come before j is computed: without it, a step past the right border would
                // land on the first pixel of the next row and join areas that do not touch.
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                int j = ny * w + nx;
                if (!label[j] && solid(nx, ny)) {
                    label[j] = regions;
                    stack.push_back(j);
                }
            }
        }
    }
    return regions;
}

}  // namespace assets
}  // namespace ZRK
