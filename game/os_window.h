// The window system under the game: the main window's handle, placement, title
// and client size, the desktop size and the failure message box. On this
// platform the window is SDL's X11 window; the functions keep the names the
// game's code calls them by.
#pragma once

#include <cstdint>

namespace ZRK {

// The main window: SDL's top-level X11 window id; 0 is no window.
typedef unsigned long HWND;

struct WindowRect {
    int mLeft, mTop, mRight, mBottom;
};

struct WindowInfo {
    WindowRect mWindow;  // outer rectangle, window-manager frame included
    WindowRect mClient;  // client area, in screen coordinates
};

// The window that SDL draws into, or 0 when there is none.
HWND GetActiveWindow();
// Places the window and sizes its client area.
void SetWindowPos(HWND handle, int x, int y, int width, int height);
// Gives the window its title.
void SetWindowTextA(HWND handle, const char* text);
// Outer and client rectangles of the window; false when they cannot be read.
bool GetWindowInfo(HWND handle, WindowInfo* info);

struct DesktopSize {
    int mWidth, mHeight;
};
// The screen's width and height in pixels.
DesktopSize GetDesktopSize();

enum MessageBoxResult { kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5 };
// Shows a failure with Abort, Retry and Ignore. With no dialog available the
// title and text go to standard error and the answer is Abort.
int MessageBoxA(const char* text, const char* title);

// Sets the SDL video mode (32 bits, with an OpenGL context), resizable or full screen.
void SetVideoMode(int width, int height, bool fullScreen);

}  // namespace ZRK
