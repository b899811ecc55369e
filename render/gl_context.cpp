#include "render/gl_context.h"

#include <GL/gl.h>
#include <SDL.h>

namespace ZRK {

void RequestGLPixelFormat() {
    // SDL 1.2 stores the attributes in its video device, which exists only
    // once video is initialised.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A frame a refresh at most: a driver without swap control ignores it.
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);
}

bool AcquireGLContext() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    const SDL_Surface* surface = SDL_GetVideoSurface();
    if (!surface || !(surface->flags & SDL_OPENGL)) return false;
    // A current context answers with its version string.
    return glGetString(GL_VERSION) != nullptr;
}

void ReleaseGLContext() {}

void SwapGLBuffers() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GL_SwapBuffers();
}

bool HasVerticalSync() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    int interval = 0;
    return SDL_GL_GetAttribute(SDL_GL_SWAP_CONTROL, &interval) == 0 && interval > 0;
}

}  // namespace ZRK
