/*
 * Records draw state and draw calls as a flat byte stream, an opcode byte followed by a fixed-size
 * payload, and later replays the stream as OpenGL calls. The recording methods write through
 * Append, and several first compare with a shadow of the last recorded state and skip what would
 * change nothing. Execute walks the same bytes by the sizes in kPayloadSizes, so a recorder, its
 * table entry and its replay case must agree on the layout. Records and texture bindings travel as
 * raw pointers and are read during replay, so they must outlive it. A list is recorded as Clear,
 * Begin, then the commands.
 */
#include "render/render_command_list.h"

#include <GL/gl.h>

#include <cmath>

#include "render/draw_batch.h"
#include "render/texture_binding.h"
#include "render/vertex_array_record.h"

#ifndef GL_CLAMP_TO_EDGE
// The token belongs to OpenGL 1.2, and a gl.h that stops at 1.1 does not define it.
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace ZRK {

namespace {

// The OpenGL error flag is read after every call and its value ignored, so
// that an error of one command never shows up at a later one.
#define ZRK_GL(call)       \
    do {                   \
        call;              \
        (void)glGetError(); \
    } while (0)

// Indexed by opcode, so the order must follow the opcode values. The opcode byte itself is not
// counted. LightParams, for example, is a 4-byte slot plus eight 4-byte floats, 36 bytes, and
// DrawElements is three integers and one flag byte, 13, plus a pointer.
const int32_t kPayloadSizes[kCmdOpcodeCount] = {
    0,                      // ResetState
    20,                     // SetCamera
    20,                     // SetTransform
    4,                      // BindTextureName
    kPointerBytes,          // BindTexture
    4,                      // AlphaTest
    4,                      // SetColor (6)
    4,                      // SetColor (7)
    4,                      // Fog
    8,                      // BlendFunc
    16,                     // Scissor
    4,                      // TexEnv
    1,                      // Lighting
    5,                      // LightEnable
    36,                     // LightParams
    kPointerBytes,          // UploadTexture
    kPointerBytes,          // SetArrays
    13 + kPointerBytes,     // DrawElements
    12,                     // DrawArrays
    12,                     // DrawArraysWire
};

// Reads payload fields byte-wise from an unaligned position.
class PayloadReader {
public:
    // Nothing here checks bounds: Execute makes a reader only after finding that the whole payload
    // lies inside the buffer, and a case must not read more than its table size.
    explicit PayloadReader(const uint8_t* at) : mAt(at) {}
    int32_t Int32() {
        int32_t value;
        std::memcpy(&value, mAt, 4);
        mAt += 4;
        return value;
    }
    float Float() {
        float value;
        std::memcpy(&value, mAt, 4);
        mAt += 4;
        return value;
    }
    uint8_t Byte() { return *mAt++; }
    template <typename T>
    T* Pointer() {
        // The stream holds the address itself, not the object, so it means something only in this
        // process and while the object lives.
        T* value;
        std::memcpy(&value, mAt, sizeof(value));
        mAt += sizeof(value);
        return value;
    }

private:
    const uint8_t* mAt;
};

bool SameColor(const ColorRGBA& a, const ColorRGBA& b) {
    return a.mRed == b.mRed && a.mGreen == b.mGreen && a.mBlue == b.mBlue && a.mAlpha == b.mAlpha;
}

// The modelview that maps a world point (x, y, z) to eye coordinates
// xe = c (x - cx) - s (y - cy), ye = -s (x - cx) - c (y - cy), ze = h - z:
// world y grows downward on the screen.
void LoadViewMatrix(float cx, float cy, float h, float angle) {
    float c = std::cos(angle);
    float s = std::sin(angle);
    // OpenGL takes matrices column by column: the first four values are the factors of x, the next
    // four those of y, and the last four the translation.
    float m[16] = {c, -s, 0.0f, 0.0f, -s, -c, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, h, 1.0f};
    // The translation puts (cx, cy) at eye x and y 0. At angle 0 the point (cx, cy + 10) gets ye =
    // -10, below the centre.
    m[12] = -(c * cx - s * cy);
    m[13] = s * cx + c * cy;
    ZRK_GL(glMatrixMode(GL_MODELVIEW));
    ZRK_GL(glLoadMatrixf(m));
}

// Wireframe drawing: smoothed lines, polygons as outlines, no texturing.
void BeginWireframe() {
    ZRK_GL(glEnable(GL_LINE_SMOOTH));
    ZRK_GL(glPolygonMode(GL_FRONT_AND_BACK, GL_LINE));
    ZRK_GL(glDisable(GL_TEXTURE_2D));
}

// Sets fixed values instead of restoring saved ones. This works because texturing stays on
// everywhere in the replay outside a wireframe draw.
void EndWireframe() {
    ZRK_GL(glEnable(GL_TEXTURE_2D));
    ZRK_GL(glPolygonMode(GL_FRONT_AND_BACK, GL_FILL));
    ZRK_GL(glDisable(GL_LINE_SMOOTH));
}

// The blend pair, fog and lighting set here must stay in step with ResetShadow, or later commands
// would be skipped against a state OpenGL is not in. The scissor test and the matrices are left as
// they are.
void ResetGLState() {
    ZRK_GL(glEnable(GL_BLEND));
    ZRK_GL(glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA));
    ZRK_GL(glDisable(GL_FOG));
    ZRK_GL(glDisable(GL_CULL_FACE));
    ZRK_GL(glDisable(GL_LIGHTING));
    for (int i = 0; i < 8; ++i) ZRK_GL(glDisable(GL_LIGHT0 + i));
    // With lighting on, OpenGL would otherwise ignore the vertex colours and use its material
    // values; this makes the colours drive the ambient and diffuse terms.
    ZRK_GL(glEnable(GL_COLOR_MATERIAL));
    ZRK_GL(glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE));
    ZRK_GL(glDepthFunc(GL_ALWAYS));
    // Without a depth test the order of the draw commands alone decides what covers what.
    ZRK_GL(glDisable(GL_DEPTH_TEST));
    ZRK_GL(glEnable(GL_ALPHA_TEST));
    ZRK_GL(glAlphaFunc(GL_GREATER, 0.0f));
    ZRK_GL(glDisable(GL_DITHER));
    ZRK_GL(glPointSize(2.0f));
    ZRK_GL(glEnable(GL_TEXTURE_2D));
    // Filter settings belong to the texture bound at this moment, not to OpenGL as a whole, which
    // is why UploadBinding sets them again for its own texture.
    ZRK_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    ZRK_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    ZRK_GL(glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE));
}

