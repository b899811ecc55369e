/*
 * Carries out the game's window calls through SDL and, where SDL offers no call for it, directly
 * on SDL's X11 connection. Functions that talk to X11 create an X11Access first, which finds the
 * connection and holds SDL's lock until the function or block ends. When there is no X11 window
 * they do nothing, or return zero, false or a fallback size. The caption, the video mode and the
 * failure message do not need that lock.
 */
#include "game/os_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>

#include "render/gl_context.h"

namespace ZRK {

namespace {

// SDL's X11 connection, locked for the duration of one use.
class X11Access {
public:
    X11Access() {
        // SDL_GetWMInfo needs the caller's version filled in beforehand, or it refuses the
        // request.
        SDL_VERSION(&mInfo.version);
        mValid = SDL_GetWMInfo(&mInfo) > 0 && mInfo.subsystem == SDL_SYSWM_X11 && mInfo.info.x11.display;
        if (mValid && mInfo.info.x11.lock_func) mInfo.info.x11.lock_func();
    }
    ~X11Access() {
        if (mValid) {
            // Xlib queues requests, so they are sent before the lock is given up; otherwise a move
            // could wait for later traffic.
            XFlush(mInfo.info.x11.display);
            if (mInfo.info.x11.unlock_func) mInfo.info.x11.unlock_func();
        }
    }
    bool IsValid() const { return mValid; }
    Display* GetDisplay() const { return mInfo.info.x11.display; }
    Window GetWindow() const { return mInfo.info.x11.wmwindow; }

private:
    SDL_SysWMinfo mInfo;
    bool mValid;
};

// Width of the window manager's frame on each side, when it tells.
void GetFrameExtents(Display* display, Window window, long extents[4]) {
    extents[0] = extents[1] = extents[2] = extents[3] = 0;
    // True asks only for an existing atom, so None means that nothing on this server has used the
    // property.
    Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (property == None) return;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 4 && format == 32) {
        // Xlib hands over 32-bit properties as an array of long, even where long has 64 bits.
        long* values = reinterpret_cast<long*>(data);
        for (int i = 0; i < 4; ++i) extents[i] = values[i];
    }
    if (data) XFree(data);
}

}  // namespace

HWND GetActiveWindow() {
    X11Access x11;
    return x11.IsValid() ? static_cast<HWND>(x11.GetWindow()) : 0;
}

void SetWindowPos(HWND handle, int x, int y, int width, int height) {
    X11Access x11;
    if (!x11.IsValid() || handle == 0 || width <= 0 || height <= 0) return;
    XMoveResizeWindow(x11.GetDisplay(), static_cast<Window>(handle), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
}

void SetWindowTextA(HWND handle, const char* text) {
    // SDL keeps the caption of its own top-level window.
    if (handle == 0) return;
    SDL_WM_SetCaption(text, text);
}

bool GetWindowInfo(HWND handle, WindowInfo* info) {
    X11Access x11;
    if (!x11.IsValid() || handle == 0 || !info) return false;
    Display* display = x11.GetDisplay();
    Window window = static_cast<Window>(handle);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    int x = 0, y = 0;
    Window child;
    // A window manager may put the window inside its own frame, so the position is translated to
    // the root window instead of being taken from the attributes.
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    long frame[4];  // left, right, top, bottom
    GetFrameExtents(display, window, frame);
    info->mClient = {x, y, x + attributes.width, y + attributes.height};
    // With the client at 100, 130 and a frame of 4 left and 24 on top, the outer corner is 96,
    // 106.
    info->mWindow = {x - static_cast<int>(frame[0]), y - static_cast<int>(frame[2]),
                     x + attributes.width + static_cast<int>(frame[1]),
                     y + attributes.height + static_cast<int>(frame[3])};
    return true;
}

DesktopSize GetDesktopSize() {
    {
        // The inner block releases the lock before SDL is asked.
        X11Access x11;
        if (x11.IsValid()) {
            int screen = DefaultScreen(x11.GetDisplay());
            return {DisplayWidth(x11.GetDisplay(), screen), DisplayHeight(x11.GetDisplay(), screen)};
        }
    }
    const SDL_VideoInfo* video = SDL_GetVideoInfo();
    if (video && video->current_w > 0) return {video->current_w, video->current_h};
    return {1024, 768};
}

int MessageBoxA(const char* text, const char* title) {
    std::fprintf(stderr, "%s\n%s\n", title ? title : "", text ? text : "");
    std::fflush(stderr);
    // No dialog is shown, so RunPass gets Abort and ends with exit code 1.
    return kIdAbort;
}

void SetVideoMode(int width, int height, bool fullScreen) {
    // SDL reads the OpenGL attributes when the mode is set, so they must be requested first.
    RequestGLPixelFormat();
    SDL_SetVideoMode(width, height, 32, SDL_OPENGL | (fullScreen ? SDL_FULLSCREEN : SDL_RESIZABLE));
}

}  // namespace ZRK
