// The HTML engine on headless Chromium. One browser process per core, started
// with a fresh temporary profile and driven over the DevTools protocol on a
// pipe (--remote-debugging-pipe: our commands on its fd 3, its replies and
// events on its fd 4, each message JSON ending in a NUL byte). Every view is a
// page target of its own at the window's size on a transparent background; its
// pixels come as screencast frames (PNG), which Chromium sends only when the
// page changed. Replies are matched to their requests by message id, so an
// answer that comes after its wait gave up is dropped.
//
// The browser runs under a small keeper shell that holds the read end of a
// lifeline pipe: when this process ends in any way, the keeper stops the
// browser and its helpers and removes the profile.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "editor/chromium_codec.h"
#include "editor/html_engine.h"
#include "foundation/os_files.h"

namespace ZRK {

namespace {

using Json = nlohmann::json;

constexpr int32_t kStartTimeoutMs = 20000;   // a loaded machine can take long to start a browser
constexpr int32_t kCallTimeoutMs = 10000;    // set-up calls (targets, sessions)
constexpr int32_t kWriteTimeoutMs = 2000;    // a browser that takes no command for this long is given up
constexpr int32_t kEvaluateLimitMs = 1000;   // a page script running longer is stopped
constexpr int32_t kMaxFrameSide = 4096;
constexpr int64_t kRecoverDelayMs = 100;     // a crashed page is loaded again this long after the crash
constexpr int64_t kRecoverRetryMs = 5000;    // ... and again while it has not loaded

// Reports the CSS cursor of what the mouse is over; "auto" over editable text
// is told apart, since the browser would show a text beam there.
const char* const kCursorScript =
    "(function(){if(window.zrkCursorHooked)return;window.zrkCursorHooked=true;var last='';"
    "function name(t){var c='auto';try{c=getComputedStyle(t).cursor;}catch(e){}"
    "if(c==='auto'&&t){var n=t.nodeName;"
    "if(t.isContentEditable||n==='TEXTAREA'||(n==='INPUT'&&/^(text|search|url|email|password|number|tel)?$/i"
    ".test(t.getAttribute('type')||'')))c='auto-text';}return c;}"
    "document.addEventListener('mousemove',function(e){var c=name(e.target);"
    "if(c!==last){last=c;if(window.zrkCursor)window.zrkCursor(c);}},true);})();";

// Run by /bin/sh: $1 the profile folder, the rest the browser's command line.
// fd 3 and 4 are the browser's pipe ends, fd 5 the lifeline from the program.
const char* const kKeeperScript =
    "profile=$1; shift\n"
    "XDG_CONFIG_HOME=\"$profile\" XDG_CACHE_HOME=\"$profile\" \"$@\" 5<&- &\n"
    "browser=$!\n"
    "exec 3<&- 4>&-\n"
    "while read -r line <&5; do :; done\n"
    "kill -TERM $browser 2>/dev/null\n"
    "(sleep 3; kill -KILL $browser) 2>/dev/null &\n"
    "killer=$!\n"
    "wait $browser 2>/dev/null\n"
    "kill $killer 2>/dev/null\n"
    "trap '' TERM\n"
    "kill -TERM 0 2>/dev/null\n"
    "rm -rf \"$profile\"\n";

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string DumpJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The first executable of that name in a folder of PATH.
std::string FindOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path) return std::string();
    std::string folders = path;
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        if (folder.empty()) folder = ".";
        std::string candidate = folder + "/" + name;
        struct stat info;
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

std::string FindBrowser() {
    for (const char* name : {"chromium", "chromium-browser", "chrome"}) {
        std::string found = FindOnPath(name);
        if (!found.empty()) return found;
    }
    return std::string();
}

// The page file as an absolute native path.
std::string AbsoluteNativePath(const std::string& enginePath) {
    std::string native = ToNativePath(enginePath);
    char resolved[PATH_MAX];
    if (realpath(native.c_str(), resolved)) return resolved;
    if (!native.empty() && native[0] == '/') return native;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof(cwd))) return native;
    return std::string(cwd) + "/" + native;
}

// The DevTools modifier bits of the engine's.
int32_t ProtocolModifiers(int32_t modifiers) {
    int32_t bits = 0;
    if (modifiers & kHtmlModAlt) bits |= 1;
    if (modifiers & kHtmlModControl) bits |= 2;
    if (modifiers & kHtmlModMeta) bits |= 4;
    if (modifiers & kHtmlModShift) bits |= 8;
    return bits;
}

