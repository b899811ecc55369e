/*
 * Paints pictures in floating-point colour and writes them through DevIL, which must be
 * initialised before SavePng. Shapes are functions giving the signed distance in pixels to an
 * edge, negative inside; the union and subtract helpers combine them and Coverage turns the result
 * into an anti-aliased alpha. PaintShadedShape joins the parts: it derives a height from the
 * distance, a normal from the height and light from the normal, then blends the lit colour into
 * the canvas. The noise functions depend only on position and seed, so a picture comes out the
 * same on each run.
 */
#include "tools/asset_canvas.h"

#include <IL/il.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace ZRK {
namespace assets {

Colour Rgb(int r, int g, int b, float alpha) {
    return Colour{r / 255.0f, g / 255.0f, b / 255.0f, alpha};
}

// Alpha is mixed too, and t is not clamped, so a t outside 0..1 extrapolates.
Colour Mix(const Colour& a, const Colour& b, float t) {
    return Colour{Lerp(a.mR, b.mR, t), Lerp(a.mG, b.mG, t), Lerp(a.mB, b.mB, t), Lerp(a.mA, b.mA, t)};
}

// A factor above 1 may push channels past 1; they are clamped only when the canvas is saved.
Colour Shade(const Colour& c, float factor) {
    return Colour{c.mR * factor, c.mG * factor, c.mB * factor, c.mA};
}

Colour WithAlpha(const Colour& c, float alpha) { return Colour{c.mR, c.mG, c.mB, alpha}; }

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The edges must differ, since their distance is the divisor.
float Smoothstep(float edge0, float edge1, float v) {
    float t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

Canvas::Canvas(int width, int height) : mWidth(width), mHeight(height), mPixels(width * height) {}

void Canvas::Set(int x, int y, const Colour& c) {
    if (Inside(x, y)) At(x, y) = c;
}

void Canvas::Blend(int x, int y, const Colour& c) {
    if (!Inside(x, y) || c.mA <= 0.0f) return;
    Colour& d = At(x, y);
    float a = Clamp01(c.mA);
    float outA = a + d.mA * (1.0f - a);
    if (outA <= 0.0f) {
        d = Colour{};
        return;
    }
    float keep = d.mA * (1.0f - a);
    d.mR = (c.mR * a + d.mR * keep) / outA;
    d.mG = (c.mG * a + d.mG * keep) / outA;
    d.mB = (c.mB * a + d.mB * keep) / outA;
    d.mA = outA;
}

// Samples at pixel centres and blends, so what is already painted shows through a translucent
// paint.
void Canvas::Fill(const std::function<Colour(float, float)>& paint) {
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x) Blend(x, y, paint(x + 0.5f, y + 0.5f));
}

static uint8_t ToByte(float v) { return (uint8_t)std::lround(Clamp01(v) * 255.0f); }

bool Canvas::SavePng(const std::string& path, int alphaCutoff) const {
    std::vector<uint8_t> bytes(mWidth * mHeight * 4);
    for (int i = 0; i < mWidth * mHeight; ++i) {
        const Colour& c = mPixels[i];
        uint8_t a = ToByte(c.mA);
        // Dropped pixels lose their colour as well as their alpha. The zero test still clears
        // invisible pixels when the cutoff is 0.
        if (a < alphaCutoff || a == 0) {
            bytes[i * 4 + 0] = bytes[i * 4 + 1] = bytes[i * 4 + 2] = bytes[i * 4 + 3] = 0;
            continue;
        }
        bytes[i * 4 + 0] = ToByte(c.mR);
        bytes[i * 4 + 1] = ToByte(c.mG);
        bytes[i * 4 + 2] = ToByte(c.mB);
        bytes[i * 4 + 3] = a;
    }

    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    bool ok = ilTexImage(mWidth, mHeight, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, bytes.data()) == IL_TRUE;
    // Our rows run top to bottom.
    ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT);
    // DevIL refuses by default to save over an existing file.
    ilEnable(IL_FILE_OVERWRITE);
    // Runs even when ilTexImage failed, so a stale picture cannot pass for a new one.
    std::remove(path.c_str());
    ok = ok && ilSaveImage(path.c_str()) == IL_TRUE;
    ilDeleteImages(1, &image);
    if (!ok) {
        std::fprintf(stderr, "asset_generator: cannot write %s\n", path.c_str());
        return false;
    }