// The colour is set inside an empty begin/end pair (where the error flag may
// not be read), and the colour array is switched off so that it holds.
void SetCurrentColor(const uint8_t* rgba) {
    glBegin(GL_POINTS);
    glColor4ub(rgba[0], rgba[1], rgba[2], rgba[3]);
    glEnd();
    (void)glGetError();
    ZRK_GL(glDisableClientState(GL_COLOR_ARRAY));
}

void UploadBinding(TextureBinding* binding) {
    if (!binding) return;
    // Cleared before the checks, so a binding refused below is not tried again until the flag is
    // set anew; its earlier texture, if it has one, stays in use.
    binding->mNeedsUpload = 0;
    const int32_t w = binding->mPendingWidth;
    const int32_t h = binding->mPendingHeight;
    const int32_t channels = binding->mPendingChannels;
    if ((channels != 3 && channels != 4) || w <= 0 || h <= 0 || !binding->mPixels.mItems) return;
    // OpenGL reads width x height x channels bytes: never more than the binding holds.
    if (static_cast<int64_t>(w) * h * channels > binding->mPixels.mCount) return;

    ZRK_GL(glEnable(GL_TEXTURE_2D));
    // A new size or channel count gets a fresh texture, while an unchanged one keeps its name and
    // only has its pixels replaced. Going from 64 x 64 RGBA to 64 x 64 RGB, for example, deletes
    // the old name.
    if (binding->mGLName != 0 && (w != binding->mUploadedWidth || h != binding->mUploadedHeight ||
                                  channels != binding->mUploadedChannels)) {
        GLuint name = binding->mGLName;
        ZRK_GL(glDeleteTextures(1, &name));
        binding->mGLName = 0;
    }
    if (binding->mGLName == 0) {
        GLuint name = 0;
        ZRK_GL(glGenTextures(1, &name));
        binding->mGLName = name;
    }
    const GLenum format = channels == 3 ? GL_RGB : GL_RGBA;
    // The texture is still bound when the function returns, so a draw that needs another one must
    // be preceded by its own bind command.
    ZRK_GL(glBindTexture(GL_TEXTURE_2D, binding->mGLName));
    // Rows are packed: an RGB row of a narrow texture is not a multiple of 4 bytes.
    ZRK_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    ZRK_GL(glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE,
                        binding->mPixels.mItems));
    binding->mUploadedWidth = w;
    binding->mUploadedHeight = h;
    binding->mUploadedChannels = channels;
    ZRK_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    // Only level 0 is supplied. The default minification filter expects mipmaps, and with it the
    // texture would count as incomplete and not be applied.
    ZRK_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    ZRK_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    ZRK_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
}

