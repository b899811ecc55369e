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
        // Xlib allocates the child list and leaves it null for a window without children; the
        // caller frees it.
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

// The program copied into a data tree of its own, started with a working
// directory of the tree (its bin/ or another), and the X display it opens its
// window on.
class ProgramWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mTree.CopyProjectData(std::string(ZRK_SOURCE_DIR) + "/data", ZRK_PROGRAM));
        mDisplay = XOpenDisplay(nullptr);
        ASSERT_NE(mDisplay, nullptr) << "needs an X display (run under xvfb-run)";
        FindNamed(mDisplay, DefaultRootWindow(mDisplay), "Zarkrun", mEarlierWindows);
    }
    void TearDown() override {
        if (mDisplay) XCloseDisplay(mDisplay);
        if (mPid > 0) Stop();
    }
    // Starts `program` (a path from `folder`, a folder of the tree) with
    // `folder` as its working directory.
    void Start(const std::string& folder, const char* program) {
        const std::string from = mTree.GetPath(folder);
        mPid = fork();
        ASSERT_GE(mPid, 0);
        if (mPid == 0) {
            if (chdir(from.c_str()) != 0) _exit(127);
            setenv("ZRK_HTML_ENGINE", "null", 1);
            execl(program, "zarkrun", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // The program's window, or 0 while it has none.
    Window ProgramsWindow() { return FindNewNamed(mDisplay, "Zarkrun", mEarlierWindows); }
    // Ends the program with SIGTERM; its wait status.
    int Stop() {
        kill(mPid, SIGTERM);
        int status = 0;
        const pid_t waited = waitpid(mPid, &status, 0);
        mPid = -1;
        return waited < 0 ? -1 : status;
    }

    ZRK::test::TempDataTree mTree;
    Display* mDisplay = nullptr;
    std::vector<Window> mEarlierWindows;
    pid_t mPid = -1;
};

}  // namespace

TEST_F(ProgramWindow, OpensTitledAtItsSizeAndEndsOnSigterm) {
    Start("bin", "./zarkrun");
    Window window = 0;
    XWindowAttributes attributes = {};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        window = ProgramsWindow();
        if (window && XGetWindowAttributes(mDisplay, window, &attributes) && attributes.width == 1000 &&
            attributes.map_state == IsViewable)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(window, 0u);
    EXPECT_EQ(attributes.width, 1000);
    EXPECT_EQ(attributes.height, 680);

    const int status = Stop();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Started from the top of its tree as "bin/zarkrun", the program still finds
// its data beside its own folder: the default scene fills the window, sky
// included, where pictures read from the working directory left it black.
TEST_F(ProgramWindow, StartedFromAnotherFolderShowsTheDefaultScene) {
    Start(".", "bin/zarkrun");
    double share = -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (std::chrono::steady_clock::now() < deadline && share < 0.95) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Window window = ProgramsWindow();
        if (window) share = LitShare(mDisplay, window);
    }
    EXPECT_GE(share, 0.95) << "of the window is not black";
}
