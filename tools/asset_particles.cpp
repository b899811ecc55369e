/*
 * Computes three sprites pixel by pixel: each function passes Fill a function from position to
 * colour and returns the canvas. Alpha comes first, as a product of falloffs whose last factor
 * reaches zero inside the border, and the colour is mixed afterwards. The functions share no
 * state.
 */
#include "tools/asset_particles.h"

#include <cmath>

namespace ZRK {
namespace assets {

Canvas PaintRockParticle() {
    Canvas c(64, 64);
    const float cx = 32.0f, cy = 32.0f;
    c.Fill([&](float x, float y) {
        float dist = std::hypot(x - cx, y - cy);
        float lumps = Fbm(x * 0.09f, y * 0.09f, 4, 151u);
        // The noise shifts the rim: at lumps 0.5 alpha ends at distance 27, at 0.3 only at about
        // 29.4, so the later fade from 27 to 31 keeps bulges off the border at 32.
        float d = dist / 27.0f + (lumps - 0.5f) * 0.45f;
        float a = (1.0f - Smoothstep(0.3f, 1.0f, d)) * (0.7f + 0.3f * Fbm(x * 0.2f, y * 0.2f, 3, 152u));
        a *= 1.0f - Smoothstep(27.0f, 31.0f, dist);
        if (a <= 0.0f) return Colour{};
        float lit = Clamp01(0.65f - ((x - cx) + (y - cy)) / 60.0f + (lumps - 0.5f) * 0.5f);
        return WithAlpha(Mix(Rgb(176, 172, 166), Rgb(255, 255, 255), lit), a);
    });
    return c;
}

Canvas PaintShotParticle() {
    Canvas c(16, 64);
    c.Fill([](float x, float y) {
        // t runs from the head (0) to the end of the tail (1).
        float t = Clamp01((y - 6.0f) / 54.0f);
        float width = 0.8f + 3.2f * (1.0f - t) * (1.0f - t);
        float across = (x - 8.0f) / width;
        // Both branches give 1 at y = 6, so the head joins the tail without a step; the tail
        // reaches 0 at y = 60.
        float along = y < 6.0f ? Smoothstep(1.0f, 6.0f, y) : (1.0f - t) * (1.0f - t) * 0.9f + 0.1f * (1.0f - t);
        float a = std::exp(-across * across * 1.6f) * along;
        a *= 1.0f - Smoothstep(6.0f, 7.5f, std::fabs(x - 8.0f));
        if (a <= 0.0f) return Colour{};
        float core = std::exp(-across * across * 5.0f) * (1.0f - t);
        Colour col = Mix(Rgb(255, 176, 64), Rgb(255, 250, 230), Clamp01(core * 1.4f));
        return WithAlpha(col, Clamp01(a));
    });
    return c;
}

Canvas PaintHeatParticle() {
    Canvas c(64, 64);
    const float cx = 32.0f, cy = 32.0f;
    c.Fill([&](float x, float y) {
        float dist = std::hypot(x - cx, y - cy);
        float r = dist / 30.0f;
        if (r >= 1.0f) return Colour{};
        float a0 = std::atan2(y - cy, x - cx);
        // Sampling by cosine and sine instead of the raw angle avoids a seam where atan2 jumps
        // from pi to -pi.
        float wisps = Fbm(std::cos(a0) * 2.0f + r * 3.0f, std::sin(a0) * 2.0f + r * 3.0f, 3, 161u);
        float glow = std::exp(-r * r * 3.2f) * (0.8f + 0.4f * wisps);
        float core = std::exp(-r * r * 14.0f);
        // At r = 1 the glow's exponential is still about 0.04, so this fade prevents a visible
        // rim.
        float a = Clamp01(glow * 0.85f + core * 0.4f) * (1.0f - Smoothstep(0.75f, 1.0f, r));
        Colour col = Mix(Rgb(220, 60, 20), Rgb(255, 160, 40), Clamp01(glow * 1.2f));
        col = Mix(col, Rgb(255, 248, 210), Clamp01(core * 1.3f));
        return WithAlpha(col, a);
    });
    return c;
}

}  // namespace assets
}  // namespace ZRK
