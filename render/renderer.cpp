#include "render/renderer.h"

namespace ZRK {

Renderer* gRenderer = nullptr;

Renderer::Renderer() { gRenderer = this; }

Renderer::~Renderer() {
    if (gRenderer == this) gRenderer = nullptr;
}

void Renderer::Init(int width, int height) { mHasContext = true; }

void Renderer::ReleaseContext() { mHasContext = false; }

void Renderer::RenderFrame(bool quitPrompt, bool blankFrame, const std::string& imageFile, bool drawHud) {}

}  // namespace ZRK
