// The OpenGL context of the program's window. On this platform SDL makes the
// context together with an OpenGL video mode (SDL_SetVideoMode with
// SDL_OPENGL) and may drop it when the mode changes, so the renderer asks for
// it again after every change and recreates its OpenGL objects on next use.
#pragma once

namespace ZRK {

// Asks for the pixel format of the next OpenGL video mode: double-buffered
// RGBA with 8 bits per colour channel (24 colour bits) and 16 depth bits,
// its buffers swapped at the display's vertical sync where the driver can.
// Call before SDL_SetVideoMode; nothing happens before SDL's video is up.
void RequestGLPixelFormat();
// True when the window's video mode carries an OpenGL context that is current.
bool AcquireGLContext();
// Lets go of the context. SDL owns it and deletes it with the video mode, so
// nothing is deleted here.
void ReleaseGLContext();
// Shows the back buffer.
void SwapGLBuffers();
// True when the driver swaps the current mode's buffers at the display's
// vertical sync; false when it cannot say or does not (a virtual display).
bool HasVerticalSync();

}  // namespace ZRK
