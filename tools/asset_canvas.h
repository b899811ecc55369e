// Painting helpers of the asset generator: a floating-point RGBA canvas written out as PNG,
// signed-distance shapes in pixel units, deterministic value noise and the lighting of
// bevelled surfaces. Developer tool only; nothing here is part of the engine.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ZRK {
namespace assets {

// A colour with straight (not premultiplied) alpha, every channel 0..1.
struct Colour {
    float mR = 0.0f, mG = 0.0f, mB = 0.0f, mA = 0.0f;
};

Colour Rgb(int r, int g, int b, float alpha = 1.0f);
Colour Mix(const Colour& a, const Colour& b, float t);       // every channel, alpha included
Colour Shade(const Colour& c, float factor);                 // scales red, green and blue
Colour WithAlpha(const Colour& c, float alpha);

float Clamp01(float v);
float Smoothstep(float edge0, float edge1, float v);
float Lerp(float a, float b, float t);

class Canvas {
public:
    Canvas(int width, int height);

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; }
    Colour& At(int x, int y) { return mPixels[y * mWidth + x]; }
    const Colour& At(int x, int y) const { return mPixels[y * mWidth + x]; }
    void Set(int x, int y, const Colour& c);
    // Puts c over the pixel with the usual "over" compositing.
    void Blend(int x, int y, const Colour& c);
    // Puts paint(px, py), taken at every pixel centre, over the canvas; the painter's alpha
    // carries its coverage.
    void Fill(const std::function<Colour(float px, float py)>& paint);

    // Writes 8-bit RGBA through DevIL and reads the file back to check it; alpha values below
    // alphaCutoff (0..255) are written as fully transparent black. False on any failure.
    bool SavePng(const std::string& path, int alphaCutoff) const;

    int mWidth;
    int mHeight;
    std::vector<Colour> mPixels;
};

// Signed distances in pixels: negative inside, positive outside.
float SdCircle(float px, float py, float cx, float cy, float radius);
float SdEllipse(float px, float py, float cx, float cy, float rx, float ry);
float SdRoundBox(float px, float py, float cx, float cy, float halfW, float halfH, float radius);
float SdSegment(float px, float py, float ax, float ay, float bx, float by);
// A closed polygon given as x, y pairs (any orientation).
float SdPolygon(float px, float py, const std::vector<float>& xy);
float SdUnion(float a, float b);
float SdSmoothUnion(float a, float b, float k);
float SdSubtract(float a, float b);  // a without b

// Pixel coverage of a shape from its signed distance at the pixel centre.
float Coverage(float sd);

// Value noise in 0..1 on a unit lattice, and a sum of octaves of it (also 0..1).
float Noise(float x, float y, unsigned seed);
float Fbm(float x, float y, int octaves, unsigned seed);
// A repeatable hash in 0..1 of integer coordinates.
float Hash01(int x, int y, unsigned seed);

// Lighting of a height field: the light comes from the upper left, in front of the picture.
struct Surface {
    float mNx = 0.0f, mNy = 0.0f, mNz = 1.0f;  // unit normal, z toward the viewer
};
Surface SurfaceFromSlope(float dhdx, float dhdy);
float Diffuse(const Surface& s);                    // 0..1
float Specular(const Surface& s, float shininess);  // 0..1

// A shaded, bevelled shape: `shape` is the silhouette's signed distance, `albedo` the base
// colour at a point (given also the depth inside the outline), `bevel` the width in pixels
// over which the edge rounds off, `gloss` the strength of the highlight (0 none) and
// `shininess` its tightness. The edge is anti-aliased and gets a thin dark rim.
struct ShapeStyle {
    float mBevel = 6.0f;
    float mBump = 1.0f;        // steepness of the bevel's slope
    float mGloss = 0.3f;
    float mShininess = 24.0f;
    float mAmbient = 0.55f;
    float mDiffuse = 0.6f;
    float mRim = 0.35f;        // darkening of the outermost pixel
    // Optional extra height in pixels (grooves, embossing) added to the bevel's height.
    std::function<float(float, float)> mRelief;
};
// A style with the given bevel, gloss and shininess, the rest at their defaults.
ShapeStyle Style(float bevel, float gloss, float shininess);

void PaintShadedShape(Canvas& canvas, const std::function<float(float, float)>& shape,
                      const std::function<Colour(float px, float py, float depth)>& albedo,
                      const ShapeStyle& style);

}  // namespace assets
}  // namespace ZRK
