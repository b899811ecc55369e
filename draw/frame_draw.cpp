// A whole frame: the quit prompt, a blank frame or the scene with its HUD and
// editor windows, executed and shown or saved as a picture.
#include "foundation/profiler.h"
#include "render/draw_batch.h"
#include "render/renderer.h"
#include "scene/scene.h"

namespace ZRK {

namespace {

// The quit prompt: 19 glyphs of 8 units, centred on the window.
const char* const kQuitPromptText = "HOLD ESCAPE TO QUIT";
constexpr float kQuitPromptSize = 8.0f;
constexpr float kQuitPromptHalfWidth = 76.0f;

}  // namespace

bool Renderer::RenderFrame(Scene* scene, bool quitPrompt, bool blankFrame, const std::string& imageFile,
                           bool drawHud, EditWindowManager* windows) {
    BeginProfilerTime(kProfilerRenderTime);
    BeginProfilerTime(kProfilerRenderPrepare);

    mCommandList.Clear();
    BeginCommands();
    const RectF screen(0.0f, 0.0f, mWindowWidthF, mWindowHeightF);
    if (quitPrompt) {
        SetCamera(screen, 0.0f);
        if (scene) {
            // Filled before its texture is prepared, so that the first prompt
            // is drawn with the font already.
            DrawBatch& prompt = scene->mBatches[kSceneBatchHoldToQuit];
            if (prompt.BuildText(kQuitPromptText, kQuitPromptSize, ColorRGBA(255, 255, 255, 255),
                                 mWindowWidthF / 2.0f - kQuitPromptHalfWidth, mWindowHeightF / 2.0f)) {
                EnsureTexture(prompt.mTexture);
                SubmitBatch(prompt, false, 255);
            }
        }
    } else if (blankFrame) {
        SetCamera(screen, 0.0f);
    } else if (scene && scene->mDrawOptions.mDoRenderScene) {
        RenderScene(*scene, windows, drawHud);
    }
    EndProfilerTime(kProfilerRenderPrepare);

    const bool saved = PresentFrame(imageFile);
    EndProfilerTime(kProfilerRenderTime);
    return saved;
}

void Renderer::DrawHud(Scene& scene) {
    SetCamera(RectF(0.0f, 0.0f, mWindowWidthF, mWindowHeightF), 0.0f);
    for (int32_t which : {kSceneBatchHudText, kSceneBatchStatisticsOverlay, kSceneBatchSettingsPanel,
                          kSceneBatchLuaOutput}) {
        DrawBatch& batch = scene.mBatches[which];
        EnsureTexture(batch.mTexture);
        SubmitBatch(batch, false, 255);
    }
}

}  // namespace ZRK