// Hands OpenGL pointers into the record, not copies. The vertices are fetched at each draw call,
// so the arrays must not be changed or reallocated between this call and the last draw that uses
// them.
void SetClientArrays(const VertexArrayRecord* record) {
    const int32_t n = record->mPositions.mCount;
    ZRK_GL(glEnableClientState(GL_VERTEX_ARRAY));
    ZRK_GL(glVertexPointer(2, GL_FLOAT, 0, record->mPositions.mItems));
    // An array shorter than the positions would be read past its end: it counts as absent.
    const bool hasColors = n > 0 && record->mColors.mCount >= n;
    if (hasColors) {
        ZRK_GL(glEnableClientState(GL_COLOR_ARRAY));
        ZRK_GL(glColorPointer(4, GL_UNSIGNED_BYTE, 0, record->mColors.mItems));
    } else {
        ZRK_GL(glDisableClientState(GL_COLOR_ARRAY));
    }
    // One normal serves all vertices. The view matrix negates z, so in eye space it becomes (0, 0,
    // 1).
    ZRK_GL(glNormal3f(0.0f, 0.0f, -1.0f));
    // With the colour array off, OpenGL uses the current colour for each vertex, so the material's
    // colour has to be set here, at replay time.
    if (!hasColors) {
        const ColorRGBA& c = record->mMaterial.mColor;
        ZRK_GL(glColor4ub(c.mRed, c.mGreen, c.mBlue, c.mAlpha));
    }
    if (n > 0 && record->mTexCoords.mCount >= n) {
        ZRK_GL(glEnableClientState(GL_TEXTURE_COORD_ARRAY));
        ZRK_GL(glTexCoordPointer(2, GL_FLOAT, 0, record->mTexCoords.mItems));
    } else {
        ZRK_GL(glDisableClientState(GL_TEXTURE_COORD_ARRAY));
    }
    // An array left enabled by other code would make OpenGL read through its old pointer at the
    // next draw.
    ZRK_GL(glDisableClientState(GL_EDGE_FLAG_ARRAY));
    ZRK_GL(glDisableClientState(GL_INDEX_ARRAY));
    ZRK_GL(glDisableClientState(GL_NORMAL_ARRAY));
}

}  // namespace

