// The editor windows on screen: their pages copied into their textures, then
// every window in the manager's drawing order, opening and closing with their
// animations.
#include "editor/edit_window_manager.h"
#include "foundation/text.h"
#include "render/renderer.h"

namespace ZRK {

namespace {

// The rectangle scaled by factor about the point.
RectF ScaledAbout(const RectF& rect, const VectorF& centre, float factor) {
    return RectF(centre.mX + (rect.mP1.mX - centre.mX) * factor, centre.mY + (rect.mP1.mY - centre.mY) * factor,
                 centre.mX + (rect.mP2.mX - centre.mX) * factor, centre.mY + (rect.mP2.mY - centre.mY) * factor);
}

}  // namespace

void Renderer::DrawEditWindows(EditWindowManager& manager, Scene& scene) {
    if (manager.mAllHidden) return;
    manager.RenderPagesToTextures();
    SetCamera(RectF(0.0f, 0.0f, mWindowWidthF, mWindowHeightF), 0.0f);
    Array<EditWindowDrawItem> items;
    manager.GetDrawOrder(items);
    for (const EditWindowDrawItem& item : items) DrawEditWindow(item.mWindow, scene, item.mAlpha);
}

void Renderer::DrawEditWindow(EditWindow* window, Scene& scene, int32_t alpha) {
    if (!window) return;
    const float show = window->GetShowProgress();
    const float hide = window->GetHideProgress();
    if (!window->mVisible && show >= 1.0f && hide >= 1.0f) return;
    const RectF remembered = GetCamera();
    const RectF rect = window->GetRectF();
    const VectorF centre((rect.mP1.mX + rect.mP2.mX) / 2.0f, (rect.mP1.mY + rect.mP2.mY) / 2.0f);
    bool scaled = false;
    // A window that was hidden while it opened closes from where it stands.
    if (window->mVisible && show < 1.0f) {
        alpha = RoundToInt(static_cast<float>(alpha) * show);
        SetCamera(ScaledAbout(remembered, centre, 1.1f - 0.1f * show), 0.0f);
        scaled = true;
    } else if (!window->mVisible && hide < 1.0f) {
        alpha = alpha - RoundToInt(static_cast<float>(alpha) * hide);
        SetCamera(ScaledAbout(remembered, centre, 1.0f + 0.1f * hide), 0.0f);
        scaled = true;
    }
    if (!window->mNative) {
        EnsureTexture(window->mPageTexture);
        SubmitBatch(window->mBatches[kEditBatchPage], false, alpha);
    } else if (window->mKind == kEditWindowRobotEditor) {
        // The contents set cameras of their own; the frame is drawn through
        // the window's camera again.
        const RectF windowCamera = GetCamera();
        DrawRobotEditorContents(window, scene, alpha);
        SetCamera(windowCamera, 0.0f);
    }
    DrawBatch& frame = window->mBatches[kEditBatchFrame];
    EnsureTexture(frame.mTexture);
    SubmitBatch(frame, false, alpha);
    DrawBatch& title = window->mBatches[kEditBatchTitle];
    EnsureTexture(title.mTexture);
    SubmitBatch(title, false, 255);
    if (scaled) SetCamera(remembered, 0.0f);
}

}  // namespace ZRK
