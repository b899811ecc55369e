/*
 * Culls draw batches against the current camera and records them as commands, then replays the
 * recorded list on OpenGL and shows or saves the frame. A frame starts with BeginCommands, takes a
 * camera and batches, and ends in PresentFrame. Culling and light assignment happen while
 * recording, against mVisibleRect and mLightSlots, so the order of calls decides what each draw
 * sees. Recorded commands hold pointers to pooled records and texture bindings, which must
 * therefore outlive the execution. Texture pixels are gathered while recording, but their upload
 * is itself a command.
 */
#include "render/renderer.h"

#include <GL/gl.h>

#include <cmath>

#include "foundation/profiler.h"
#include "render/draw_batch.h"
#include "render/gl_context.h"
#include "render/image.h"
#include "render/texture.h"
#include "render/texture_binding.h"
#include "render/vertex_array_record.h"
#include "scene/light.h"

namespace ZRK {

// Points to the renderer constructed last, and becomes null when that one is destroyed.
Renderer* gRenderer = nullptr;

namespace {

// Sets the binding's flags from the pixels it holds: every alpha 255, and
// every pixel opaque white.
void ClassifyPixels(TextureBinding& binding) {
    // Both flags start clear, so pixels that cannot be judged (another channel count, no size, or
    // a buffer shorter than the size claims) count as not opaque, and SubmitBatch keeps blending
    // for them.
    binding.mOpaque = 0;
    binding.mOpaqueWhite = 0;
    const int32_t channels = binding.mPendingChannels;
    const int64_t bytes = static_cast<int64_t>(binding.mPendingWidth) * binding.mPendingHeight * channels;
    if ((channels != 3 && channels != 4) || bytes <= 0 || bytes > binding.mPixels.mCount) return;
    const uint8_t* pixels = binding.mPixels.mItems;
    bool opaque = true;
    bool white = true;
    // The scan ends early once both properties are disproved. With three channels there is no
    // alpha to test, so an RGB picture always counts as opaque.
    for (int64_t i = 0; i < bytes && (opaque || white); i += channels) {
        if (channels == 4 && pixels[i + 3] != 255) opaque = false;
        if (pixels[i] != 255 || pixels[i + 1] != 255 || pixels[i + 2] != 255) white = false;
    }
    binding.mOpaque = opaque ? 1 : 0;
    // White alone is not enough: a pixel of 255, 255, 255, 128 leaves white true but clears
    // opaque, and so clears this flag too.
    binding.mOpaqueWhite = opaque && white ? 1 : 0;
}

// Whether every fragment of the record drawn with the binding's texture has
// alpha 1, so that its blend (source alpha, one minus source alpha) and the
// alpha test (greater than 0) give exactly what drawing without them gives:
// the texture is opaque, and so is the colour it is multiplied with (or added
// to: the alpha is a product in both texture modes), also where it is lit.
bool DrawsOpaque(const TextureBinding& binding, const VertexArrayRecord& record) {
    return binding.mOpaque && record.mMaterial.mBlendIndex == 0 && record.mOpaqueColors;
}

}  // namespace


Renderer::Renderer()
    : mGLReady(0),
      mWindowWidth(0),
      mWindowHeight(0),
      mWindowWidthF(0.0f),
      mWindowHeightF(0.0f),
      mRecordPool(32),
      mBindingPool(32),
      mVisibleRect(0.0f, 0.0f, 0.0f, 0.0f),
      mVisibleAngle(0.0f),
      mCaptureImage(nullptr),
      mContextCreated(0),
      mMaxTextureSize(0) {
    gRenderer = this;
    for (RendererLightSlot& slot : mLightSlots) slot = {0, 0};
}

Renderer::~Renderer() {
    if (mCaptureImage) Image::Delete(mCaptureImage);
    // A renderer constructed later may have taken over the global, which must then stay as it is.
    if (gRenderer == this) gRenderer = nullptr;
}

// The size is stored before CreateContext runs because the viewport is set from it.
bool Renderer::Init(int width, int height) {
    mWindowWidth = width;
    mWindowHeight = height;
    mWindowWidthF = static_cast<float>(width);
    mWindowHeightF = static_cast<float>(height);
    const bool created = CreateContext();
    mGLReady = created ? 1 : 0;
    mContextCreated = created ? 1 : 0;
    return created;
}

// Sets neither mGLReady nor mContextCreated; Init derives both from the result, and any other
// caller has to do the same. A failure leaves the sync flag and the texture limit as they were.
bool Renderer::CreateContext() {
    RequestGLPixelFormat();
    if (!AcquireGLContext()) return false;
    mVerticalSync = HasVerticalSync() ? 1 : 0;
    glViewport(0, 0, mWindowWidth, mWindowHeight);
    (void)glGetError();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    (void)glGetError();
    // Zero stands for an unknown limit and switches off the size check in PrepareTextureUpload.
    mMaxTextureSize = maxSize > 0 ? maxSize : 0;
    return true;
}

void Renderer::ReleaseContext() {
    ReleaseGLContext();
    mGLReady = 0;
    ReleaseTextureBindings();
    mContextCreated = 0;
}

// A command list recorded earlier may still hold pointers to these bindings, so it must not be
// executed after this call.
void Renderer::ReleaseTextureBindings() { mBindingPool.Clear(); }

TextureBinding* Renderer::AddTextureBinding() { return mBindingPool.AddNew(); }

// The result speaks only for the picture: a command list that stopped early is not reported here,
// and showing a frame without a file yields true.
bool Renderer::PresentFrame(const std::string& imageFile) {
    ExecuteCommands();

    BeginProfilerTime(kProfilerRenderFlipBuffer);
    bool saved = true;
    if (imageFile.empty()) {
        if (mGLReady) SwapGLBuffers();
    } else {
        // The frame is read before the swap, so the saved picture is the one then shown.
        saved = SaveReadBack(imageFile, false, true, 0, 0);
    }
    EndProfilerTime(kProfilerRenderFlipBuffer);
    return saved;
}

bool Renderer::SaveReadBack(const std::string& fileName, bool withAlpha, bool swap, int32_t outWidth,
                            int32_t outHeight) {
    if (mWindowWidth <= 0 || mWindowHeight <= 0) return false;
    // Computed in 64 bits because the product can exceed the int32 count an Array takes.
    const int64_t bytes = static_cast<int64_t>(mWindowWidth) * mWindowHeight * 4;
    if (bytes > INT32_MAX) return false;
    const int32_t size = static_cast<int32_t>(bytes);
    // Four bytes a pixel are reserved even for RGB, so ReadPixels finds enough room either way:
    // 800 x 600 reserves 1,920,000 bytes, of which an RGB read fills 1,440,000.
    if (mReadBackBuffer.mCount != size) {
        if (!mReadBackBuffer.Resize(size, size)) return false;
        // Without a context nothing is read: the picture is then black, never stale memory.
        mReadBackBuffer.Fill(0);
    }
    if (!mCaptureImage) mCaptureImage = new Image();
    ReadPixels(mReadBackBuffer, mWindowWidth, mWindowHeight, withAlpha, swap);
    return mCaptureImage->SaveScaled(fileName, mWindowWidth, mWindowHeight, withAlpha, outWidth, outHeight,
                                     mReadBackBuffer.mItems);
}

bool Renderer::ExecuteCommands() {
    BeginProfilerTime(kProfilerRenderStart);
    if (mGLReady) ClearScreen();
    EndProfilerTime(kProfilerRenderStart);

    BeginProfilerTime(kProfilerRenderProcessCommands);
    const bool executed = mCommandList.Execute();
    EndProfilerTime(kProfilerRenderProcessCommands);

    BeginProfilerTime(kProfilerRenderEndRender);
    // Blocks until OpenGL has completed the frame's work, so that time is counted under this
    // profiler section and not under the buffer flip.
    if (mGLReady) glFinish();
    EndProfilerTime(kProfilerRenderEndRender);
    return executed;
}

// The slots are cleared together with the list, so the first lit run of the new list appends its
// LightEnable commands again instead of relying on the previous frame's.
void Renderer::BeginCommands() {
    for (RendererLightSlot& slot : mLightSlots) slot = {0, 0};
    mCommandList.Begin();
}

// The visible rectangle changes at once, while the command takes effect only on execution. It must
// therefore be called before the batches it is meant to cull, and it is updated even when the list
// drops a repeated camera.
bool Renderer::SetCamera(const RectF& rect, float angle) {
    mVisibleRect = rect;
    mVisibleAngle = angle;
    mCommandList.SetCamera(rect, angle);
    return true;
}

void Renderer::ClearScreen() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    (void)glGetError();
    glClear(GL_COLOR_BUFFER_BIT);
    (void)glGetError();
}