// The rows of the blend table are picked by Material::mBlendIndex, and the primitive table by the
// kind of a draw command: kind 3, for example, draws GL_TRIANGLES. Reordering either changes what
// existing indices mean.
RenderCommandList::RenderCommandList()
    : mBlendTable{{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                  {GL_SRC_ALPHA, GL_ONE},
                  {GL_ONE, GL_ONE},
                  {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR},
                  {GL_SRC_ALPHA, GL_SRC_ALPHA},
                  {GL_ONE, GL_ONE_MINUS_SRC_COLOR},
                  {GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
                  {GL_ONE_MINUS_DST_COLOR, GL_ONE},
                  {GL_ONE, GL_ONE},
                  {GL_DST_COLOR, GL_ONE},
                  {GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR},
                  {GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR},
                  {GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA},
                  {GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA},
                  {GL_ONE_MINUS_DST_COLOR, GL_ZERO},
                  {GL_ONE_MINUS_SRC_ALPHA, GL_SRC_COLOR},
                  {GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                  {GL_ONE_MINUS_SRC_ALPHA, GL_ONE},
                  {GL_SRC_ALPHA, GL_ZERO}},
      mTexEnvTable{GL_MODULATE, GL_ADD},
      mPrimitiveTable{GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN},
      mCommandCount(0),
      mViewCentreX(0.0f),
      mViewCentreY(0.0f),
      mViewHalfHeight(0.0f),
      mExecArrays(nullptr) {
    ResetShadow();
    // Starts with room for 512 bytes, and Append enlarges the buffer only when a list outgrows it.
    mBuffer.Resize(512, 0);
}

// Gives -1 for an unknown opcode, which Execute takes as a damaged stream.
int32_t RenderCommandList::GetPayloadSize(int32_t opcode) {
    if (opcode < 0 || opcode >= kCmdOpcodeCount) return -1;
    return kPayloadSizes[opcode];
}

// Describes the state OpenGL is in right after ResetGLState, apart from the camera and the texture
// environment, whose values stand for "nothing recorded yet".
void RenderCommandList::ResetShadow() {
    // SetCamera reads an all-zero rectangle as no camera, so the first camera of a list is
    // recorded.
    mShadowCameraRect = RectF(0.0f, 0.0f, 0.0f, 0.0f);
    mShadowCameraAngle = 0.0f;
    mShadowBlendSource = GL_ONE_MINUS_SRC_ALPHA;
    mShadowBlendDestination = GL_SRC_ALPHA;
    // Equals neither GL_MODULATE nor GL_ADD, so the first material records its texture environment
    // whichever it uses.
    mShadowTexEnv = 1;
    mShadowFogColor = ColorRGBA(0, 0, 0, 0);
    mShadowLighting = 0;
}

// The shadow is not touched. Recording straight after this without Begin would skip commands that
// match the end of the previous list.
void RenderCommandList::Clear() {
    mBuffer.Empty();
    mCommandCount = 0;
}

// Resets the shadow and records the matching OpenGL reset together, so both start from the same
// point. It appends to the buffer and does not empty it.
void RenderCommandList::Begin() {
    ResetShadow();
    Append(kCmdResetState, 0);
}

// Returns where the payload goes, or null with nothing recorded. The caller must fill all
// payloadSize bytes, and must do so before the next Append, which may move the buffer.
uint8_t* RenderCommandList::Append(uint8_t opcode, int32_t payloadSize) {
    if (payloadSize < 0) return nullptr;
    // Summed in 64 bits so that a huge payload cannot wrap round. With 40 bytes in use and a
    // payload of 4 this gives 45: the opcode goes to byte 40 and the payload to bytes 41 to 44.
    const int64_t needed = static_cast<int64_t>(mBuffer.mCount) + 1 + payloadSize;
    if (needed > INT32_MAX) return nullptr;
    const int32_t at = mBuffer.mCount;
    if (needed > mBuffer.mCapacity) {
        // Grown to exactly the size needed; Clear keeps the memory, so after the
        // first frames the list no longer allocates.
        if (!mBuffer.Resize(static_cast<int32_t>(needed), static_cast<int32_t>(needed))) return nullptr;
    } else {
        mBuffer.mCount = static_cast<int32_t>(needed);
    }
    mBuffer[at] = opcode;
    // Execute runs this many commands, so the count must rise exactly once for each opcode
    // written.
    ++mCommandCount;
    return mBuffer.mItems + at + 1;
}

// A camera equal to the last recorded one is skipped. The shadow is updated only after a
// successful append, so a failed camera is tried again on the next call.
void RenderCommandList::SetCamera(const RectF& rect, float angle) {
    const RectF& s = mShadowCameraRect;
    const bool shadowSet = s.mP1.mX != 0.0f || s.mP1.mY != 0.0f || s.mP2.mX != 0.0f || s.mP2.mY != 0.0f;
    if (shadowSet && s.mP1 == rect.mP1 && s.mP2 == rect.mP2 && mShadowCameraAngle == angle) return;
    uint8_t* at = Append(kCmdSetCamera, 20);
    if (!at) return;
    at = PutFloat(at, rect.mP1.mX);
    at = PutFloat(at, rect.mP1.mY);
    at = PutFloat(at, rect.mP2.mX);
    at = PutFloat(at, rect.mP2.mY);
    PutFloat(at, angle);
    mShadowCameraRect = rect;
    mShadowCameraAngle = angle;
}

// Has no shadow, so each call records a command.
void RenderCommandList::AlphaTest(int32_t reference) {
    if (uint8_t* at = Append(kCmdAlphaTest, 4)) PutInt32(at, reference);
}

// Takes OpenGL factor values, not an index into the blend table.
void RenderCommandList::BlendFunc(int32_t source, int32_t destination) {
    if (source == mShadowBlendSource && destination == mShadowBlendDestination) return;
    if (uint8_t* at = Append(kCmdBlendFunc, 8)) {
        at = PutInt32(at, source);
        PutInt32(at, destination);
        mShadowBlendSource = source;
        mShadowBlendDestination = destination;
    }
}

// Fixes the texture name at recording time, whereas kCmdBindTexture looks it up in its binding
// during replay and so follows a texture that was recreated. The cast keeps all 32 bits, and
// Execute casts back.
void RenderCommandList::BindTextureName(uint32_t name) {
    if (uint8_t* at = Append(kCmdBindTextureName, 4)) PutInt32(at, static_cast<int32_t>(name));
}

// On replay this also switches the colour array off, so it overrides vertex colours until the next
// SetArrays.
void RenderCommandList::SetColor(const ColorRGBA& color) {
    if (uint8_t* at = Append(kCmdSetColor, 4)) PutColor(at, color);
}

// Four zeros turn the scissor test off. Any other values turn it on, so (10, 0, 0, 0) clips
// everything away. OpenGL counts x and y from the lower left corner of the window.
void RenderCommandList::Scissor(int32_t x, int32_t y, int32_t w, int32_t h) {
    uint8_t* at = Append(kCmdScissor, 16);
    if (!at) return;
    at = PutInt32(at, x);
    at = PutInt32(at, y);
    at = PutInt32(at, w);
    PutInt32(at, h);
}

// The states are copied into the stream now, so later changes to the material do not affect them.
// mColor is the exception: it is not recorded here, and SetClientArrays reads it from the record
// at replay.
void RenderCommandList::ApplyMaterial(const Material& material) {
    int32_t blend = material.mBlendIndex;
    if (blend < 0 || blend >= kBlendModeCount) blend = 0;
    BlendFunc(mBlendTable[blend][0], mBlendTable[blend][1]);

    AlphaTest(material.mAlphaReference);

    // Two colours with alpha 0 both mean no tint, so a change between them is not recorded. The
    // default (255, 255, 255, 0) differs from the reset shadow (0, 0, 0, 0) but adds no command.
    if ((mShadowFogColor.mAlpha != 0 || material.mFogColor.mAlpha != 0) &&
        !SameColor(mShadowFogColor, material.mFogColor)) {
        if (uint8_t* at = Append(kCmdFog, 4)) {
            PutColor(at, material.mFogColor);
            mShadowFogColor = material.mFogColor;
        }
    }

    int32_t texEnvIndex = material.mTexEnvIndex;
    if (texEnvIndex < 0 || texEnvIndex >= kTexEnvModeCount) texEnvIndex = 0;
    const int32_t texEnv = mTexEnvTable[texEnvIndex];
    if (texEnv != mShadowTexEnv) {
        if (uint8_t* at = Append(kCmdTexEnv, 4)) {
            PutInt32(at, texEnv);
            mShadowTexEnv = texEnv;
        }
    }

    if (material.mLighting != mShadowLighting) {
        if (uint8_t* at = Append(kCmdLighting, 1)) {
            PutByte(at, material.mLighting);
            mShadowLighting = material.mLighting;
        }
    }
}

// The slot is stored unchecked; the replay ignores any outside 0 to 7.
void RenderCommandList::LightEnable(int32_t slot, bool on) {
    uint8_t* at = Append(kCmdLightEnable, 5);
    if (!at) return;
    at = PutInt32(at, slot);
    PutByte(at, on ? 1 : 0);
}

// OpenGL transforms a light's position by the modelview matrix current at the call, so this
// belongs after the camera the light is meant for. The colour's alpha is replaced by 1 on replay.
void RenderCommandList::LightParams(int32_t slot, const float position[4], const float color[4]) {
    uint8_t* at = Append(kCmdLightParams, 36);
    if (!at) return;
    at = PutInt32(at, slot);
    for (int i = 0; i < 4; ++i) at = PutFloat(at, position[i]);
    for (int i = 0; i < 4; ++i) at = PutFloat(at, color[i]);
}

// firstIndex counts single indices, not triangles: to start at the third triangle it must be 6.
// The record must be the one given to the latest SetArrays, or the replay skips the draw.
void RenderCommandList::DrawElements(int32_t kind, int32_t firstIndex, int32_t triangleCount, bool wireframe,
                                     const VertexArrayRecord* record) {
    uint8_t* at = Append(kCmdDrawElements, 13 + kPointerBytes);
    if (!at) return;
    at = PutInt32(at, kind);
    at = PutInt32(at, firstIndex);
    at = PutInt32(at, 3 * triangleCount);
    at = PutByte(at, wireframe ? 1 : 0);
    PutPointer(at, record);
}

// A null record is ignored, leaving the previous arrays and material in force.
void RenderCommandList::SetArrays(const VertexArrayRecord* record) {
    if (!record) return;
    uint8_t* at = Append(kCmdSetArrays, kPointerBytes);
    if (!at) return;
    PutPointer(at, record);
    ApplyMaterial(record->mMaterial);
}

// Replays the list without emptying it, so it can run again. False means the stream is damaged;
// the commands before the bad one have already taken effect.
bool RenderCommandList::Execute() {
    // Forgets the record of an earlier replay, which may no longer exist. Draws that come before
    // the first SetArrays are therefore skipped.
    mExecArrays = nullptr;
    const uint8_t* buffer = mBuffer.mItems;
    const int32_t size = mBuffer.mCount;
    int32_t position = 0;
    for (int32_t i = 0; i < mCommandCount; ++i) {
        if (position >= size) return false;
        const uint8_t opcode = buffer[position++];
        const int32_t payload = GetPayloadSize(opcode);
        // Compares with the bytes left instead of adding to the position, so the check cannot
        // overflow.
        if (payload < 0 || payload > size - position) return false;
        PayloadReader in(buffer + position);
        // Moves past the payload before the switch, so a case may leave early or read only part of
        // its fields without losing the next command. Cases that need the raw bytes step back by
        // the payload size.
        position += payload;

        switch (opcode) {
        case kCmdResetState:
            ResetGLState();
            break;
        case kCmdSetCamera: {
            // Declarators in one declaration are evaluated left to right, so the fields are read
            // in stored order. As arguments of a single call their order would not be guaranteed.
            float x0 = in.Float(), y0 = in.Float(), x1 = in.Float(), y1 = in.Float(), angle = in.Float();
            // Kept for later transform and fog commands. A rectangle from (0, 0) to (800, 600)
            // gives centre (400, 300) and half height 300.
            mViewCentreX = (x0 + x1) / 2.0f;
            mViewCentreY = (y0 + y1) / 2.0f;
            mViewHalfHeight = (y1 - y0) / 2.0f;
            LoadViewMatrix(mViewCentreX, mViewCentreY, mViewHalfHeight, angle);
            const float height = y1 - y0;
            const float aspect = height != 0.0f ? (x1 - x0) / height : 0.0f;
            // A rectangle without height or width would lead to a division by zero, so the
            // previous projection stays.
            if (height != 0.0f && aspect != 0.0f) {
                float p[16] = {0.0f};
                // Also stored by columns: clip x is xe / aspect and clip w is ze + 1. A point at z
                // 0 has ze equal to the half height, so a taller view divides by more and shows
                // more. For 800 x 600, p[0] is 0.75.
                p[0] = 1.0f / aspect;
                p[5] = 1.0f;
                p[10] = 1.0f;
                p[11] = 1.0f;
                p[14] = -1.0f;
                p[15] = 1.0f;
                ZRK_GL(glMatrixMode(GL_PROJECTION));
                ZRK_GL(glLoadMatrixf(p));
                ZRK_GL(glMatrixMode(GL_MODELVIEW));
            }
            break;
        }
        // Views the scene from the camera centre moved by the offset and turned about the pivot.
        // The angle replaces the camera's, it is not added. With angle 0 and no offset the result
        // is the camera centre again: (400, 300) - (100, 0) + (100, 0).
        case kCmdSetTransform: {
            float px = in.Float(), py = in.Float(), angle = in.Float(), ox = in.Float(), oy = in.Float();
            const VectorF pivot(px, py);
            const VectorF offset(ox, oy);
            const VectorF centre(mViewCentreX, mViewCentreY);
            VectorF t = offset + centre - pivot;
            t.Rotate(angle);
            t = t + pivot;
            // A pivot of exactly (0, 0) selects the plain camera centre and drops the offset; the
            // angle still applies.
            if (pivot.mX == 0.0f && pivot.mY == 0.0f) t = centre;
            LoadViewMatrix(t.mX, t.mY, mViewHalfHeight, angle);
            break;
        }
        case kCmdBindTextureName:
            ZRK_GL(glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(in.Int32())));
            break;
        case kCmdBindTexture:
            if (const TextureBinding* binding = in.Pointer<TextureBinding>())
                ZRK_GL(glBindTexture(GL_TEXTURE_2D, binding->mGLName));
            break;
        case kCmdAlphaTest:
            // Only the sign of the reference counts: 0 and 200 both reject just the pixels with
            // alpha 0.
            if (in.Int32() < 0) {
                ZRK_GL(glDisable(GL_ALPHA_TEST));
            } else {
                ZRK_GL(glEnable(GL_ALPHA_TEST));
                ZRK_GL(glAlphaFunc(GL_GREATER, 0.0f));
            }
            break;
        case kCmdSetColorPlain:
        case kCmdSetColor:
            SetCurrentColor(buffer + position - payload);
            break;
        case kCmdFog: {
            const uint8_t* rgba = buffer + position - payload;
            if (rgba[0] == 0 && rgba[1] == 0 && rgba[2] == 0 && rgba[3] == 0) {
                ZRK_GL(glDisable(GL_FOG));
            } else {
                float color[4] = {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
                // Places the linear fog so that a point at z 0, whose depth is the half height, is
                // tinted by alpha / 255. With half height 300 and alpha 51 the fog runs from 249
                // to 504, leaving (504 - 300) / 255 = 0.8 of the picture's colour. Alpha 0 thus
                // leaves such a point unchanged even with fog enabled.
                float start = mViewHalfHeight - static_cast<float>(rgba[3]);
                ZRK_GL(glEnable(GL_FOG));
                ZRK_GL(glFogi(GL_FOG_MODE, GL_LINEAR));
                ZRK_GL(glFogfv(GL_FOG_COLOR, color));
                ZRK_GL(glFogf(GL_FOG_START, start));
                ZRK_GL(glFogf(GL_FOG_END, start + 255.0f));
            }
            break;
        }
        case kCmdBlendFunc: {
            GLenum source = static_cast<GLenum>(in.Int32());
            GLenum destination = static_cast<GLenum>(in.Int32());
            ZRK_GL(glBlendFunc(source, destination));
            break;
        }
        case kCmdScissor: {
            int32_t x = in.Int32(), y = in.Int32(), w = in.Int32(), h = in.Int32();
            if (x == 0 && y == 0 && w == 0 && h == 0) {
                ZRK_GL(glDisable(GL_SCISSOR_TEST));
            } else {
                ZRK_GL(glEnable(GL_SCISSOR_TEST));
                ZRK_GL(glScissor(x, y, w, h));
            }
            break;
        }
        case kCmdTexEnv:
            ZRK_GL(glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, in.Int32()));
            break;
        case kCmdLighting:
            if (in.Byte() != 0)
                ZRK_GL(glEnable(GL_LIGHTING));
            else
                ZRK_GL(glDisable(GL_LIGHTING));
            break;
        case kCmdLightEnable: {
            int32_t slot = in.Int32();
            uint8_t on = in.Byte();
            // OpenGL guarantees eight lights, and a slot beyond them could turn GL_LIGHT0 + slot
            // into some other constant.
            if (slot < 0 || slot >= 8) break;
            if (on)
                ZRK_GL(glEnable(GL_LIGHT0 + slot));
            else
                ZRK_GL(glDisable(GL_LIGHT0 + slot));
            break;
        }
        case kCmdLightParams: {
            int32_t slot = in.Int32();
            float position4[4], color[4];
            for (float& v : position4) v = in.Float();
            for (float& v : color) v = in.Float();
            if (slot < 0 || slot >= 8) break;
            const GLenum light = GL_LIGHT0 + slot;
            color[3] = 1.0f;
            const float direction[4] = {0.0f, 0.0f, 1.0f, 0.0f};
            ZRK_GL(glLightfv(light, GL_POSITION, position4));
            ZRK_GL(glLightfv(light, GL_DIFFUSE, color));
            // The direction also goes through the modelview matrix. The spot points along world
            // +z, so a positional light reaches the z 0 plane only from a negative z. OpenGL reads
            // three of the four values.
            ZRK_GL(glLightfv(light, GL_SPOT_DIRECTION, direction));
            ZRK_GL(glLightf(light, GL_SPOT_CUTOFF, 20.0f));
            ZRK_GL(glLightf(light, GL_SPOT_EXPONENT, 120.0f));
            break;
        }
        case kCmdUploadTexture:
            UploadBinding(in.Pointer<TextureBinding>());
            break;
        case kCmdSetArrays:
            if (const VertexArrayRecord* record = in.Pointer<const VertexArrayRecord>()) {
                SetClientArrays(record);
                // Remembered so that the draw cases can check their ranges against the arrays
                // OpenGL now points at.
                mExecArrays = record;
            }
            break;
        case kCmdDrawElements: {
            int32_t kind = in.Int32(), first = in.Int32(), count = in.Int32();
            bool wireframe = in.Byte() != 0;
            const VertexArrayRecord* record = in.Pointer<const VertexArrayRecord>();
            // Only the indices of the record whose arrays are set, and only those it has.
            if (!record || record != mExecArrays || kind < 0 || kind >= kPrimitiveKindCount) break;
            // Each item of mIndices holds three indices. With 10 items there are 30, so first 24
            // with count 6 is drawn and with count 9 is skipped.
            if (first < 0 || count <= 0 ||
                static_cast<int64_t>(first) + count > static_cast<int64_t>(record->mIndices.mCount) * 3)
                break;
            if (wireframe) BeginWireframe();
            // The cast comes before the addition, so first advances by single 16-bit indices and
            // not by whole triangles.
            const uint16_t* indices = reinterpret_cast<const uint16_t*>(record->mIndices.mItems) + first;
            ZRK_GL(glDrawElements(mPrimitiveTable[kind], count, GL_UNSIGNED_SHORT, indices));
            if (wireframe) EndWireframe();
            break;
        }
        case kCmdDrawArrays:
        case kCmdDrawArraysWire: {
            int32_t kind = in.Int32(), first = in.Int32(), count = in.Int32();
            // Here first and count are in vertices. The command names no record and draws from
            // whichever arrays were set last.
            if (!mExecArrays || kind < 0 || kind >= kPrimitiveKindCount || first < 0 || count <= 0 ||
                static_cast<int64_t>(first) + count > mExecArrays->mPositions.mCount)
                break;
            const bool wireframe = opcode == kCmdDrawArraysWire;
            if (wireframe) BeginWireframe();
            ZRK_GL(glDrawArrays(mPrimitiveTable[kind], first, count));
            if (wireframe) EndWireframe();
            break;
        }
        default:
            // Reached by an opcode that has a payload size but no case, so a new command needs
            // both.
            return false;
        }
    }
    return true;
}

}  // namespace ZRK
