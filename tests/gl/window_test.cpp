#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_data_tree.h"

namespace {

// Every window with the given name anywhere below `window`.
void FindNamed(Display* display, Window window, const char* name, std::vector<Window>& found) {
    char* windowName = nullptr;
    if (XFetchName(display, window, &windowName) && windowName) {
        if (std::strcmp(windowName, name) == 0) found.push_back(window);
        XFree(windowName);
    }
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) FindNamed(display, children[i], name, found);
        if (children) XFree(children);
    }
}

// A window of that name that is not among the ones given, or 0. The test
// program's own windows (an earlier test's video mode carries the same title)
// are left out this way.
Window FindNewNamed(Display* display, const char* name, const std::vector<Window>& before) {
    std::vector<Window> now;
    FindNamed(display, DefaultRootWindow(display), name, now);
    for (Window window : now)
        if (std::find(before.begin(), before.end(), window) == before.end()) return window;
    return 0;
}

}  // namespace

TEST(ProgramWindow, OpensTitledAtItsSizeAndEndsOnSigterm) {
    ZRK::test::TempDataTree tree;
    ASSERT_TRUE(tree.CopyProjectData(std::string(ZRK_SOURCE_DIR) + "/data", ZRK_PROGRAM));
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";

    std::vector<Window> ours;
    FindNamed(display, DefaultRootWindow(display), "Zarkrun", ours);
    std::string bin = tree.GetPath("bin");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(bin.c_str()) != 0) _exit(127);
        execl("./zarkrun", "zarkrun", static_cast<char*>(nullptr));
        _exit(127);
    }

    Window window = 0;
    XWindowAttributes attributes = {};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        window = FindNewNamed(display, "Zarkrun", ours);
        if (window && XGetWindowAttributes(display, window, &attributes) && attributes.width == 1000 &&
            attributes.map_state == IsViewable)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(window, 0u);
    EXPECT_EQ(attributes.width, 1000);
    EXPECT_EQ(attributes.height, 680);
    XCloseDisplay(display);

    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

namespace {

// The share of the window's pixels that are not black (the clear colour), or
// -1 when the window cannot be read.
double LitShare(Display* display, Window window) {
    XWindowAttributes attributes = {};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return -1;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned int>(attributes.width),
                              static_cast<unsigned int>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return -1;
    long lit = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) lit += (XGetPixel(image, x, y) & 0xffffff) > 0x101010 ? 1 : 0;
    const double share = static_cast<double>(lit) / (static_cast<double>(image->width) * image->height);
    XDestroyImage(image);
    return share;
}

}  // namespace

// Started from the top of its tree as "bin/zarkrun", the program still finds
// its data beside its own folder: the default scene fills the window, sky
// included, where pictures read from the working directory left it black.
TEST(ProgramWindow, StartedFromAnotherFolderShowsTheDefaultScene) {
    ZRK::test::TempDataTree tree;
    ASSERT_TRUE(tree.CopyProjectData(std::string(ZRK_SOURCE_DIR) + "/data", ZRK_PROGRAM));
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
    std::vector<Window> ours;
    FindNamed(display, DefaultRootWindow(display), "Zarkrun", ours);
    const std::string root = tree.GetRoot();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(root.c_str()) != 0) _exit(127);
        setenv("ZRK_HTML_ENGINE", "null", 1);
        execl("bin/zarkrun", "zarkrun", static_cast<char*>(nullptr));
        _exit(127);
    }

    double share = -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (std::chrono::steady_clock::now() < deadline && share < 0.95) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Window window = FindNewNamed(display, "Zarkrun", ours);
        if (window) share = LitShare(display, window);
    }
    XCloseDisplay(display);
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_GE(share, 0.95) << "of the window is not black";
}