bool Renderer::ReadPixels(Array<uint8_t>& buffer, int32_t width, int32_t height, bool withAlpha, bool swap) {
    if (!mGLReady || width <= 0 || height <= 0) return false;
    const int64_t bytes = static_cast<int64_t>(width) * height * (withAlpha ? 4 : 3);
    if (bytes > INT32_MAX) return false;
    // The buffer only grows; a larger one keeps its size, and the bytes past the picture are left
    // untouched.
    if (buffer.mCount < bytes && !buffer.Resize(static_cast<int32_t>(bytes), static_cast<int32_t>(bytes)))
        return false;
    // Rows must be packed without padding to match the size computed above. With OpenGL's default
    // alignment of 4, an RGB row 5 pixels wide would take 16 bytes instead of 15 and overrun the
    // buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    (void)glGetError();
    glReadPixels(0, 0, width, height, withAlpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, buffer.mItems);
    (void)glGetError();
    // Swapping comes last because the back buffer's contents are undefined after a swap.
    if (swap) SwapGLBuffers();
    return true;
}

// Expects mP1 to hold the smaller coordinates and mP2 the larger ones. With a view from x = 0 to
// 100, a rect ending at x = 0 passes and one ending at -0.5 is culled. The angle takes no part.
bool Renderer::IsVisible(const RectF& rect) const {
    const RectF& v = mVisibleRect;
    if (rect.mP2.mX < v.mP1.mX || rect.mP1.mX > v.mP2.mX) return false;
    if (rect.mP2.mY < v.mP1.mY || rect.mP1.mY > v.mP2.mY) return false;
    return true;
}

