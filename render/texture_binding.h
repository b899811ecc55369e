// One texture as the renderer uploads it: its OpenGL name, the size it was
// uploaded with, and the pixels waiting for the next upload. Bindings live in
// the renderer's pool; a texture only points to its binding.
#pragma once

#include <cstdint>

#include "foundation/array.h"

namespace ZRK {

class TextureBinding {
public:
    uint32_t mGLName = 0;  // 0 = no OpenGL texture yet
    int32_t mUploadedWidth = 0;
    int32_t mUploadedHeight = 0;
    int32_t mUploadedChannels = 0;
    int32_t mPendingWidth = 0;
    int32_t mPendingHeight = 0;
    int32_t mPendingChannels = 0;  // 3 RGB or 4 RGBA
    Array<uint8_t> mPixels;        // pending width x height x channels bytes, rows top first
    uint8_t mNeedsUpload = 0;
    // What every pixel of the picture last prepared is (0 for a dynamic
    // texture, whose pixels change): opaque, and opaque white.
    uint8_t mOpaque = 0;
    uint8_t mOpaqueWhite = 0;
};

}  // namespace ZRK