// The DOM key value of a key event: the named keys by their virtual-key code,
// else the character typed, else the letter or digit of the key.
std::string DomKeyValue(const HtmlKeyEvent& event, const std::string& text) {
    const int32_t vk = event.mVirtualKeyCode;
    if (event.mType != kHtmlKeyChar) {
        switch (vk) {
            case 8: return "Backspace";
            case 9: return "Tab";
            case 12: return "Clear";
            case 13: return "Enter";
            case 16: case 160: case 161: return "Shift";
            case 17: case 162: case 163: return "Control";
            case 18: case 164: case 165: return "Alt";
            case 19: return "Pause";
            case 20: return "CapsLock";
            case 27: return "Escape";
            case 33: return "PageUp";
            case 34: return "PageDown";
            case 35: return "End";
            case 36: return "Home";
            case 37: return "ArrowLeft";
            case 38: return "ArrowUp";
            case 39: return "ArrowRight";
            case 40: return "ArrowDown";
            case 45: return "Insert";
            case 46: return "Delete";
            case 91: case 92: return "Meta";
            case 144: return "NumLock";
            case 145: return "ScrollLock";
            default: break;
        }
        if (vk >= 112 && vk <= 135) return "F" + std::to_string(vk - 111);
    }
    if (!text.empty() && static_cast<unsigned char>(text[0]) >= 32) return text;
    if (vk >= 65 && vk <= 90) {
        char letter = static_cast<char>((event.mModifiers & kHtmlModShift) ? vk : vk + 32);
        return std::string(1, letter);
    }
    if (vk >= 48 && vk <= 57) return std::string(1, static_cast<char>(vk));
    if (vk >= 96 && vk <= 105) return std::string(1, static_cast<char>('0' + vk - 96));
    if (vk == 32) return " ";
    return "Unidentified";
}

// True for the keys the browser would act on itself rather than the page
// (help, reload, find, printing, new and closed windows, history, developer
// tools, full screen): the function keys, the browser keys, and every key
// with Ctrl, Alt or Meta held other than the editing combinations of Ctrl
// (select all, copy, cut, paste, undo, redo, the arrows, Home, End, Insert,
// Backspace and Delete). The modifier keys themselves always pass.
bool IsBrowserShortcut(const HtmlKeyEvent& event) {
    const int32_t vk = event.mVirtualKeyCode;
    const int32_t modifiers = event.mModifiers;
    const bool control = (modifiers & kHtmlModControl) != 0;
    const bool altOrMeta = (modifiers & (kHtmlModAlt | kHtmlModMeta)) != 0;
    if (event.mType == kHtmlKeyChar) return control || altOrMeta;
    switch (vk) {
        case 16: case 17: case 18: case 91: case 92: case 160: case 161: case 162: case 163: case 164: case 165:
            return false;
        default:
            break;
    }
    if ((vk >= 112 && vk <= 135) || (vk >= 166 && vk <= 183)) return true;
    if (altOrMeta) return true;
    if (!control) return false;
    switch (vk) {
        case 'A': case 'C': case 'V': case 'X': case 'Y': case 'Z':
        case 8: case 35: case 36: case 37: case 38: case 39: case 40: case 45: case 46:
            return false;
        default:
            return true;
    }
}

std::string UnitsToUtf8(const uint16_t* units, int32_t capacity) {
    HtmlText text;
    for (int32_t i = 0; i < capacity && units[i] != 0; ++i) text += static_cast<char16_t>(units[i]);
    return Utf16ToUtf8(text);
}

class ChromiumCore;

class ChromiumView : public HtmlView {
public:
    ChromiumCore* mCore;
    std::string mTargetId;
    std::string mSession;
    HtmlViewListener* mListener = nullptr;
    std::string mUrl;            // the page last asked for
    bool mNavigating = false;    // a navigation is under way
    std::string mLoader;         // the loader of the navigation under way, once it has started
    bool mDead = false;          // the page's process crashed; it is being reloaded
    bool mGone = false;          // the target is no longer attached
    bool mDirty = false;         // a frame came since the last Render
    std::string mFrameData;      // the newest frame, base64 PNG
    HtmlRenderBuffer mBuffer;    // the last decoded frame
    bool mHasBuffer = false;
    int32_t mMouseX = 0;
    int32_t mMouseY = 0;
    int32_t mButtons = 0;        // DOM button bits held: 1 left, 2 right, 4 middle
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int64_t mRecoverAtMs = 0;    // when a crashed page is next loaded again; 0 when none is due