// Serves every kind of batch. The pool owns the record and the batch keeps the pointer, so later
// submissions refill the same record instead of adding one.
VertexArrayRecord* Renderer::GetParticleRecord(DrawBatch& batch) {
    if (!batch.mRecord) batch.mRecord = mRecordPool.AddNew();
    return batch.mRecord;
}

TextureBinding* Renderer::GetTextureBinding(const Texture* texture) { return texture ? texture->mBinding : nullptr; }

// The binding is attached before the pixels are fetched and stays attached when that fails, with
// mNeedsUpload clear.
bool Renderer::PrepareTextureUpload(Texture* texture) {
    if (!texture) return false;
    if (!texture->mBinding) texture->mBinding = AddTextureBinding();
    TextureBinding* binding = texture->mBinding;
    if (!binding) return false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
    bool ready = texture->GetPixels(binding->mPixels, width, height, channels);
    if (ready && mMaxTextureSize > 0 && (width > mMaxTextureSize || height > mMaxTextureSize)) {
        // OpenGL would refuse it: the binding stays without an OpenGL texture.
        binding->mPixels.Free();
        ready = false;
    }
    if (ready) {
        // The pending size has to be set before ClassifyPixels, which reads it to walk the pixels.
        binding->mPendingWidth = width;
        binding->mPendingHeight = height;
        binding->mPendingChannels = channels;
        // A dynamic texture's pixels change: its flags stay clear.
        if (!texture->mDynamic)
            ClassifyPixels(*binding);
        else
            binding->mOpaque = binding->mOpaqueWhite = 0;
    }
    binding->mNeedsUpload = ready ? 1 : 0;
    return ready;
}

