#include "tools/asset_terrain.h"

#include <algorithm>
#include <cmath>

namespace ZRK {
namespace assets {

namespace {

const float kPi = 3.14159265f;

// Earth below a grassy surface, by the depth below the surface and the position.
Colour EarthAt(float x, float y, float depth, unsigned seed) {
    // EarthBody also colours edge pixels up to half a pixel above the surface, where the depth
    // runs down to -0.5.
    if (depth < 0.0f) depth = 0.0f;
    // Grass: a band of blades, lighter toward the top.
    float grassDepth = 10.0f + 4.0f * Noise(x * 0.08f, 0.5f, seed + 1u);
    float blades = Noise(x * 0.7f, y * 0.08f, seed + 2u);
    // Depth alone takes the mix to 0.8 at the foot of the grass; the centred noise then makes
    // single blades lighter or darker.
    Colour grass = Mix(Rgb(128, 196, 72), Rgb(64, 138, 44), Clamp01(depth / grassDepth * 0.8f + (blades - 0.5f) * 0.5f));
    // Soil: banded, darker with depth, with a little grain.
    float bands = Fbm(x * 0.01f, y * 0.05f, 3, seed + 3u);
    float grain = Noise(x * 0.3f, y * 0.3f, seed + 4u);
    Colour soil = Mix(Rgb(150, 104, 62), Rgb(100, 66, 40), Clamp01(bands * 0.9f + grain * 0.2f));
    soil = Shade(soil, 1.0f - 0.3f * Smoothstep(20.0f, 200.0f, depth));
    // Pebbles: at most one in each 26-pixel cell.
    const float cell = 26.0f;
    int cx = (int)std::floor(x / cell), cy = (int)std::floor(y / cell);
    // A pebble's centre may lie anywhere in its cell and its radius reaches 9.5 pixels, so without
    // the neighbouring cells it would be cut off at the cell border.
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            if (Hash01(cx + i, cy + j, seed + 5u) < 0.7f) continue;
            float px = (cx + i + Hash01(cx + i, cy + j, seed + 6u)) * cell;
            float py = (cy + j + Hash01(cx + i, cy + j, seed + 7u)) * cell;
            float size = Hash01(cx + i, cy + j, seed + 8u);
            // Squaring the size favours small pebbles: 0.5 gives a half width of 2.5 + 7 * 0.25 =
            // 4.25, not 6. The height is 0.55 to 0.8 of the width, so they lie flat.
            float rx = 2.5f + 7.0f * size * size, ry = rx * (0.55f + 0.25f * Hash01(cx + i, cy + j, seed + 9u));
            float d = SdEllipse(x, y, px, py, rx, ry);
            if (d > 1.0f) continue;
            // Lit from the upper left.
            float lit = Clamp01(0.6f - ((x - px) / rx + (y - py) / ry) * 0.3f);
            Colour pebble = Mix(Rgb(104, 88, 70), Rgb(176, 158, 132), lit);
            soil = Mix(soil, pebble, Coverage(d));
        }
    }
    float toGrass = 1.0f - Smoothstep(grassDepth - 1.5f, grassDepth + 1.5f, depth);
    return Mix(soil, grass, toGrass);
}

// A body of earth between a top and a bottom curve and a left and a right edge. The signed
// distance is approximated per edge, which suffices for the gentle slopes used.
Canvas EarthBody(int w, int h, const std::function<float(float)>& top, const std::function<float(float)>& bottom,
                 const std::function<float(float)>& left, const std::function<float(float)>& right, unsigned seed) {
    Canvas c(w, h);
    c.Fill([&](float x, float y) {
        float t = top(x);
        // The largest term is negative only inside all four edges. The top term is measured
        // vertically, so on the ramp's slope of 176/378 it is about 1.1 times the true distance.
        float sd = std::max({t - y, y - bottom(x), left(y) - x, x - right(y)});
        if (sd > 0.5f) return Colour{};
        Colour col = EarthAt(x, y, y - t, seed);
        // A light lip along the surface and a dark rim elsewhere.
        col = Mix(col, Rgb(176, 226, 110), (1.0f - Smoothstep(0.0f, 2.0f, y - t)) * 0.7f);
        // The top edge is left out of this maximum, or the rim would darken the light lip.
        float rim = 1.0f - Smoothstep(0.0f, 2.5f, -std::max({y - bottom(x), left(y) - x, x - right(y)}));
        col = Shade(col, 1.0f - 0.35f * rim);
        return WithAlpha(col, Coverage(sd));
    });
    return c;
}

// Two sine waves of 512 pixels cross the strip, with noise on top. The underside and both ends are
// noise curves too, each with its own seed so that they do not resemble each other.
Canvas GroundStrip() {
    const int w = 1024, h = 256;
    auto top = [](float x) {
        return 40.0f + 9.0f * std::sin(x * 2.0f * kPi / 512.0f + 0.7f) + 16.0f * (Fbm(x / 120.0f, 0.3f, 3, 81u) - 0.5f);
    };
    auto bottom = [](float x) { return 250.0f - 26.0f * Fbm(x / 36.0f, 1.7f, 3, 82u); };
    auto left = [](float y) { return 3.0f + 14.0f * Fbm(y / 30.0f, 2.1f, 3, 83u); };
    auto right = [=](float y) { return w - 3.0f - 14.0f * Fbm(y / 30.0f, 5.1f, 3, 84u); };
    return EarthBody(w, h, top, bottom, left, right, 80u);
}

// The power of 1.3 draws the flanks in and leaves the peak: at x = 256 the sine is 1 and the
// surface lies near 252 - 214 = 38.
Canvas Hill() {
    const int w = 512, h = 256;
    auto top = [](float x) {
        float s = std::sin(kPi * Clamp01((x - 4.0f) / 504.0f));
        return 252.0f - 214.0f * std::pow(s, 1.3f) + 10.0f * (Fbm(x / 60.0f, 0.5f, 3, 91u) - 0.5f);
    };
    auto bottom = [](float) { return 253.0f; };
    auto left = [](float) { return 2.0f; };
    auto right = [](float) { return 510.0f; };
    return EarthBody(w, h, top, bottom, left, right, 90u);
}

Canvas Ramp() {
    // At x = 191 the climb is (191 - 2) / 378 = 0.5, which puts the surface at 188 - 88 = 100,
    // give or take the noise.
    const int w = 384, h = 192;
    // The surface climbs from the lower left to the upper right.
    auto top = [](float x) { return 188.0f - 176.0f * Clamp01((x - 2.0f) / 378.0f) + 3.0f * (Noise(x / 30.0f, 0.2f, 101u) - 0.5f); };
    auto bottom = [](float) { return 189.0f; };
    auto left = [](float) { return 2.0f; };
    auto right = [](float) { return 381.0f; };
    return EarthBody(w, h, top, bottom, left, right, 100u);
}

Canvas Boulder() {
    Canvas c(256, 192);
    auto shape = [](float x, float y) {
        float a = std::atan2(y - 104.0f, x - 128.0f);
        // The noise is sampled along a circle of radius 1.6 instead of by the angle itself, so the
        // outline closes without a step where atan2 jumps from pi to -pi.
        float wobble = 10.0f * (Fbm(std::cos(a) * 1.6f + 3.0f, std::sin(a) * 1.6f + 3.0f, 3, 111u) - 0.5f);
        return SdEllipse(x, y, 128, 104, 122, 84) - wobble;
    };
    ShapeStyle s;
    s.mBevel = 36.0f;
    s.mBump = 0.6f;
    s.mGloss = 0.05f;
    s.mShininess = 10.0f;
    s.mRelief = [](float x, float y) { return Fbm(x * 0.05f, y * 0.05f, 4, 112u) * 9.0f; };
    PaintShadedShape(c, shape,
                     [](float x, float y, float) {
                         Colour stone = Shade(Rgb(150, 146, 140), 0.8f + 0.4f * Fbm(x * 0.04f, y * 0.04f, 4, 113u));
                         // Moss on the upper surface.
                         float moss = Smoothstep(0.55f, 0.7f, Fbm(x * 0.03f, y * 0.06f, 3, 114u)) * (1.0f - Smoothstep(40.0f, 90.0f, y));
                         return Mix(stone, Rgb(92, 142, 60), moss * 0.85f);
                     },
                     s);
    return c;
}

Canvas Platform() {
    Canvas c(512, 48);
    ShapeStyle s;
    s.mBevel = 5.0f;
    s.mGloss = 0.15f;
    s.mShininess = 18.0f;
    // The joint test holds within 1.5 pixels of each multiple of 128, which makes a groove three
    // pixels wide.
    s.mRelief = [](float x, float y) {
        // Board joints every 128 pixels and a steel band along the top.
        float joint = std::fabs(std::fmod(x, 128.0f) - 64.0f) > 62.5f ? -1.5f : 0.0f;
        return joint + (y < 12.0f ? 1.5f : 0.0f);
    };
    PaintShadedShape(c, [](float x, float y) { return SdRoundBox(x, y, 256, 24, 253, 21, 4); },
                     [](float x, float y, float) {
                         Colour col;
                         if (y < 12.0f) {
                             col = Shade(Rgb(150, 160, 172), 0.9f + 0.2f * Noise(x * 0.05f, y * 1.2f, 121u));
                         } else {
                             float warp = Fbm(x * 0.02f, y * 0.1f, 3, 122u) * 8.0f;
                             float grain = 0.5f + 0.5f * std::sin((y + warp) * 0.9f);
                             col = Mix(Rgb(196, 142, 82), Rgb(140, 92, 48), grain * 0.6f);
                         }
                         // Bolts on the steel band.
                         float bx = std::fmod(x, 64.0f) - 32.0f;
                         // bx is zero at x = 32, 96, 160 and so on, so the bolts keep clear of the
                         // joints at multiples of 128.
                         return Mix(col, Rgb(70, 74, 82), Coverage(SdCircle(bx, y, 0.0f, 7.0f, 2.2f)));
                     },
                     s);
    return c;
}

Canvas DistantHills() {
    const int w = 1024, h = 256;
    Canvas c(w, h);
    auto ridge = [](float x, float base, float height, unsigned seed) {
        return base - height * Fbm(x / 180.0f, 0.5f, 4, seed);
    };
    c.Fill([&](float x, float y) {
        float back = ridge(x, 150.0f, 140.0f, 131u);
        float front = ridge(x, 230.0f, 120.0f, 132u);
        // The band is laid edge to edge, so only its foot is kept clear of the border.
        float edge = y - (h - 2.0f);
        // min joins both ridges into one body; max then cuts that body off two pixels above the
        // canvas's lower border.
        float sd = std::max(std::min(back - y, front - y), edge);
        if (sd > 0.5f) return Colour{};
        // Colours follow the height only, as haze does; each ridge gets a lighter crest.
        Colour col = front < y ? Mix(Rgb(116, 154, 124), Rgb(84, 118, 100), Clamp01((y - 110.0f) / 146.0f))
                               : Mix(Rgb(156, 184, 196), Rgb(126, 156, 170), Clamp01((y - 10.0f) / 200.0f));
        float crest = 1.0f - Smoothstep(0.0f, 3.0f, front < y ? y - front : y - back);
        col = Mix(col, Rgb(200, 220, 222), crest * 0.35f);
        return WithAlpha(col, Coverage(sd));
    });
    return c;
}

Canvas Cloud() {
    Canvas c(256, 128);
    const float puffs[][3] = {{70, 78, 38}, {118, 60, 48}, {170, 70, 40}, {206, 86, 28}, {44, 92, 24}, {130, 92, 34}};
    c.Fill([&](float x, float y) {
        float d = 1e9f;
        for (const auto& p : puffs) d = SdSmoothUnion(d, SdCircle(x, y, p[0], p[1], p[2]), 10.0f);
        d = std::max(d, y - 112.0f);  // a flatter underside
        // Added after the cut, so that the noise roughens the flat underside as well.
        d += (Fbm(x * 0.05f, y * 0.05f, 3, 141u) - 0.5f) * 10.0f;
        // Soft edge, fading out over 10 pixels.
        float a = Clamp01(-d / 10.0f);
        if (a <= 0.0f) return Colour{};
        float lit = Clamp01(1.0f - (y - 20.0f) / 110.0f);
        // Five pixels inside the edge a is 0.5 and the alpha 0.475, so an outline traced at 128 of
        // 255 runs slightly deeper than that.
        return WithAlpha(Mix(Rgb(206, 214, 228), Rgb(255, 255, 255), lit), a * 0.95f);
    });
    return c;
}

// The sky: from the deep blue of its top to the haze of its foot, which
// meets the sky of the far hills; opaque, so that nothing of the clear colour
// shows through.
Canvas Sky() {
    const int w = 32, h = 512;
    Canvas c(w, h);
    c.Fill([&](float, float y) {
        const float t = Clamp01(y / static_cast<float>(h - 1));
        return Mix(Rgb(kSkyTop[0], kSkyTop[1], kSkyTop[2]), Rgb(kSkyFoot[0], kSkyFoot[1], kSkyFoot[2]),
                   std::pow(t, 1.5f));
    });
    return c;
}

// Plain white, tinted by a terrain object's fill colour: the sky above and
// below its gradient.
Canvas SkyFill() {
    Canvas c(32, 32);
    for (Colour& p : c.mPixels) p = Rgb(255, 255, 255);
    return c;
}

}  // namespace

std::vector<TerrainPicture> PaintTerrain() {
    std::vector<TerrainPicture> pictures;
    pictures.push_back(TerrainPicture{"Terrain/ground01.png", GroundStrip(), 8});
    pictures.push_back(TerrainPicture{"Terrain/ground02.png", Hill(), 8});
    pictures.push_back(TerrainPicture{"Terrain/ramp01.png", Ramp(), 8});
    pictures.push_back(TerrainPicture{"Terrain/rock01.png", Boulder(), 8});
    pictures.push_back(TerrainPicture{"Terrain/platform01.png", Platform(), 8});
    pictures.push_back(TerrainPicture{"Scenery/hills01.png", DistantHills(), 8});
    pictures.push_back(TerrainPicture{"Scenery/cloud01.png", Cloud(), 4});
    pictures.push_back(TerrainPicture{"Scenery/sky01.png", Sky(), 1});
    pictures.push_back(TerrainPicture{"Scenery/sky02.png", SkyFill(), 1});
    return pictures;
}

}  // namespace assets
}  // namespace ZRK