    ChromiumView(ChromiumCore* core, const std::string& target, const std::string& session)
        : mCore(core), mTargetId(target), mSession(session) {}

    // The session's set-up: events, the cursor report, a transparent
    // background, the size and the screencast. The protocol handles a
    // session's commands in order: all are in place before a page loads.
    void SendSetup();
    // Brings back a page whose process crashed: set-up again, then its page.
    void Recover(int64_t now);

    void LoadFile(const std::string& path) override;
    HtmlViewListener* GetListener() const override { return mListener; }
    void SetListener(HtmlViewListener* listener) override { mListener = listener; }
    void ExecuteJavascript(const HtmlText& script) override;
    HtmlFuture ExecuteJavascriptWithResult(const HtmlText& script) override;
    HtmlText WaitForResult(int64_t request, int32_t timeoutMs) override;
    bool IsDirty() override;
    const HtmlRenderBuffer* Render() override;
    bool Resize(int32_t width, int32_t height, bool repaint, int32_t timeoutMs) override;
    bool IsResizing() override { return false; }
    // Every page counts as focused (focus emulation), so there is nothing to move.
    void Focus() override {}
    void InjectMouseMove(int32_t x, int32_t y) override;
    void InjectMouseDown(int32_t button) override;
    void InjectMouseUp(int32_t button) override;
    void InjectMouseWheel(int32_t vertical, int32_t horizontal) override;
    void InjectKeyboardEvent(const HtmlKeyEvent& event) override;

    // One event of this view's session.
    void HandleEvent(const std::string& method, Json& params);

private:
    void Navigate();
    void SendMouse(const char* type, const char* button);
};

class ChromiumCore : public HtmlCore {
public:
    bool mAlive = false;
    pid_t mKeeper = -1;
    int mCommandFd = -1;   // we write commands
    int mReplyFd = -1;     // we read replies and events
    int mLifelineFd = -1;  // held until the end; its closing tells the keeper to clean up
    std::string mProfile;
    std::string mIncoming;
    int64_t mNextId = 1;
    std::unordered_set<int64_t> mAwaited;
    std::unordered_map<int64_t, Json> mArrived;
    std::unordered_map<std::string, ChromiumView*> mSessions;
    std::vector<ChromiumView*> mViews;

    ~ChromiumCore() override;
    // Starts the browser; false when it cannot be started or does not answer.
    bool Start(const HtmlCoreConfig& config);
    // Closes the browser, waits for it and its keeper to go and the profile to be removed.
    void Shutdown();

    HtmlView* CreateWebView(int32_t width, int32_t height) override;
    void Update() override { Pump(0); }
    void ClearCache() override;
    bool IsNull() const override { return false; }

    // Sends a command; its id, or 0 when the browser is gone. With awaitReply
    // the reply is kept for Wait, otherwise it is dropped when it comes.
    int64_t Send(const char* method, const Json& params, const std::string& session, bool awaitReply);
    // Waits for the reply of a sent command; false when it does not come in
    // time, the browser is gone or (with a view) that view's page died.
    bool Wait(int64_t id, int32_t timeoutMs, Json& reply, const ChromiumView* view);
    // Send and Wait; the reply's "result" object, false on an error reply.
    bool Call(const char* method, const Json& params, const std::string& session, Json& result);
    // Reads what the browser sent within timeoutMs and handles every whole message.
    void Pump(int32_t timeoutMs);

private:
    bool WriteAll(const std::string& bytes);
    // Appends what can be read now; false when the pipe closed.
    bool ReadAvailable();
    void HandleBuffered();
    void HandleMessage(const char* text, size_t length);
    // Loads again the crashed pages whose time has come.
    void RecoverCrashed();
    void Lost();
};

// Every core still running when the program ends is shut down.
std::vector<ChromiumCore*>& LiveCores() {
    static std::vector<ChromiumCore*>* cores = new std::vector<ChromiumCore*>();
    return *cores;
}

void ShutdownLiveCores() {
    std::vector<ChromiumCore*> cores = LiveCores();
    for (ChromiumCore* core : cores) core->Shutdown();
}

// ----------------------------------------------------------------------------
// The core

ChromiumCore::~ChromiumCore() {
    Shutdown();
    for (ChromiumView* view : mViews) delete view;
}

