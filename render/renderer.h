// The single OpenGL renderer and its frame command list. Only the renderer
// touches OpenGL.
#pragma once

#include <string>

namespace ZRK {

class Renderer {
public:
    bool mHasContext = false;

    Renderer();
    ~Renderer();

    // Takes the OpenGL context of the window's video mode and sets the viewport.
    void Init(int width, int height);
    // Forgets the context before a video-mode change; textures re-upload on next use.
    void ReleaseContext();
    // Draws one frame: the quit prompt, a blank frame, or the scene; with an
    // image file name the frame is saved instead of shown.
    void RenderFrame(bool quitPrompt, bool blankFrame, const std::string& imageFile, bool drawHud);
};

extern Renderer* gRenderer;

}  // namespace ZRK
