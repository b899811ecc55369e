// Colours of 8-bit channels and of floats. Plain, trivially copyable classes;
// the byte colours' default construction leaves the channels unset.
// Interpolation truncates toward zero per channel: c + trunc((target - c) * t).
#pragma once

#include <cstdint>

namespace ZRK {

// Three bytes, no padding inside arrays of colours.
class ColorRGB {
public:
    uint8_t mRed;
    uint8_t mGreen;
    uint8_t mBlue;

    ColorRGB() = default;
    ColorRGB(uint8_t r, uint8_t g, uint8_t b) : mRed(r), mGreen(g), mBlue(b) {}

    // Copies the three channels.
    void Assign(const ColorRGB& o) {
        mRed = o.mRed;
        mGreen = o.mGreen;
        mBlue = o.mBlue;
    }
    // base moved toward target by the fraction t (callers keep t within [0, 1]).
    static ColorRGB Lerp(const ColorRGB& base, const ColorRGB& target, float t);
    // Moves this colour toward target by the fraction t.
    void LerpTo(const ColorRGB& target, float t);
};

// Four bytes in red, green, blue, alpha order (red is the lowest byte of the word).
class ColorRGBA {
public:
    uint8_t mRed;
    uint8_t mGreen;
    uint8_t mBlue;
    uint8_t mAlpha;

    ColorRGBA() = default;
    ColorRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : mRed(r), mGreen(g), mBlue(b), mAlpha(a) {}

    // base moved toward target by the fraction t (callers keep t within [0, 1]).
    static ColorRGBA Lerp(const ColorRGBA& base, const ColorRGBA& target, float t);
    // Moves this colour toward target by the fraction t.
    void LerpTo(const ColorRGBA& target, float t);
};

class ColorRGBAF {
public:
    float mRed;
    float mGreen;
    float mBlue;
    float mAlpha;

    ColorRGBAF() : mRed(0.0f), mGreen(0.0f), mBlue(0.0f), mAlpha(0.0f) {}
    ColorRGBAF(float r, float g, float b, float a) : mRed(r), mGreen(g), mBlue(b), mAlpha(a) {}
};

static_assert(sizeof(ColorRGB) == 3, "ColorRGB is three bytes");
static_assert(sizeof(ColorRGBA) == 4, "ColorRGBA is four bytes");

}  // namespace ZRK
