// The single OpenGL renderer. Drawing code hands it draw batches, which it
// turns into commands of the frame's command list; once per pass the list is
// executed against OpenGL and the frame shown. Only the renderer touches OpenGL.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/rect.h"
#include "foundation/vector.h"
#include "render/render_command_list.h"
#include "render/texture_binding.h"
#include "render/vertex_array_record.h"

namespace ZRK {

class DrawBatch;
class EditWindow;
class EditWindowManager;
class Image;
class Light;
class ParticleSystem;
class Robot;
class Scene;
class Texture;
class Toy;

constexpr int32_t kRendererLightSlots = 8;
// The most motion-blur ghosts drawn behind one toy.
constexpr int32_t kMaxMotionBlurGhosts = 30;

// State of one OpenGL light while the commands are built.
struct RendererLightSlot {
    uint8_t mInUse;
    uint8_t mEnabled;
};

class Renderer {
public:
    RenderCommandList mCommandList;
    uint8_t mGLReady;                      // clearing, finishing, swapping and reading back need it
    int32_t mWindowWidth;
    int32_t mWindowHeight;
    float mWindowWidthF;
    float mWindowHeightF;
    PtrArray<VertexArrayRecord> mRecordPool;   // the renderer's copies of batches
    PtrArray<TextureBinding> mBindingPool;     // the uploaded textures
    RectF mVisibleRect;                    // the camera last set; batches and cells outside are culled
    float mVisibleAngle;
    RendererLightSlot mLightSlots[kRendererLightSlots];
    Array<uint8_t> mReadBackBuffer;        // window width x height x 4 bytes
    Image* mCaptureImage;                  // created on first capture and reused
    int32_t mContextCreated;               // non-zero once Init succeeded
    uint8_t mVerticalSync = 0;             // the context's swaps wait for the display's refresh
    int32_t mMaxTextureSize;               // the context's largest texture side; 0 until known

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Stores the drawable size in pixels and takes the window's OpenGL context;
    // OpenGL ready and context created := whether that worked.
    bool Init(int width, int height);
    // Takes the OpenGL context of the window's video mode and makes the viewport
    // cover the window; true on success.
    bool CreateContext();
    // Before a video-mode change: lets go of the context, clears the ready and
    // created flags and frees every texture binding. Each texture must then
    // forget its binding so that it is uploaded again on its next use.
    void ReleaseContext();
    // Frees every texture binding with its pixels (no OpenGL call).
    void ReleaseTextureBindings();
    // A new, empty texture binding in the pool; null when none can be made.
    TextureBinding* AddTextureBinding();

    // --- The world's drawing (draw/): what the scene, its robots and the
    // editor windows hand to the renderer ------------------------------------

    // Draws one frame, in this order of precedence: the quit prompt "HOLD
    // ESCAPE TO QUIT" (into the scene's prompt batch), a blank frame (while a
    // video-mode change waits), or, when the scene's draw options ask for it,
    // the scene (with the HUD when drawHud is set). Without an image file the
    // frame is shown; with one it is read back before it is shown and saved
    // as that picture (".png", ".jpg"). False only when the picture was not
    // written. A null scene draws nothing.
    // With a window manager, its editor windows are drawn over the HUD.
    bool RenderFrame(Scene* scene, bool quitPrompt, bool blankFrame, const std::string& imageFile, bool drawHud,
                     EditWindowManager* windows = nullptr);
    // The whole visible world into commands, in this order: the depth layers
    // from the lowest number up (those holding terrain or particles, and -1,
    // 0 and 1 always), each through its own view: the toys' sprites with
    // their motion-blur ghosts on layer -1, the terrain fills and particle
    // systems of every layer, and in edit mode the toy overlays, islands and
    // joints on layer 0; then in edit mode the terrain-editing overlays and
    // the collision grid's meshes the draw options switch on; the HUD when
    // drawHud is set; the editor windows; last the messages. True when the
    // messages batch was drawn.
    bool RenderScene(Scene& scene, EditWindowManager* windows, bool drawHud);
    // The ghosts behind a toy whose sprite was just drawn: more than 10 units
    // of speed / 100 or of spin (both times its motion-blur intensity) give
    // one ghost each beyond the tenth, at most kMaxMotionBlurGhosts, lying
    // farther back along the motion and turned farther by the spin, fading
    // from alpha 100. The number of ghosts drawn.
    int32_t DrawMotionBlurGhosts(Toy& toy);
    // The HUD in window pixels: the HUD text, statistics overlay, settings
    // panel and Lua output batches of the scene, in this order.
    void DrawHud(Scene& scene);
    // The editor windows in window pixels, unless all are hidden: every
    // visible page copied into its texture, then every window in the
    // manager's drawing order (unfocused ones faded while one has the focus).
    void DrawEditWindows(EditWindowManager& manager, Scene& scene);
    // One window with its page, frame and title at that alpha; while it opens
    // it grows to its size and fades in, while it closes it shrinks and fades
    // out (the title keeps alpha 255).
    void DrawEditWindow(EditWindow* window, Scene& scene, int32_t alpha);
    // A robot's toys, unlit, then the overlays asked for, each from the
    // batches the robot's owner built: the outlines of every toy but the
    // highlighted one, the mesh edges, the highlighted toy's outline (when
    // the index is one of the robot's toys), the position markers of the
    // master toys and the joints' lines. Nothing for a null robot.
    void DrawRobot(Robot* robot, bool showPoints, bool showMeshEdges, bool showMarkers, int32_t highlight,
                   bool showJoints);
    // The robot editor window's contents at that alpha (the background's):
    // the dark background, then clipped to the window the grid and the
    // preview robot through the window's camera, the captions, the three mode
    // buttons and in the poses mode the pose timeline with its marks,
    // play-head and pose names; clipping is off again afterwards and the
    // renderer's camera is left at the window-relative one. Nothing for a
    // window under one pixel in width or height.
    void DrawRobotEditorContents(EditWindow* window, Scene& scene, int32_t alpha);
    // Renders the robot that the robot editor built (the scene's preview
    // robot) off the regular frame, framed by a square 1.1 times its larger
    // side around its centre, reads it back without showing it and saves it
    // as an RGBA picture of 256 x 256 pixels under the file name (an existing
    // file is replaced). False without a robot or when the picture was not
    // written.
    bool SaveRobotThumbnail(Scene& scene, const std::string& fileName);
    // The thumbnail picture of a robot definition file base name:
    // GetDataDirectory() + "Robots\" + name + ".robot.png".
    static std::string GetRobotThumbnailFileName(const std::string& definitionFileName);
    // Draws a particle system's quads (or, with shards, its six-vertex fans)
    // from its batch's record; false without a texture or particles, or when
    // its bounds are not visible.
    bool SubmitParticleSystem(ParticleSystem& system);