bool Renderer::EnsureTexture(Texture* texture) {
    if (!texture) return false;
    // A binding marks a static texture as already handled, which is why a texture must drop its
    // binding to be uploaded again. Dynamic textures pass on to ask for their pixels on every
    // call.
    if (!texture->mDynamic && texture->mBinding) return true;
    if (!PrepareTextureUpload(texture)) return false;
    // Commands run in order, so this must be recorded before the draws that bind the texture.
    UploadTexture(texture->mBinding);
    return true;
}

// Merges neighbouring visible cells with the same lights into runs and draws each run with one
// command. The record is filled only when the first non-empty run is drawn, so a batch whose cells
// are all culled copies nothing and still returns true. Textures are not prepared here:
// EnsureTexture has to have given the texture its binding beforehand.
bool Renderer::SubmitBatch(DrawBatch& batch, bool wireframe, int32_t alpha) {
    if (!IsVisible(batch.mBounds)) return false;

    VertexArrayRecord* record = nullptr;
    const TextureBinding* binding = nullptr;
    bool opaque = false;
    bool plain = false;
    bool runOpen = false;
    int32_t runCell = 0;
    int32_t runFirst = 0;
    int32_t runCount = 0;

    // Draws the open run; false when the batch's record cannot be made or filled.
    auto drawRun = [&]() -> bool {
        runOpen = false;
        if (runCount < 1) return true;
        // Arrays, texture, colour and blending are set once and hold for all later runs of this
        // batch; only the lights can change between runs.
        if (!record) {
            record = GetParticleRecord(batch);
            if (!record || !record->CopyFromBatch(batch)) return false;
            mCommandList.SetArrays(record);
            if (!wireframe && batch.mTexture) {
                binding = GetTextureBinding(batch.mTexture);
                if (binding) BindTexture(binding);
            }
            if (alpha != 255) {
                // Clamped before narrowing to a byte, so that -5 becomes 0 and 300 becomes 255
                // instead of wrapping.
                const uint8_t a = static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
                mCommandList.SetColor(ColorRGBA(255, 255, 255, a));
            }
            // An opaque batch (the sky, a plain panel) is drawn without blending
            // and alpha test, and one of plain white picture, modulated by its
            // colours, without the picture: the same pixels for less work.
            opaque = !wireframe && alpha == 255 && binding && DrawsOpaque(*binding, *record);
            plain = opaque && binding->mOpaqueWhite && record->mMaterial.mTexEnvIndex == 0;
            if (opaque) {
                mCommandList.BlendFunc(GL_ONE, GL_ZERO);
                mCommandList.AlphaTest(-1);
            }
            if (plain) mCommandList.BindTextureName(0);
        }
        // All cells of a run share their lights, so those of its first cell stand for the whole
        // run.
        if (record->mMaterial.mLighting) {
            const TriangleGridCell& first = batch.mCells[runCell];
            AssignLights(first.mLights, first.mLightCount);
        }
        // Converts triangles to indices: a run starting at triangle 4 with 6 triangles starts at
        // index 12 and covers 18 indices, 12 to 29.
        mCommandList.DrawElements(record->mKind, 3 * runFirst, runCount, wireframe, record);
        return true;
    };

    bool drawn = true;
    for (int32_t i = 0; i < batch.mCells.mCount && drawn; ++i) {
        const TriangleGridCell& cell = batch.mCells[i];
        if (!IsVisible(cell.mBounds)) {
            // A hidden cell ends the run, because a run is one unbroken range of triangles. The
            // next visible cell opens a new one even if its lights are the same.
            if (runOpen) drawn = drawRun();
            continue;
        }
        // With cells of 4, 6 and 5 triangles, where only the second shares its predecessor's
        // lights, the first run draws 10 triangles and the second 5. An open run without triangles
        // is not extended, since its first triangle and lights come from an empty cell.
        if (runOpen && runCount > 0 && cell.mSameLightsAsPrevious) {
            runCount += cell.mTriangleCount;
            continue;
        }
        if (runOpen) drawn = drawRun();
        runOpen = true;
        runCell = i;
        runFirst = cell.mFirstTriangle;
        runCount = cell.mTriangleCount;
    }
    // The last run has no following cell to close it, so it is drawn here.
    if (drawn && runOpen) drawn = drawRun();
    // What the batch's material sets, as the next batches expect it.
    if (opaque) mCommandList.ApplyMaterial(record->mMaterial);
    if (plain) BindTexture(binding);
    return drawn;
}

