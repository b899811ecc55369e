// The golden run: a recording of the default scene that the test suite replays
// sample by sample (tests/game/golden_run_test.cpp), so that any change to the
// physics that moves a single bit of the world is seen.
//
//   cmake --build build --target golden_run
//   data/bin/golden_run record tests/fixtures/golden_run.zrr
//   data/bin/golden_run replay tests/fixtures/golden_run.zrr [--threads N]
//
// The program starts the game as the player's program does (headless: no
// window, the null HTML engine), from the data directory beside its folder,
// then, right after the restart that begins the run, drops the extra toys of
// AddGoldenToys: enough toys that the physics tick's loops go to the worker
// team. Recording, it drives the robots through the keyboard and the mouse for
// about 6,000 ticks (both ways, brake, aim, shoot, next and previous robot) and
// saves the run with the game's recording writer. Replaying, it loads the file
// as Ctrl+Shift+F12 does, drops the same toys after the replay's restart, runs
// the fast replay to the end of the keys and prints every sample, recorded and
// replayed, and DETERMINISM OK (exit code 0) or DETERMINISM CORRUPTED (1);
// --threads 0 runs with parallelism off, N > 0 with N threads. The file holds
// only the keys and the samples, so the program itself (F12), which restarts
// without the extra toys, does not replay it.
//
// When to record again: a change that is meant to change the physics results
// (a new rule in the solver, a changed constant, a changed default scene, robot
// or picture) records the run again with this program and commits the new
// file, and its description (the commit message, the closing note of its
// issue) says so. A change that is meant to keep the
// results (speed work, hardening, clean-up) leaves the file as it is: the test
// failing then means the change moved the world.
#include <SDL.h>
#include <dirent.h>
#include <omp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/files.h"
#include "foundation/os_files.h"
#include "foundation/profiler.h"
#include "game/zrk_game.h"
#include "robots/robot.h"
#include "scene/physics_settings.h"

using namespace ZRK;