    // Read the file back: it must give exactly the bytes painted, rows top to bottom.
    ILuint check = 0;
    ilGenImages(1, &check);
    ilBindImage(check);
    // Makes DevIL flip loaded rows to top first, to match bytes. The setting is global and stays
    // on after this call.
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
    // The order matters: the format and size are settled before std::equal reads as many bytes
    // from DevIL as were painted.
    ok = ilLoadImage(path.c_str()) == IL_TRUE && ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE) == IL_TRUE &&
         ilGetInteger(IL_IMAGE_WIDTH) == mWidth && ilGetInteger(IL_IMAGE_HEIGHT) == mHeight &&
         std::equal(bytes.begin(), bytes.end(), ilGetData());
    ilDeleteImages(1, &check);
    if (!ok) std::fprintf(stderr, "asset_generator: %s does not read back as written\n", path.c_str());
    return ok;
}

float SdCircle(float px, float py, float cx, float cy, float radius) {
    return std::hypot(px - cx, py - cy) - radius;
}

float SdEllipse(float px, float py, float cx, float cy, float rx, float ry) {
    // A close approximation that is exact on the axes and good enough for anti-aliasing.
    float x = (px - cx) / rx, y = (py - cy) / ry;
    float k0 = std::hypot(x, y);
    float k1 = std::hypot(x / rx, y / ry);
    // At the centre the formula would be 0 / 0; the nearest edge lies along the shorter radius.
    if (k1 <= 0.0f) return -std::min(rx, ry);
    return k0 * (k0 - 1.0f) / k1;
}

// Measures to a box shrunk by the radius, then grows it back, so the half sizes include the
// rounding. With halfW 10 and radius 2, a point 13 to the right of the centre has qx 5 and
// distance 3.
float SdRoundBox(float px, float py, float cx, float cy, float halfW, float halfH, float radius) {
    float qx = std::fabs(px - cx) - (halfW - radius);
    float qy = std::fabs(py - cy) - (halfH - radius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    float inside = std::min(std::max(qx, qy), 0.0f);
    return outside + inside - radius;
}

float SdSegment(float px, float py, float ax, float ay, float bx, float by) {
    float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
    float len2 = bax * bax + bay * bay;
    // Clamping the projection makes points beyond an end measure to that end; a zero-length
    // segment acts as a point.
    float h = len2 > 0.0f ? Clamp01((pax * bax + pay * bay) / len2) : 0.0f;
    return std::hypot(pax - bax * h, pay - bay * h);
}

// Corners are x, y pairs and the last joins the first. Fewer than three give a huge distance, so
// nothing is painted.
float SdPolygon(float px, float py, const std::vector<float>& xy) {
    int n = (int)xy.size() / 2;
    if (n < 3) return 1e9f;
    float best = 1e30f;
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
        best = std::min(best, SdSegment(px, py, xj, yj, xi, yi));
        // Even-odd rule for a ray to the right. The strict comparisons count a corner at the ray's
        // height once and skip level edges, which would divide by zero.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside ? -best : best;
}

float SdUnion(float a, float b) { return std::min(a, b); }

// Blends where the distances differ by less than k, otherwise equals the plain minimum. Two edges
// meeting at 0 with k 4 give -1, which fills the crease.
float SdSmoothUnion(float a, float b, float k) {
    float h = Clamp01(0.5f + 0.5f * (b - a) / k);
    return Lerp(b, a, h) - k * h * (1.0f - h);
}

float SdSubtract(float a, float b) { return std::max(a, -b); }

// A ramp one pixel wide: full at -0.5, half on the edge, none at 0.5.
float Coverage(float sd) { return Clamp01(0.5f - sd); }

float Hash01(int x, int y, unsigned seed) {
    // Casting first makes negative coordinates wrap instead of overflowing a signed int.
    uint32_t h = (uint32_t)x * 0x8da6b343u ^ (uint32_t)y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xffffffu) / 16777215.0f;
}

