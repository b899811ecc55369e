// The robot editor window's own contents: a dark background, then, clipped
// to the window, the grid and the preview robot seen through the window's
// camera, the editor's captions, the three mode buttons and, in the poses
// mode, the pose timeline with its marks, play-head and pose names.
#include "editor/edit_window.h"
#include "editor/robot_editor_tools.h"
#include "render/renderer.h"
#include "render/texture_library.h"
#include "robots/robot_def.h"
#include "scene/scene.h"

namespace ZRK {

namespace {

const char* const kBackgroundTexture = "Editor\\white.png";
const ColorRGBA kWhite(255, 255, 255, 255);
const ColorRGBA kYellow(255, 255, 0, 255);
constexpr float kLabelSize = 8.0f;

// The rectangle moved so that a batch's origin lands on the point.
RectF MovedAgainst(const RectF& camera, const VectorF& origin) {
    return RectF(camera.mP1 - origin, camera.mP2 - origin);
}

// The number of poses of the definition's first joint; 0 without joints.
int32_t FirstJointPoseCount(const RobotDef& def) { return def.mJoints.mCount > 0 ? def.mJoints[0]->mPoses.mCount : 0; }

}  // namespace

void Renderer::DrawRobotEditorContents(EditWindow* window, Scene& scene, int32_t alpha) {
    if (!window) return;
    const VectorF size = window->GetSize();
    // An empty clip box would read as no clipping at all.
    if (!(size.mX >= 1.0f) || !(size.mY >= 1.0f)) return;
    const RobotDef& def = scene.mEditedRobotDef;
    const int32_t mode = scene.mRobotEditorEditingWhat;
    const RectI rect = window->GetRect();
    const RectF rectF = window->GetRectF();
    const VectorF screenSize(mWindowWidthF, mWindowHeightF);

    // 1, 2. The background, in screen pixels; the window's alpha travels in its colour.
    SetCamera(RectF(VectorF(0.0f, 0.0f), screenSize), 0.0f);
    DrawBatch& background = window->mBatches[kEditBatchRobotBackground];
    Texture* white = gTextureLibrary ? gTextureLibrary->GetLoadedTexture(kBackgroundTexture) : nullptr;
    if (white) {
        const uint8_t a = static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
        background.BuildTexturedQuad(white, ColorRGBA(50, 50, 50, a), 0.0f, kWhite, rectF.mP1.mX, rectF.mP1.mY,
                                     rectF.mP2.mX, rectF.mP2.mY);
    }
    EnsureTexture(background.mTexture);
    SubmitBatch(background, false, 255);

    // 3. Clipped to the window (OpenGL counts rows from the bottom).
    mCommandList.Scissor(rect.mP1.mX, mWindowHeight - rect.mP2.mY, rect.mP2.mX - rect.mP1.mX,
                         rect.mP2.mY - rect.mP1.mY);

    // 4. The window camera's view, stretched so that it fills exactly the window's rectangle.
    Camera& camera = window->mCamera;
    camera.SetViewSize(window->mWidth, window->mHeight);
    const RectF view = camera.GetViewRect();
    const VectorF centre = view.GetCentre();
    const VectorF perPixel = view.GetSize() / size;
    const VectorF scale = screenSize / size;
    const VectorF offset = (screenSize * 0.5f - rectF.GetCentre()) * perPixel;
    SetCamera(RectF(centre + (view.mP1 - centre) * scale + offset, centre + (view.mP2 - centre) * scale + offset),
              0.0f);

    // 5, 6. The grid and the preview robot.
    const DrawOptions& options = scene.mDrawOptions;
    if (options.mRobotBuilderGrid) SubmitDebugBatch(window->mBatches[kEditBatchRobotGrid]);
    Robot* preview = scene.mPreviewRobot;
    const int32_t highlight =
        preview && mode != kRobotEditingJoints ? FindSelectedObjectToyIndex(*preview, def) : -1;
    DrawRobot(preview, options.mRobotBuilderObjects, options.mRobotBuilderTriangles, mode == kRobotEditingObjects,
              highlight, options.mRobotBuilderJoints || mode == kRobotEditingJoints);

    // 7. From here on, pixels from the window's top-left corner.
    const VectorF corner = window->GetPositionF();
    const RectF local(VectorF(0.0f, 0.0f) - corner, screenSize - corner);
    SetCamera(local, 0.0f);

    // 8. The captions.
    scene.DrawRobotEditorOverlay(size);
    DrawBatch& captions = scene.mBatches[kSceneBatchRobotEditorCaptions];
    EnsureTexture(captions.mTexture);
    SubmitBatch(captions, false, 255);

    // 9. The mode buttons, each showing its first picture while its mode is on.
    for (int32_t b = kEditBatchButton1Normal; b <= kEditBatchButton3Pressed; ++b)
        EnsureTexture(window->mBatches[b].mTexture);
    for (int32_t button = 0; button < kRobotEditingModeCount; ++button) {
        const int32_t first = kEditBatchButton1Normal + 2 * button;
        SubmitBatch(window->mBatches[mode == button ? first : first + 1], false, 255);
    }

    // 10. The pose timeline.
    if (mode == kRobotEditingPoses) {
        const RectF timeline = GetPoseTimelineRect(size.mX, size.mY);
        window->BuildTimeline(timeline);
        DrawBatch& track = window->mBatches[kEditBatchTimelineTrack];
        DrawBatch& mark = window->mBatches[kEditBatchTimelinePoseMark];
        DrawBatch& playHead = window->mBatches[kEditBatchTimelinePlayHead];
        DrawBatch& label = window->mBatches[kEditBatchTimelineLabel];
        for (DrawBatch* batch : {&track, &mark, &playHead, &label}) EnsureTexture(batch->mTexture);
        SubmitBatch(track, false, 255);

        const int32_t poses = FirstJointPoseCount(def);
        const int32_t marks = poses < 2 ? 2 : poses;
        const float left = timeline.mP1.mX;
        const float top = timeline.mP1.mY;
        const float step = (timeline.mP2.mX - left) / static_cast<float>(marks - 1);
        for (int32_t k = 0; k < marks; ++k) {
            SetCamera(MovedAgainst(local, VectorF(left - 1.0f + static_cast<float>(k) * step, top + 11.0f)), 0.0f);
            SubmitBatch(mark, false, 255);
        }
        const float shown = def.GetAnimatedPoseIndex();
        SetCamera(MovedAgainst(local, VectorF(left - 2.0f + shown * step, top + 9.0f)), 0.0f);
        SubmitBatch(playHead, false, 255);

        // The pose names, those of the animated range in yellow unless it is the whole list.
        SetCamera(local, 0.0f);
        label.BuildText(std::string(), kLabelSize, kWhite, 0.0f, 0.0f);
        const int32_t first = def.GetAnimFirstPoseIndex();
        const int32_t last = def.GetAnimLastPoseIndex();
        const bool wholeList = first == 0 && last == poses - 1;
        for (int32_t k = 0; k < poses; ++k) {
            const bool inRange = first <= k && k <= last && !wholeList;
            label.BuildTextAligned(def.GetPoseName(k), kLabelSize, inRange ? kYellow : kWhite, true, false,
                                   left + static_cast<float>(k) * step, top + 33.0f);
        }
        EnsureTexture(label.mTexture);
        SubmitBatch(label, false, 255);
    }

    // 11. Clipping off.
    mCommandList.Scissor(0, 0, 0, 0);
}

}  // namespace ZRK