bool ChromiumCore::Start(const HtmlCoreConfig& config) {
    std::string browser = FindBrowser();
    if (browser.empty()) return false;

    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zrk-chromium-XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (!mkdtemp(folder.data())) return false;
    mProfile = folder.data();

    int commands[2] = {-1, -1}, replies[2] = {-1, -1}, lifeline[2] = {-1, -1};
    if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(replies, O_CLOEXEC) != 0 || pipe2(lifeline, O_CLOEXEC) != 0) {
        for (int fd : {commands[0], commands[1], replies[0], replies[1], lifeline[0], lifeline[1]})
            if (fd >= 0) close(fd);
        rmdir(mProfile.c_str());
        return false;
    }

    // Everything the child needs is made before the fork: after it only
    // async-signal-safe calls are made until the exec.
    std::vector<std::string> args = {"/bin/sh", "-c", kKeeperScript, "zrk-chromium-keeper", mProfile, browser,
                                     "--headless", "--disable-gpu", "--no-first-run",
                                     "--disable-background-networking", "--disable-component-update",
                                     "--disable-sync", "--user-data-dir=" + mProfile, "--remote-debugging-pipe",
                                     "--disable-extensions", "--mute-audio", "--disable-renderer-backgrounding",
                                     "--disable-background-timer-throttling",
                                     "--disable-backgrounding-occluded-windows", "--disk-cache-size=1",
                                     "--process-per-site"};
    // The cache and cookies go with the temporary profile; plug-ins are
    // Chromium's own and need no switch. The pages, all of one site, share
    // their renderer processes, and hidden pages are not slowed down, so that
    // every poll is answered at once.
    (void)config;
    if (geteuid() == 0) args.push_back("--no-sandbox");
    args.push_back("about:blank");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);

    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        // Moved above the fixed numbers first, so that no dup2 lands on a
        // descriptor still needed (dup2 onto itself would keep close-on-exec).
        int a = fcntl(commands[0], F_DUPFD, 10);
        int b = fcntl(replies[1], F_DUPFD, 10);
        int c = fcntl(lifeline[0], F_DUPFD, 10);
        int quiet = devNull >= 0 ? fcntl(devNull, F_DUPFD, 10) : -1;
        if (a < 0 || b < 0 || c < 0) _exit(127);
        if (quiet >= 0) {
            dup2(quiet, 0);
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        if (dup2(a, 3) < 0 || dup2(b, 4) < 0 || dup2(c, 5) < 0) _exit(127);
        syscall(SYS_close_range, 6u, ~0u, 0u);
        execv("/bin/sh", argv.data());
        _exit(127);
    }
    if (devNull >= 0) close(devNull);
    close(commands[0]);
    close(replies[1]);
    close(lifeline[0]);
    if (pid < 0) {
        close(commands[1]);
        close(replies[0]);
        close(lifeline[1]);
        rmdir(mProfile.c_str());
        return false;
    }
    mKeeper = pid;
    mCommandFd = commands[1];
    mReplyFd = replies[0];
    mLifelineFd = lifeline[1];
    fcntl(mCommandFd, F_SETFL, fcntl(mCommandFd, F_GETFL) | O_NONBLOCK);
    fcntl(mReplyFd, F_SETFL, fcntl(mReplyFd, F_GETFL) | O_NONBLOCK);
    mAlive = true;
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(ShutdownLiveCores);
        // A browser that went away must not end the program when a command
        // is written to its pipe: the write fails instead.
        struct sigaction current;
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
    }
    LiveCores().push_back(this);

    Json reply;
    int64_t id = Send("Browser.getVersion", Json::object(), std::string(), true);
    if (!id || !Wait(id, kStartTimeoutMs, reply, nullptr) || !reply.contains("result")) {
        Shutdown();
        return false;
    }
    return true;
}