    // --- The renderer's core ----------------------------------------------

    // Clears the screen (when OpenGL is ready), executes the command list and
    // waits for OpenGL to finish; the result of the execution.
    bool ExecuteCommands();
    // Executes the command list, then shows the frame, or, with an image file,
    // reads it back before it is shown and saves it as that picture. False
    // only when the picture was not written.
    bool PresentFrame(const std::string& imageFile);

    // Clears the light slots and starts the command list.
    void BeginCommands();
    // Visible rectangle := rect and angle; appends SetCamera through the list's filter. True.
    bool SetCamera(const RectF& rect, float angle);
    RectF GetCamera() const { return mVisibleRect; }
    // Black, fully transparent clear of the colour buffer.
    void ClearScreen();
    // Reads the whole width x height window from (0, 0) as RGB or RGBA bytes,
    // bottom row first, into the buffer (grown to fit), then swaps the buffers
    // when asked. False when OpenGL is not ready or the size is not positive.
    bool ReadPixels(Array<uint8_t>& buffer, int32_t width, int32_t height, bool withAlpha, bool swap);

    // False when the rect lies wholly left, right, above or below the visible
    // rectangle; touching counts as visible.
    bool IsVisible(const RectF& rect) const;
    // Draws the visible cells of the batch, runs of cells with the same lights
    // in one draw; alpha below 255 draws it in white of that alpha instead of
    // its vertex colours. False when the batch is not visible or its record
    // cannot be made or filled.
    bool SubmitBatch(DrawBatch& batch, bool wireframe, int32_t alpha);
    // Draws all vertices of an overlay batch in wireframe, without indices.
    bool SubmitDebugBatch(DrawBatch& batch);
    // Appends the light commands for one run of cells lit by these lights.
    void AssignLights(Light* const* lights, int32_t count);
    // The batch's record, created in the pool when missing; null when it cannot be.
    VertexArrayRecord* GetParticleRecord(DrawBatch& batch);
    // The binding of a texture that has been prepared for upload, or null.
    static TextureBinding* GetTextureBinding(const Texture* texture);
    // Gives the texture a binding (from the pool) when it has none and fills
    // it with the pixels to upload; false when there is nothing to upload,
    // also for a texture larger than the context allows.
    bool PrepareTextureUpload(Texture* texture);
    // Appends the upload of a texture that needs one: a picture texture on
    // its first use (and again after a reload or a rebuilt context), a dynamic
    // texture whenever its pixels changed. False when there is nothing to
    // upload and the texture has no binding yet.
    bool EnsureTexture(Texture* texture);

    // Commands whose payload the renderer writes in place.
    // A modelview for an object drawn rotated by angle about pivot and shifted
    // by offset; all zero restores the camera's view.
    void SetTransform(const VectorF& pivot, float angle, const VectorF& offset);
    void BindTexture(const TextureBinding* binding);
    // Uploads the binding's pending pixels when the list executes.
    void UploadTexture(TextureBinding* binding);
    void DrawArraysWire(int32_t kind, int32_t first, int32_t count);

private:
    // Sizes the read-back buffer to the window (4 bytes a pixel), reads the
    // frame (swapping the buffers afterwards when asked) and saves it through
    // the capture image; whether the picture was written.
    bool SaveReadBack(const std::string& fileName, bool withAlpha, bool swap, int32_t outWidth, int32_t outHeight);
};

extern Renderer* gRenderer;

}  // namespace ZRK
