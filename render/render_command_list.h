// The frame's drawing, recorded as byte-coded commands and executed against
// OpenGL in one pass. While the list is built it keeps a shadow of the draw
// state its commands will leave, so that a state change is appended only when
// it differs from what the list already sets. Building is plain memory work;
// only Execute calls OpenGL.
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/array.h"
#include "foundation/color.h"
#include "foundation/rect.h"
#include "foundation/vector.h"
#include "render/material.h"

namespace ZRK {

class TextureBinding;
class VertexArrayRecord;

// A command is its opcode byte followed directly by its payload, unaligned;
// payload fields are little-endian 4-byte values unless noted.
enum RenderOpcode : uint8_t {
    kCmdResetState = 0,        // no payload
    kCmdSetCamera = 1,         // x0, y0, x1, y1, angle (floats)
    kCmdSetTransform = 2,      // pivot x, pivot y, angle, offset x, offset y (floats)
    kCmdBindTextureName = 3,   // OpenGL texture name
    kCmdBindTexture = 4,       // TextureBinding pointer
    kCmdAlphaTest = 5,         // int32 reference
    kCmdSetColorPlain = 6,     // RGBA bytes; executes exactly like kCmdSetColor
    kCmdSetColor = 7,          // RGBA bytes
    kCmdFog = 8,               // RGBA bytes
    kCmdBlendFunc = 9,         // source, destination (OpenGL factors)
    kCmdScissor = 10,          // x, y, w, h (window pixels)
    kCmdTexEnv = 11,           // OpenGL texture-environment mode
    kCmdLighting = 12,         // byte
    kCmdLightEnable = 13,      // int32 slot, byte on
    kCmdLightParams = 14,      // int32 slot, position (4 floats), colour (4 floats)
    kCmdUploadTexture = 15,    // TextureBinding pointer (may be null)
    kCmdSetArrays = 16,        // VertexArrayRecord pointer
    kCmdDrawElements = 17,     // kind, first index, index count, byte wireframe, VertexArrayRecord pointer
    kCmdDrawArrays = 18,       // kind, first, count
    kCmdDrawArraysWire = 19,   // kind, first, count
    kCmdOpcodeCount = 20,
};

constexpr int32_t kPointerBytes = static_cast<int32_t>(sizeof(void*));

// Payload fields are copied byte-wise: commands are packed without alignment.
inline uint8_t* PutInt32(uint8_t* at, int32_t value) {
    std::memcpy(at, &value, 4);
    return at + 4;
}
inline uint8_t* PutFloat(uint8_t* at, float value) {
    std::memcpy(at, &value, 4);
    return at + 4;
}
inline uint8_t* PutByte(uint8_t* at, uint8_t value) {
    *at = value;
    return at + 1;
}
inline uint8_t* PutColor(uint8_t* at, const ColorRGBA& color) {
    at[0] = color.mRed;
    at[1] = color.mGreen;
    at[2] = color.mBlue;
    at[3] = color.mAlpha;
    return at + 4;
}
inline uint8_t* PutPointer(uint8_t* at, const void* pointer) {
    std::memcpy(at, &pointer, sizeof(pointer));
    return at + sizeof(pointer);
}

class RenderCommandList {
public:
    // Shadow of the state the commands appended since Begin leave behind.
    RectF mShadowCameraRect;        // all zero = no camera yet
    float mShadowCameraAngle;
    int32_t mShadowBlendSource;
    int32_t mShadowBlendDestination;
    int32_t mShadowTexEnv;          // 1 = none yet, matching no table value
    ColorRGBA mShadowFogColor;      // 0 = none
    uint8_t mShadowLighting;
    int32_t mBlendTable[kBlendModeCount][2];  // blend index -> (source, destination)
    int32_t mTexEnvTable[kTexEnvModeCount];   // 0 modulate, 1 add
    int32_t mPrimitiveTable[6];               // primitive kind -> OpenGL primitive
    Array<uint8_t> mBuffer;                   // the encoded commands
    int32_t mCommandCount;
    // Execution state: set when a SetCamera command runs.
    float mViewCentreX;
    float mViewCentreY;
    float mViewHalfHeight;
    // The record whose arrays the last SetArrays command gave OpenGL, while executing.
    const VertexArrayRecord* mExecArrays;

    RenderCommandList();
    RenderCommandList(const RenderCommandList&) = delete;
    RenderCommandList& operator=(const RenderCommandList&) = delete;

    // Payload bytes of an opcode; -1 for an unknown one.
    static int32_t GetPayloadSize(int32_t opcode);

    // Empties the buffer, keeping its memory.
    void Clear();
    // Resets the shadow to what ResetState establishes and appends ResetState.
    void Begin();
    // Appends SetCamera unless the list already set this rect (not all zero) and angle.
    void SetCamera(const RectF& rect, float angle);
    void AlphaTest(int32_t reference);
    // Appends BlendFunc unless the list already sets this pair.
    void BlendFunc(int32_t source, int32_t destination);
    void BindTextureName(uint32_t name);
    void SetColor(const ColorRGBA& color);
    // All four zero switches the scissor test off.
    void Scissor(int32_t x, int32_t y, int32_t w, int32_t h);
    // Appends the state commands the material needs that the shadow does not
    // already hold (the alpha test always). Blend and texture-environment
    // indices outside their tables count as 0.
    void ApplyMaterial(const Material& material);
    void LightEnable(int32_t slot, bool on);
    void LightParams(int32_t slot, const float position[4], const float color[4]);
    // DrawElements of 3 x triangleCount indices from firstIndex of the record's index list.
    void DrawElements(int32_t kind, int32_t firstIndex, int32_t triangleCount, bool wireframe,
                      const VertexArrayRecord* record);
    // SetArrays, then the record's material; nothing for a null record.
    void SetArrays(const VertexArrayRecord* record);
    // Appends the opcode and room for its payload and returns where the payload
    // is to be written, or null when the buffer cannot grow.
    uint8_t* Append(uint8_t opcode, int32_t payloadSize);

    // Runs every command in order. False at an unknown opcode or a command cut
    // short by the end of the buffer; the commands after it do not run.
    bool Execute();

private:
    void ResetShadow();
};

}  // namespace ZRK