void ChromiumCore::Shutdown() {
    std::vector<ChromiumCore*>& cores = LiveCores();
    for (size_t i = 0; i < cores.size(); ++i)
        if (cores[i] == this) {
            cores.erase(cores.begin() + static_cast<long>(i));
            break;
        }
    if (mKeeper < 0) return;
    if (mAlive) Send("Browser.close", Json::object(), std::string(), false);
    if (mCommandFd >= 0) close(mCommandFd);
    mCommandFd = -1;
    // The browser has gone when its end of the reply pipe closes.
    const int64_t deadline = NowMs() + 3000;
    while (mReplyFd >= 0 && NowMs() < deadline) {
        pollfd entry = {mReplyFd, POLLIN, 0};
        int ready = poll(&entry, 1, static_cast<int>(deadline - NowMs()));
        if (ready <= 0) break;
        char scratch[65536];
        ssize_t got = read(mReplyFd, scratch, sizeof(scratch));
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) break;
    }
    if (mReplyFd >= 0) close(mReplyFd);
    mReplyFd = -1;
    if (mLifelineFd >= 0) close(mLifelineFd);
    mLifelineFd = -1;
    // The keeper stops what is left of the browser and removes the profile.
    int status = 0;
    const int64_t keeperDeadline = NowMs() + 5000;
    while (waitpid(mKeeper, &status, WNOHANG) == 0) {
        if (NowMs() > keeperDeadline) {
            kill(-mKeeper, SIGKILL);
            waitpid(mKeeper, &status, 0);
            break;
        }
        usleep(2000);
    }
    mKeeper = -1;
    mAlive = false;
    for (ChromiumView* view : mViews) view->mGone = true;
}

void ChromiumCore::Lost() {
    mAlive = false;
    for (ChromiumView* view : mViews) view->mGone = true;
}

HtmlView* ChromiumCore::CreateWebView(int32_t width, int32_t height) {
    if (!mAlive || width <= 0 || height <= 0) return nullptr;
    Json created;
    if (!Call("Target.createTarget",
              {{"url", "about:blank"}, {"width", width}, {"height", height}, {"newWindow", true}}, std::string(),
              created) ||
        !created.contains("targetId") || !created["targetId"].is_string())
        return nullptr;
    std::string target = created["targetId"].get<std::string>();
    Json attached;
    if (!Call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}, std::string(), attached) ||
        !attached.contains("sessionId") || !attached["sessionId"].is_string())
        return nullptr;
    std::string session = attached["sessionId"].get<std::string>();
    ChromiumView* view = new ChromiumView(this, target, session);
    mViews.push_back(view);
    mSessions[session] = view;

    view->mWidth = width;
    view->mHeight = height;
    view->SendSetup();
    return view;
}

void ChromiumCore::ClearCache() {
    for (ChromiumView* view : mViews)
        if (!view->mGone) {
            Send("Network.clearBrowserCache", Json::object(), view->mSession, false);
            return;
        }
}

int64_t ChromiumCore::Send(const char* method, const Json& params, const std::string& session, bool awaitReply) {
    if (!mAlive || mCommandFd < 0) return 0;
    const int64_t id = mNextId++;
    Json message = {{"id", id}, {"method", method}, {"params", params}};
    if (!session.empty()) message["sessionId"] = session;
    std::string bytes = DumpJson(message);
    bytes += '\0';
    if (awaitReply) mAwaited.insert(id);
    if (!WriteAll(bytes)) {
        mAwaited.erase(id);
        Lost();
        return 0;
    }
    return id;
}