float Noise(float x, float y, unsigned seed) {
    // Floor, not a cast, keeps cells even below zero: -0.25 lies in cell -1 at offset 0.75.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = (int)fx, iy = (int)fy;
    float tx = x - fx, ty = y - fy;
    // Quintic fade keeps the noise free of visible lattice creases.
    float sx = tx * tx * tx * (tx * (tx * 6.0f - 15.0f) + 10.0f);
    float sy = ty * ty * ty * (ty * (ty * 6.0f - 15.0f) + 10.0f);
    float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
    float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
    return Lerp(Lerp(a, b, sx), Lerp(c, d, sx), sy);
}

// Dividing by the summed amplitudes keeps the result in 0..1 for any octave count; three octaves
// sum to 0.875.
float Fbm(float x, float y, int octaves, unsigned seed) {
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += Noise(x, y, seed + 101u * i) * amplitude;
        total += amplitude;
        // The shift and the uneven factor keep the octaves' lattices from lining up.
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 5.3f;
        amplitude *= 0.5f;
    }
    return total > 0.0f ? sum / total : 0.0f;
}

// The light: from the upper left (y points down on screen) and in front of the picture.
static const float kLightX = -0.498f, kLightY = -0.647f, kLightZ = 0.577f;

// The normal of a height field; a flat spot faces the viewer as (0, 0, 1).
Surface SurfaceFromSlope(float dhdx, float dhdy) {
    float nx = -dhdx, ny = -dhdy, nz = 1.0f;
    float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    return Surface{nx / len, ny / len, nz / len};
}

float Diffuse(const Surface& s) {
    return std::max(0.0f, s.mNx * kLightX + s.mNy * kLightY + s.mNz * kLightZ);
}

float Specular(const Surface& s, float shininess) {
    // Blinn: the half vector between the light and the viewer (0, 0, 1).
    float hx = kLightX, hy = kLightY, hz = kLightZ + 1.0f;
    float len = std::sqrt(hx * hx + hy * hy + hz * hz);
    float d = std::max(0.0f, (s.mNx * hx + s.mNy * hy + s.mNz * hz) / len);
    return std::pow(d, shininess);
}

ShapeStyle Style(float bevel, float gloss, float shininess) {
    ShapeStyle s;
    s.mBevel = bevel;
    s.mGloss = gloss;
    s.mShininess = shininess;
    return s;
}

void PaintShadedShape(Canvas& canvas, const std::function<float(float, float)>& shape,
                      const std::function<Colour(float, float, float)>& albedo, const ShapeStyle& style) {
    auto height = [&](float px, float py) {
        // With bevel 4, a point 2 pixels inside has t 0.5 and height 3.46 before mBump.
        float t = Clamp01(-shape(px, py) / style.mBevel);
        // A quarter circle: steep at the edge, flat on top.
        float h = std::sqrt(std::max(0.0f, 1.0f - (1.0f - t) * (1.0f - t))) * style.mBevel * style.mBump;
        if (style.mRelief) h += style.mRelief(px, py);
        return h;
    };
    const float e = 0.5f;
    for (int y = 0; y < canvas.mHeight; ++y) {
        for (int x = 0; x < canvas.mWidth; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float sd = shape(px, py);
            // Coverage is zero from here outward.
            if (sd >= 0.5f) continue;
            float depth = std::max(0.0f, -sd);
            float dhdx = (height(px + e, py) - height(px - e, py)) / (2.0f * e);
            float dhdy = (height(px, py + e) - height(px, py - e)) / (2.0f * e);
            Surface s = SurfaceFromSlope(dhdx, dhdy);
            Colour base = albedo(px, py, depth);
            float light = style.mAmbient + style.mDiffuse * Diffuse(s);
            // Darkens by mRim at the edge, fading out 1.6 pixels inside.
            light *= 1.0f - style.mRim * (1.0f - Smoothstep(0.0f, 1.6f, depth));
            // Added after the albedo is lit, so highlights are white rather than tinted.
            float spec = style.mGloss * Specular(s, style.mShininess);
            Colour c{base.mR * light + spec, base.mG * light + spec, base.mB * light + spec,
                     base.mA * Coverage(sd)};
            canvas.Blend(x, y, c);
        }
    }
}

}  // namespace assets
}  // namespace ZRK
