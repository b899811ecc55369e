#include "foundation/color.h"

namespace ZRK {

namespace {

// c + trunc((target - c) * t), kept as the low 8 bits.
uint8_t LerpChannel(uint8_t c, uint8_t target, float t) {
    int32_t difference = static_cast<int32_t>(target) - static_cast<int32_t>(c);
    float product = static_cast<float>(difference) * t;
    // Only a t far outside [0, 1] (or NaN) leaves the int range; such a step does nothing.
    if (!(product > -65536.0f && product < 65536.0f)) return c;
    int32_t step = static_cast<int32_t>(product);
    return static_cast<uint8_t>(c + step);
}

}  // namespace

ColorRGB ColorRGB::Lerp(const ColorRGB& base, const ColorRGB& target, float t) {
    ColorRGB c = base;
    c.LerpTo(target, t);
    return c;
}

void ColorRGB::LerpTo(const ColorRGB& target, float t) {
    mRed = LerpChannel(mRed, target.mRed, t);
    mGreen = LerpChannel(mGreen, target.mGreen, t);
    mBlue = LerpChannel(mBlue, target.mBlue, t);
}

ColorRGBA ColorRGBA::Lerp(const ColorRGBA& base, const ColorRGBA& target, float t) {
    ColorRGBA c = base;
    c.LerpTo(target, t);
    return c;
}

void ColorRGBA::LerpTo(const ColorRGBA& target, float t) {
    mRed = LerpChannel(mRed, target.mRed, t);
    mGreen = LerpChannel(mGreen, target.mGreen, t);
    mBlue = LerpChannel(mBlue, target.mBlue, t);
    mAlpha = LerpChannel(mAlpha, target.mAlpha, t);
}

}  // namespace ZRK