namespace {

// A pass of the main loop every 34 ms: 7 ticks at 210 ticks per second.
const unsigned int kPassMs = 34;
// The run's length in ticks, rounded up to whole passes.
const int32_t kRunTicks = 6000;

// One column of extra toys: dropped from the top at `x`, one above the other.
struct ToyColumn {
    float mX;
    float mTopY;
    int32_t mCount;
};

// The extra toys: short columns dropped onto the terrain, from west to east
// the lowland, the ditch under the jetty's west end, the rock pit east of the
// mesa and the eastern plain, where they pile up and rest.
const ToyColumn kColumns[] = {
    // The lowland.
    {-3700, 900, 4}, {-3560, 900, 4}, {-3420, 900, 4}, {-3280, 900, 4}, {-2800, 900, 4},
    {-2660, 900, 4}, {-2520, 900, 4}, {-2380, 900, 4}, {-1000, 900, 4}, {-860, 900, 4},
    // The ditch.
    {-640, 1100, 4}, {-500, 1100, 4}, {-360, 1100, 4}, {-220, 1100, 4},
    // The pit.
    {2260, 500, 4}, {2400, 500, 4}, {2540, 500, 4}, {2680, 500, 4}, {2820, 500, 4}, {2960, 500, 4},
    // The eastern plain.
    {3350, -350, 4}, {3490, -350, 4}, {3630, -350, 4}, {4300, -350, 4}, {4440, -350, 4},
    {4580, -350, 4}, {4720, -350, 4}, {4860, -350, 4},
};
const float kToySpacing = 95.0f;
const float kToyScale = 0.7f;

// The extra toys, in a fixed order: pictures, turns and spins by their place.
void AddGoldenToys(ZRKGame& game) {
    int32_t k = 0;
    for (const ToyColumn& column : kColumns) {
        for (int32_t i = 0; i < column.mCount; ++i, ++k) {
            char picture[40];
            std::snprintf(picture, sizeof(picture), "Toys\\new\\NewToys_%02d.png", static_cast<int>(k % 12) + 1);
            const VectorF position(column.mX + static_cast<float>((k * 7) % 23 - 11),
                                   column.mTopY - kToySpacing * static_cast<float>(i));
            const float turn = 0.37f * static_cast<float>(k % 9);
            const float spin = static_cast<float>(k % 5) - 2.0f;
            game.AddToy("", nullptr, picture, position, turn, VectorF(0, 0), spin, k % 7 == 3 ? 0.9f : 0.0f,
                        VectorF(kToyScale, kToyScale), 1.0f + 0.25f * static_cast<float>(k % 4), k % 3 == 0, 0);
        }
    }
}

// Keys held from a tick on, and where the mouse points meanwhile (a window
// position, moved in small loops around it).
struct Phase {
    int32_t mStart;     // first tick
    SDLKey mKeys[3];    // held over the phase (SDLK_UNKNOWN: none)
    bool mMouseButton;  // mouse button 1 held
    int mMouseX, mMouseY;
};

// The player: the spider (the robot built last) walks both ways and brakes;
// the tank, the previous robot, aims with its keys and the mouse and shoots
// east over the pit, into its far rim and the toys beyond, then drives; the
// spider again, and the buggy, the next robots, drive both ways; the spider
// and the tank, two robots back, drive shooting and brake.
const Phase kPhases[] = {
    {0, {}, false, 500, 340},                       // the robots land
    {400, {SDLK_d}, false, 700, 300},               // the spider walks right
    {650, {SDLK_SPACE}, false, 700, 300},           // and brakes
    {750, {SDLK_a}, false, 300, 300},               // left
    {1100, {SDLK_a, SDLK_w}, false, 300, 300},      // left, up
    {1200, {SDLK_SPACE}, false, 500, 340},          // brakes
    {1300, {SDLK_q}, false, 900, 300},              // the tank
    {1310, {SDLK_UP}, false, 900, 300},             // aims up
    {1450, {SDLK_DOWN}, false, 900, 300},           // aims down
    {1600, {}, true, 970, 300},                     // shoots east, where the mouse points
    {1850, {SDLK_a}, false, 970, 300},              // drives left
    {2000, {SDLK_SPACE}, false, 900, 320},          // brakes
    {2100, {SDLK_d}, false, 900, 320},              // right
    {2250, {SDLK_SPACE}, false, 500, 340},          // brakes
    {2300, {SDLK_e}, false, 500, 340},              // the spider again
    {2310, {SDLK_a, SDLK_s}, false, 300, 340},      // left, down
    {2600, {SDLK_d}, false, 700, 340},              // right
    {2800, {SDLK_e}, false, 500, 340},              // the buggy
    {2810, {SDLK_a}, false, 200, 340},              // left, down the cliff
    {3500, {SDLK_SPACE}, false, 500, 340},          // brakes
    {3600, {SDLK_d}, false, 800, 340},              // right
    {4300, {SDLK_SPACE, SDLK_d}, false, 800, 340},  // brakes while driving
    {4400, {SDLK_q}, false, 500, 340},              // the spider
    {4410, {}, false, 900, 320},
    {4420, {SDLK_q}, false, 900, 320},               // the tank
    {4430, {SDLK_a, SDLK_RETURN}, false, 970, 300},  // left, shooting
    {4700, {SDLK_a}, false, 900, 300},               // left
    {4900, {SDLK_d}, false, 900, 340},               // right
    {5300, {SDLK_SPACE}, false, 500, 340},           // brakes
    {5500, {}, false, 500, 340},                     // rests
};
const int32_t kPhaseCount = static_cast<int32_t>(sizeof(kPhases) / sizeof(kPhases[0]));

// The phase of a tick.
const Phase& PhaseAt(int32_t tick) {
    int32_t index = 0;
    while (index + 1 < kPhaseCount && kPhases[index + 1].mStart <= tick) ++index;
    return kPhases[index];
}

bool Holds(const Phase& phase, SDLKey key) {
    for (SDLKey held : phase.mKeys)
        if (held == key && key != SDLK_UNKNOWN) return true;
    return false;
}

// One event to the game, as its event pump hands them over: a key going down
// or up, mouse button 1 going down or up at (x, y), or the mouse moving there.
void SendEvent(ZRKGame& game, Uint8 type, SDLKey key, int x, int y) {
    SDL_Event event = {};
    event.type = type;
    const Uint8 state = type == SDL_KEYDOWN || type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
        event.key.state = state;
        event.key.keysym.sym = key;
    } else if (type == SDL_MOUSEMOTION) {
        event.motion.x = static_cast<Uint16>(x);
        event.motion.y = static_cast<Uint16>(y);
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = state;
        event.button.x = static_cast<Uint16>(x);
        event.button.y = static_cast<Uint16>(y);
    }
    game.HandleEvent(event);
}

// The mouse's window position in a pass: a small loop around the phase's point.
void MousePosition(const Phase& phase, int32_t pass, int& x, int& y) {
    const int32_t a = pass % 24;
    const int32_t b = pass % 16;
    x = phase.mMouseX + (a < 12 ? a : 24 - a) * 4 - 24;
    y = phase.mMouseY + (b < 8 ? b : 16 - b) * 4 - 16;
}

// The events of a pass: what changed since the last pass's phase.
void SendPassEvents(ZRKGame& game, int32_t pass, const Phase* last, const Phase& now) {
    int x, y;
    MousePosition(now, pass, x, y);
    SendEvent(game, SDL_MOUSEMOTION, SDLK_UNKNOWN, x, y);
    if (last == &now) return;
    static const SDLKey kAllKeys[] = {SDLK_w,  SDLK_s,    SDLK_a,      SDLK_d, SDLK_SPACE,
                                      SDLK_UP, SDLK_DOWN, SDLK_RETURN, SDLK_e, SDLK_q};
    for (SDLKey key : kAllKeys) {
        const bool was = last && Holds(*last, key);
        const bool is = Holds(now, key);
        if (was && !is) SendEvent(game, SDL_KEYUP, key, x, y);
        if (!was && is) SendEvent(game, SDL_KEYDOWN, key, x, y);
    }
    const bool wasButton = last && last->mMouseButton;
    if (wasButton && !now.mMouseButton) SendEvent(game, SDL_MOUSEBUTTONUP, SDLK_UNKNOWN, x, y);
    if (!wasButton && now.mMouseButton) SendEvent(game, SDL_MOUSEBUTTONDOWN, SDLK_UNKNOWN, x, y);
}

