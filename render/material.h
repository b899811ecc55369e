// The draw state a batch carries: blend mode, texture-environment mode, the
// constant colour, the fog tint, the alpha test and lighting. The command list
// turns it into state commands, skipping what is already set.
#pragma once

#include <cstdint>

#include "foundation/color.h"

namespace ZRK {

// Number of entries of the blend table (blend indices 0..18) and of the
// texture-environment table (0 modulate, 1 add).
constexpr int32_t kBlendModeCount = 19;
constexpr int32_t kTexEnvModeCount = 2;

class Material {
public:
    int32_t mBlendIndex;       // 0..18 into the blend table; 0 = source alpha, one minus source alpha
    int32_t mTexEnvIndex;      // 0 modulate, 1 add
    ColorRGBA mColor;          // used when the vertices carry no colours
    ColorRGBA mFogColor;       // tint colour; its alpha is the tint's strength (0 = none)
    int32_t mAlphaReference;   // below 0: alpha test off; otherwise on
    uint8_t mLighting;         // 1 = lit by the scene's lights

    Material() { SetDefaults(); }

    // Blend 0, modulate, white, fog (255, 255, 255, 0), alpha reference 0, lit.
    void SetDefaults() {
        mBlendIndex = 0;
        mTexEnvIndex = 0;
        mColor = ColorRGBA(255, 255, 255, 255);
        mFogColor = ColorRGBA(255, 255, 255, 0);
        mAlphaReference = 0;
        mLighting = 1;
    }
};

}  // namespace ZRK