bool ChromiumCore::WriteAll(const std::string& bytes) {
    size_t written = 0;
    const int64_t deadline = NowMs() + kWriteTimeoutMs;
    while (written < bytes.size()) {
        ssize_t n = write(mCommandFd, bytes.data() + written, bytes.size() - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        // The pipe is full: keep reading meanwhile, so that a browser busy
        // writing to us never waits on us while we wait on it.
        int64_t left = deadline - NowMs();
        if (left <= 0) return false;
        pollfd entries[2] = {{mCommandFd, POLLOUT, 0}, {mReplyFd, POLLIN, 0}};
        if (poll(entries, 2, static_cast<int>(left)) < 0 && errno != EINTR) return false;
        if ((entries[1].revents & (POLLIN | POLLHUP)) && !ReadAvailable()) return false;
        if (entries[0].revents & (POLLERR | POLLHUP)) return false;
    }
    return true;
}

bool ChromiumCore::ReadAvailable() {
    char chunk[65536];
    for (;;) {
        ssize_t n = read(mReplyFd, chunk, sizeof(chunk));
        if (n > 0) {
            mIncoming.append(chunk, static_cast<size_t>(n));
            continue;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

void ChromiumCore::Pump(int32_t timeoutMs) {
    if (mAlive && mReplyFd >= 0) {
        pollfd entry = {mReplyFd, POLLIN, 0};
        int ready = poll(&entry, 1, timeoutMs < 0 ? 0 : timeoutMs);
        if (ready > 0 && !ReadAvailable()) {
            HandleBuffered();
            Lost();
            return;
        }
    }
    HandleBuffered();
    RecoverCrashed();
}

void ChromiumCore::RecoverCrashed() {
    const int64_t now = NowMs();
    for (ChromiumView* view : mViews)
        if (view->mRecoverAtMs != 0 && now >= view->mRecoverAtMs && !view->mGone && mAlive) view->Recover(now);
}

void ChromiumCore::HandleBuffered() {
    size_t start = 0;
    for (;;) {
        size_t end = mIncoming.find('\0', start);
        if (end == std::string::npos) break;
        HandleMessage(mIncoming.data() + start, end - start);
        start = end + 1;
    }
    if (start > 0) mIncoming.erase(0, start);
}

void ChromiumCore::HandleMessage(const char* text, size_t length) {
    Json message = Json::parse(text, text + length, nullptr, false);
    if (message.is_discarded() || !message.is_object()) return;
    auto id = message.find("id");
    if (id != message.end()) {
        if (!id->is_number_integer()) return;
        const int64_t number = id->get<int64_t>();
        if (mAwaited.erase(number)) mArrived[number] = std::move(message);
        return;
    }
    auto method = message.find("method");
    if (method == message.end() || !method->is_string()) return;
    Json& params = message["params"];
    if (!params.is_object()) params = Json::object();
    const std::string name = method->get<std::string>();
    if (name == "Target.detachedFromTarget") {
        auto session = params.find("sessionId");
        if (session != params.end() && session->is_string()) {
            auto found = mSessions.find(session->get<std::string>());
            if (found != mSessions.end()) found->second->mGone = true;
        }
        return;
    }
    auto session = message.find("sessionId");
    if (session == message.end() || !session->is_string()) return;
    auto found = mSessions.find(session->get<std::string>());
    if (found != mSessions.end()) found->second->HandleEvent(name, params);
}

bool ChromiumCore::Wait(int64_t id, int32_t timeoutMs, Json& reply, const ChromiumView* view) {
    const int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        auto arrived = mArrived.find(id);
        if (arrived != mArrived.end()) {
            reply = std::move(arrived->second);
            mArrived.erase(arrived);
            return true;
        }
        const int64_t left = deadline - NowMs();
        if (!mAlive || left <= 0 || (view && (view->mDead || view->mGone))) {
            mAwaited.erase(id);
            return false;
        }
        Pump(static_cast<int32_t>(left));
    }
}

bool ChromiumCore::Call(const char* method, const Json& params, const std::string& session, Json& result) {
    int64_t id = Send(method, params, session, true);
    Json reply;
    if (!id || !Wait(id, kCallTimeoutMs, reply, nullptr)) return false;
    auto found = reply.find("result");
    if (found == reply.end() || !found->is_object()) return false;
    result = std::move(*found);
    return true;
}

// ----------------------------------------------------------------------------
// The views

void ChromiumView::SendSetup() {
    mCore->Send("Page.enable", Json::object(), mSession, false);
    mCore->Send("Page.setLifecycleEventsEnabled", {{"enabled", true}}, mSession, false);
    mCore->Send("Runtime.enable", Json::object(), mSession, false);
    mCore->Send("Inspector.enable", Json::object(), mSession, false);
    mCore->Send("Runtime.addBinding", {{"name", "zrkCursor"}}, mSession, false);
    mCore->Send("Page.addScriptToEvaluateOnNewDocument", {{"source", kCursorScript}}, mSession, false);
    mCore->Send("Emulation.setDefaultBackgroundColorOverride", {{"color", {{"r", 0}, {"g", 0}, {"b", 0}, {"a", 0}}}},
                mSession, false);
    mCore->Send("Emulation.setDeviceMetricsOverride",
                {{"width", mWidth}, {"height", mHeight}, {"deviceScaleFactor", 1}, {"mobile", false}}, mSession,
                false);
    mCore->Send("Network.setCacheDisabled", {{"cacheDisabled", true}}, mSession, false);
    mCore->Send("Page.startScreencast", {{"format", "png"}, {"everyNthFrame", 1}}, mSession, false);
}

void ChromiumView::Recover(int64_t now) {
    SendSetup();
    if (mUrl.empty()) {
        mRecoverAtMs = 0;
        mDead = false;
        return;
    }
    Navigate();
    if (mListener) mListener->OnBeginNavigation();
    // Tried again until the page has loaded.
    mRecoverAtMs = now + kRecoverRetryMs;
}

void ChromiumView::Navigate() {
    mNavigating = true;
    mLoader.clear();
    mCore->Send("Page.navigate", {{"url", mUrl}}, mSession, false);
}

void ChromiumView::LoadFile(const std::string& path) {
    if (mGone) return;
    mUrl = FileUrlFromPath(AbsoluteNativePath(path));
    Navigate();
}

void ChromiumView::ExecuteJavascript(const HtmlText& script) {
    if (mGone || mDead) return;
    mCore->Send("Runtime.evaluate", {{"expression", Utf16ToUtf8(script)}, {"silent", true}}, mSession, false);
}

HtmlFuture ChromiumView::ExecuteJavascriptWithResult(const HtmlText& script) {
    HtmlFuture future;
    future.mView = this;
    if (mGone || mDead) return future;
    future.mRequest = mCore->Send("Runtime.evaluate",
                                  {{"expression", Utf16ToUtf8(script)},
                                   {"returnByValue", true},
                                   {"silent", true},
                                   {"timeout", kEvaluateLimitMs}},
                                  mSession, true);
    return future;
}

HtmlText ChromiumView::WaitForResult(int64_t request, int32_t timeoutMs) {
    if (request == 0) return HtmlText();
    Json reply;
    if (!mCore->Wait(request, timeoutMs, reply, this)) return HtmlText();
    auto result = reply.find("result");
    if (result == reply.end() || !result->is_object() || result->contains("exceptionDetails")) return HtmlText();
    auto value = result->find("result");
    if (value == result->end() || !value->is_object()) return HtmlText();
    auto text = value->find("value");
    if (text == value->end() || !text->is_string()) return HtmlText();
    return Utf8ToUtf16(text->get<std::string>());
}

bool ChromiumView::IsDirty() {
    mCore->Pump(0);
    return mDirty;
}

const HtmlRenderBuffer* ChromiumView::Render() {
    mCore->Pump(0);
    if (mDirty) {
        mDirty = false;
        std::string png;
        if (DecodeBase64(mFrameData.data(), mFrameData.size(), png) &&
            DecodePngFrame(reinterpret_cast<const uint8_t*>(png.data()), png.size(), kMaxFrameSide, mBuffer))
            mHasBuffer = true;
        std::string().swap(mFrameData);
    }
    return mHasBuffer ? &mBuffer : nullptr;
}

bool ChromiumView::Resize(int32_t width, int32_t height, bool repaint, int32_t timeoutMs) {
    if (mGone || width <= 0 || height <= 0) return false;
    mWidth = width;
    mHeight = height;
    mCore->Send("Emulation.setDeviceMetricsOverride",
                {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}}, mSession,
                false);
    return true;
}

void ChromiumView::SendMouse(const char* type, const char* button) {
    if (mGone || mDead) return;
    mCore->Send("Input.dispatchMouseEvent",
                {{"type", type}, {"x", mMouseX}, {"y", mMouseY}, {"button", button}, {"buttons", mButtons},
                 {"clickCount", 1}},
                mSession, false);
}

void ChromiumView::InjectMouseMove(int32_t x, int32_t y) {
    mMouseX = x;
    mMouseY = y;
    const char* held = (mButtons & 1) ? "left" : (mButtons & 2) ? "right" : (mButtons & 4) ? "middle" : "none";
    SendMouse("mouseMoved", held);
}

namespace {
const char* ButtonName(int32_t button) {
    return button == kHtmlMouseRight ? "right" : button == kHtmlMouseMiddle ? "middle" : "left";
}
int32_t ButtonBit(int32_t button) { return button == kHtmlMouseRight ? 2 : button == kHtmlMouseMiddle ? 4 : 1; }
}  // namespace

void ChromiumView::InjectMouseDown(int32_t button) {
    mButtons |= ButtonBit(button);
    SendMouse("mousePressed", ButtonName(button));
}

void ChromiumView::InjectMouseUp(int32_t button) {
    mButtons &= ~ButtonBit(button);
    SendMouse("mouseReleased", ButtonName(button));
}

void ChromiumView::InjectMouseWheel(int32_t vertical, int32_t horizontal) {
    if (mGone || mDead) return;
    // A positive amount scrolls up; the protocol's positive delta scrolls down.
    mCore->Send("Input.dispatchMouseEvent",
                {{"type", "mouseWheel"}, {"x", mMouseX}, {"y", mMouseY}, {"deltaX", -horizontal},
                 {"deltaY", -vertical}},
                mSession, false);
}

void ChromiumView::InjectKeyboardEvent(const HtmlKeyEvent& event) {
    if (mGone || mDead || IsBrowserShortcut(event)) return;
    const std::string text = UnitsToUtf8(event.mText, 4);
    const std::string unmodified = UnitsToUtf8(event.mUnmodifiedText, 4);
    const char* type = event.mType == kHtmlKeyDown ? "rawKeyDown" : event.mType == kHtmlKeyUp ? "keyUp" : "char";
    Json params = {{"type", type},
                   {"modifiers", ProtocolModifiers(event.mModifiers)},
                   {"windowsVirtualKeyCode", event.mVirtualKeyCode},
                   {"nativeVirtualKeyCode", event.mNativeKeyCode},
                   {"key", DomKeyValue(event, text)}};
    std::string identifier(event.mKeyIdentifier, strnlen(event.mKeyIdentifier, sizeof(event.mKeyIdentifier)));
    if (!identifier.empty()) params["keyIdentifier"] = identifier;
    if (event.mType == kHtmlKeyChar) {
        params["text"] = text;
        params["unmodifiedText"] = unmodified.empty() ? text : unmodified;
    }
    mCore->Send("Input.dispatchKeyEvent", params, mSession, false);
}

void ChromiumView::HandleEvent(const std::string& method, Json& params) {
    if (method == "Page.screencastFrame") {
        auto data = params.find("data");
        if (data != params.end() && data->is_string()) {
            mFrameData = std::move(data->get_ref<std::string&>());
            mDirty = true;
        }
        auto frameSession = params.find("sessionId");
        if (frameSession != params.end() && frameSession->is_number_integer())
            mCore->Send("Page.screencastFrameAck", {{"sessionId", *frameSession}}, mSession, false);
    } else if (method == "Page.frameStartedNavigating") {
        auto frame = params.find("frameId");
        auto loader = params.find("loaderId");
        auto url = params.find("url");
        if (frame == params.end() || *frame != mTargetId || loader == params.end() || !loader->is_string()) return;
        // The blank page a new target starts with is no page of ours.
        if (url != params.end() && *url == "about:blank") return;
        if (!mNavigating) {
            // A navigation the page began itself.
            if (mUrl.empty()) return;
            mNavigating = true;
            if (mListener) mListener->OnBeginNavigation();
        }
        mLoader = loader->get<std::string>();
    } else if (method == "Page.lifecycleEvent") {
        auto name = params.find("name");
        auto frame = params.find("frameId");
        auto loader = params.find("loaderId");
        if (name == params.end() || *name != "load" || frame == params.end() || *frame != mTargetId ||
            loader == params.end() || !loader->is_string() || !mNavigating || *loader != mLoader)
            return;
        mNavigating = false;
        mDead = false;
        mRecoverAtMs = 0;
        if (mListener) mListener->OnFinishLoading();
    } else if (method == "Page.javascriptDialogOpening") {
        // Nobody can answer a dialog: it is closed at once, so the page goes on.
        mCore->Send("Page.handleJavaScriptDialog", {{"accept", true}, {"promptText", ""}}, mSession, false);
    } else if (method == "Runtime.bindingCalled") {
        auto name = params.find("name");
        auto payload = params.find("payload");
        if (name != params.end() && name->is_string() && *name == "zrkCursor" && payload != params.end() &&
            payload->is_string() && mListener)
            mListener->OnChangeCursor(CursorCodeFromCss(payload->get<std::string>()));
    } else if (method == "Inspector.targetCrashed") {
        // Its pending answers will never come: waits end at once, nothing is
        // sent to it, and shortly (once the browser has settled the crash)
        // it is set up and loaded again.
        mDead = true;
        mRecoverAtMs = NowMs() + kRecoverDelayMs;
    } else if (method == "Inspector.detached") {
        mGone = true;
    }
}

}  // namespace

HtmlCore* CreateChromiumHtmlCore(const HtmlCoreConfig& config) {
    ChromiumCore* core = new ChromiumCore();
    if (!core->Start(config)) {
        delete core;
        return nullptr;
    }
    return core;
}

}  // namespace ZRK