// The game as the program starts it, without its window: the statistics
// table, the input devices, the physics frequency, the camera's view, and the
// first frame's start-up (the Lua state, the default scene, the editor windows).
ZRKGame& StartGame(unsigned int& now) {
    ZRKGame& game = *gGame;
    gProfiler->Init();
    game.mInput.Reset();
    game.SetPhysicsFrequency(210);
    game.mCamera.SetViewSize(game.mWindowWidth, game.mWindowHeight);
    now = 1000;
    game.mLastTicks = now;
    game.Frame(now);
    return game;
}

// Threads of this process: the worker team's and the calling thread.
int CountThreads() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return 0;
    int count = 0;
    while (dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
    return count;
}

int Record(const std::string& path) {
    unsigned int now = 0;
    ZRKGame& game = StartGame(now);
    game.Reset();  // a run starts from a restart, as its replay does
    AddGoldenToys(game);
    const int32_t toysAtStart = game.mToys.GetCount();
    int32_t fewest = toysAtStart;
    int32_t most = toysAtStart;
    const Phase* last = nullptr;
    for (int32_t pass = 0; game.mTick < kRunTicks; ++pass) {
        const Phase& phase = PhaseAt(game.mTick);
        SendPassEvents(game, pass, last, phase);
        last = &phase;
        now += kPassMs;
        game.Frame(now);
        const int32_t toys = game.mToys.GetCount();
        fewest = toys < fewest ? toys : fewest;
        most = toys > most ? toys : most;
    }
    int32_t alive = 0;
    for (const Robot* robot : game.mRobots) alive += robot->mDead ? 0 : 1;
    std::printf("ticks %d, toys %d at the start, %d to %d at the ends of the passes, %d robots alive of %d\n",
                game.mTick, toysAtStart, fewest, most, alive, game.mRobots.mCount);
    // What F11 does, into the given file.
    game.StartReplay();
    if (!game.SaveRecordingTo(FromNativePath(path))) {
        std::fprintf(stderr, "golden_run: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("saved %d samples and %d key blocks to %s\n", game.mReferenceSamples.mCount,
                game.mRecordedKeyBlocks.mCount, path.c_str());
    return 0;
}

int Replay(const std::string& path) {
    unsigned int now = 0;
    ZRKGame& game = StartGame(now);
    // What Ctrl+Shift+F12 does, from the given file.
    game.StartReplay();
    if (!game.LoadRecordingFrom(FromNativePath(path))) {
        std::fprintf(stderr, "golden_run: cannot read %s\n", path.c_str());
        return 1;
    }
    game.mFastReplay = true;
    AddGoldenToys(game);
    int32_t fewest = game.mToys.GetCount();
    while (game.mTick < game.mRecordedKeyBlocks.mCount && !game.mPaused) {
        now += kPassMs;
        game.Frame(now);
        if (game.mToys.GetCount() < fewest) fewest = game.mToys.GetCount();
    }
    const Array<DeterminismSample>& recorded = game.mReferenceSamples;
    const Array<DeterminismSample>& replayed = game.mDeterminismSamples;
    for (int32_t i = 0; i < recorded.mCount || i < replayed.mCount; ++i) {
        std::printf("sample %d", i);
        if (i < recorded.mCount) std::printf(" tick %d recorded %d", recorded[i].mTick, recorded[i].mChecksum);
        if (i < replayed.mCount) std::printf(" tick %d replayed %d", replayed[i].mTick, replayed[i].mChecksum);
        std::printf("\n");
    }
    std::printf("ticks %d of %d, fewest toys at the end of a pass %d, threads %d\n", game.mTick,
                game.mRecordedKeyBlocks.mCount, fewest, CountThreads());
    std::printf("%s\n", game.mDeterminismOK ? "DETERMINISM OK" : "DETERMINISM CORRUPTED");
    return game.mDeterminismOK ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "record") != 0 && std::strcmp(argv[1], "replay") != 0)) {
        std::fprintf(stderr, "usage: %s record|replay <recording file> [--threads N]\n", argv[0]);
        return 2;
    }
    // Headless: no browser, no window.
    setenv("ZRK_HTML_ENGINE", "null", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    int threads = -1;
    for (int i = 3; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "--threads") == 0) threads = std::atoi(argv[i + 1]);
    if (threads == 0) gPhysicsSettings->mParallelism = 0;
    if (threads > 0) omp_set_num_threads(threads);
    // The file is named from where the program was started; the pictures are
    // opened from the program's folder, as the program runs.
    char cwd[4096];
    std::string file = argv[2];
    if (file[0] != '/' && getcwd(cwd, sizeof(cwd))) file = std::string(cwd) + "/" + file;
    if (chdir(ToNativePath(GetModuleDirectory()).c_str()) != 0) return 1;
    return std::strcmp(argv[1], "record") == 0 ? Record(file) : Replay(file);
}
