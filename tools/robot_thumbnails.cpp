// The robot library's pictures of the committed robots: for every robot file
// of data/Robots, the thumbnail "<name>.robot.png" beside it, made as the
// robot editor makes it when the robot is saved.
//
//   cmake --build build --target robot_thumbnails
//   xvfb-run -a -s "-screen 0 1280x1024x24" data/bin/robot_thumbnails
//
// It needs a real X display (the pictures are drawn with OpenGL): Xvfb will
// do. The program starts the game as the player's program does, with the null
// HTML engine (no browser), from the data directory beside its folder, opens
// the robot editor as F7 does, then loads each robot file of the robot
// library into it as the library's Load does, runs passes of the main loop
// until the editor's preview robot is built from it, and saves the preview's
// thumbnail with the renderer, to the file the library shows. It prints each
// file written and ends with 0, or 1 when a robot could not be loaded or its
// picture not saved.
//
// When to run it: after a committed robot changes, in its file or in the
// pictures it wears (the asset generator wrote the robots or their pictures
// again): run it, look at the pictures and commit them with the robots. A
// robot saved from the robot editor gets its new thumbnail by itself.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/files.h"
#include "foundation/os_files.h"
#include "foundation/profiler.h"
#include "game/zrk_game.h"
#include "render/renderer.h"
#include "robots/robot_library.h"

using namespace ZRK;

namespace {

// Passes of the main loop a preview may take to be built before the robot
// counts as failed (a pass lasts at least kPassMs).
const int32_t kMaxPassesPerRobot = 200;
const Uint32 kPassMs = 10;

const std::string kRobotExtension = ".robot";

// One pass of the main loop, after a pause long enough for the pass to have
// a tick due. False when the program would end.
bool Pass(ZRKGame& game) {
    SDL_Delay(kPassMs);
    int exitCode = 0;
    return game.RunPass(&exitCode);
}

// The robot file loaded into the robot editor, its preview built and its
// thumbnail saved beside it, under the name the robot library reads.
bool SaveThumbnail(ZRKGame& game, const std::string& fileName) {
    if (fileName.size() <= kRobotExtension.size() ||
        fileName.compare(fileName.size() - kRobotExtension.size(), kRobotExtension.size(), kRobotExtension) != 0)
        return false;
    if (!game.LoadRobotDef(fileName)) {
        std::fprintf(stderr, "robot_thumbnails: cannot load %s\n", fileName.c_str());
        return false;
    }
    // Loading asks the editor for a new preview robot, built on a later pass.
    int32_t passes = 0;
    while (game.mEditedRobotDef.mRebuildRequested || !game.mPreviewRobot) {
        if (++passes > kMaxPassesPerRobot || !Pass(game)) {
            std::fprintf(stderr, "robot_thumbnails: no preview robot for %s\n", fileName.c_str());
            return false;
        }
    }
    const std::string stem = fileName.substr(0, fileName.size() - kRobotExtension.size());
    const std::string thumbnail = Renderer::GetRobotThumbnailFileName(stem);
    if (!gRenderer->SaveRobotThumbnail(game, thumbnail)) {
        std::fprintf(stderr, "robot_thumbnails: cannot save %s\n", ToNativePath(thumbnail).c_str());
        return false;
    }
    std::printf("%s\n", ToNativePath(thumbnail).c_str());
    return true;
}

}  // namespace

int main() {
    // No browser: the editor windows' pages are not needed for the pictures.
    setenv("ZRK_HTML_ENGINE", "null", 1);
    // Started from the program's folder, as the program is.
    if (chdir(ToNativePath(GetModuleDirectory()).c_str()) != 0) return 1;

    ZRKGame& game = *gGame;
    gProfiler->Init();
    game.InitSystems();
    // The first pass makes the context and starts the game up.
    if (!Pass(game)) return 1;
    game.ShowHideRobotEditor();
    if (!Pass(game)) return 1;

    if (!gRobotLibrary) return 1;
    gRobotLibrary->Rescan();
    if (gRobotLibrary->mFiles.mCount == 0) {
        std::fprintf(stderr, "robot_thumbnails: no robot files in %s\n", ToNativePath(gRobotLibrary->mFolder).c_str());
        return 1;
    }
    // The list as scanned now: the passes may scan the folder again.
    StringArray files;
    if (!files.Assign(gRobotLibrary->mFiles)) return 1;
    bool allSaved = true;
    for (int32_t i = 0; i < files.mCount; ++i) allSaved = SaveThumbnail(game, files[i]) && allSaved;
    return allSaved ? 0 : 1;
}