bool Renderer::SubmitDebugBatch(DrawBatch& batch) {
    if (!IsVisible(batch.mBounds) || batch.mVertices.mCount <= 0) return false;
    VertexArrayRecord* record = GetParticleRecord(batch);
    if (!record) return false;
    record->CopyPointsFromBatch(batch);
    mCommandList.SetArrays(record);
    DrawArraysWire(record->mKind, 0, record->mPositions.mCount);
    return true;
}

// Lights fill the slots from 0 upwards, skipping null entries and dropping those beyond the
// eighth. Enabling is recorded only on a change: going from three lights to one switches off slots
// 1 and 2 and leaves slot 0 on. Parameters are sent every time, since a slot may now stand for
// another light.
void Renderer::AssignLights(Light* const* lights, int32_t count) {
    if (count <= 0 || !lights) {
        for (int32_t slot = 0; slot < kRendererLightSlots; ++slot) {
            if (!mLightSlots[slot].mEnabled) continue;
            mCommandList.LightEnable(slot, false);
            mLightSlots[slot].mEnabled = 0;
        }
        return;
    }
    for (RendererLightSlot& slot : mLightSlots) slot.mInUse = 0;
    int32_t nextFree = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Light* light = lights[i];
        if (!light) continue;
        if (nextFree >= kRendererLightSlots) break;
        const int32_t slot = nextFree++;
        mLightSlots[slot].mInUse = 1;
        if (!mLightSlots[slot].mEnabled) {
            mCommandList.LightEnable(slot, true);
            mLightSlots[slot].mEnabled = 1;
        }
        // The light is placed off the drawing plane in proportion to its radius: a radius of 10 or
        // -10 gives z = -44. The final 1 makes it a positional light in OpenGL, not a directional
        // one.
        const float position[4] = {light->mPosition.mX, light->mPosition.mY, -4.4f * std::fabs(light->mRadius),
                                   1.0f};
        const float color[4] = {light->mColor.mRed, light->mColor.mGreen, light->mColor.mBlue,
                                light->mColor.mAlpha};
        mCommandList.LightParams(slot, position, color);
    }
    for (int32_t slot = 0; slot < kRendererLightSlots; ++slot) {
        if (mLightSlots[slot].mEnabled && !mLightSlots[slot].mInUse) {
            mCommandList.LightEnable(slot, false);
            mLightSlots[slot].mEnabled = 0;
        }
    }
}

void Renderer::SetTransform(const VectorF& pivot, float angle, const VectorF& offset) {
    // Five floats of 4 bytes, written in the order the opcode's payload defines. The size passed
    // to Append must match what is written, because the next command starts right behind it.
    uint8_t* at = mCommandList.Append(kCmdSetTransform, 20);
    if (!at) return;
    at = PutFloat(at, pivot.mX);
    at = PutFloat(at, pivot.mY);
    at = PutFloat(at, angle);
    at = PutFloat(at, offset.mX);
    PutFloat(at, offset.mY);
}

void Renderer::BindTexture(const TextureBinding* binding) {
    // Only the pointer is recorded, so the binding must stay alive until the list has run.
    if (uint8_t* at = mCommandList.Append(kCmdBindTexture, kPointerBytes)) PutPointer(at, binding);
}

void Renderer::UploadTexture(TextureBinding* binding) {
    if (uint8_t* at = mCommandList.Append(kCmdUploadTexture, kPointerBytes)) PutPointer(at, binding);
}

void Renderer::DrawArraysWire(int32_t kind, int32_t first, int32_t count) {
    uint8_t* at = mCommandList.Append(kCmdDrawArraysWire, 12);
    if (!at) return;
    at = PutInt32(at, kind);
    at = PutInt32(at, first);
    PutInt32(at, count);
}

}  // namespace ZRK
