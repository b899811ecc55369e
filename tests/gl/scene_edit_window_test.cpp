// Editing the terrain in the program's own loop under X, through SDL events:
// F2, F3 and 2 for the terrain mode, a click on a hill, a Shift-drag, Ctrl+S.
// The scene file is written into a data tree of the test's own: the test
// program copies itself into that tree's bin/ and runs the editing there, so
// that the copy's data directory is the tree.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/files.h"
#include "game/zrk_game.h"
#include "scene/scene_file.h"
#include "tests/support/game_passes.h"
#include "tests/support/sdl_events.h"
#include "tests/support/temp_data_tree.h"

using namespace ZRK;
using ZRK::test::PassUntil;
using ZRK::test::PushKey;
using ZRK::test::PushMouseButton;
using ZRK::test::PushMouseMotion;

namespace {

const char* const kInsideTreeVariable = "ZRK_SCENE_EDIT_IN_TREE";

// A few frames with due ticks.
bool Frames(ZRKGame& game, int ticks = 6) { return test::RunTicks(game, ticks); }

bool BoundsHold(const BendObject& object, VectorF p) {
    const RectF& b = object.mFillBatch.mBounds;
    return b.mP1.mX <= p.mX && p.mX <= b.mP2.mX && b.mP1.mY <= p.mY && p.mY <= b.mP2.mY;
}

// A window point over exactly one terrain object of any layer but the sky's
// (the farthest, behind everything, which a click reaches last), one of layer
// 0; the object's index in the scene's list, or -1.
int32_t FindLoneHill(const ZRKGame& game, VectorI& pixel) {
    const SceneLayers& layers = game.mLayers;
    for (int y = 100; y < game.mWindowHeight - 100; y += 20) {
        for (int x = 100; x < game.mWindowWidth - 100; x += 20) {
            const VectorF unit(static_cast<float>(x) / static_cast<float>(game.mWindowWidth),
                               static_cast<float>(y) / static_cast<float>(game.mWindowHeight));
            int32_t count = 0;
            const BendObject* under = nullptr;
            for (int32_t l = 1; l < layers.mLayers.mCount; ++l)
                for (const BendObject* object : layers.mLayers[l]->mBendObjects)
                    if (BoundsHold(*object, layers.UnitToLayerPoint(layers.mFirstLayer + l, unit))) {
                        ++count;
                        under = object;
                    }
            if (count == 1 && under->mLayer == 0) {
                pixel = VectorI(x, y);
                return game.mBendObjects.IndexOf(under);
            }
        }
    }
    return -1;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ExpectSameEdges(const BendGrid& a, const BendGrid& b) {
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(a.mEdges[k].mStart, b.mEdges[k].mStart) << k;
        EXPECT_EQ(a.mEdges[k].mEnd, b.mEdges[k].mEnd) << k;
    }
}

// The editing itself, run by the copy inside the data tree.
void EditInsideTheTree() {
    ZRKGame* saved = gGame;
    ZRKGame* game = new ZRKGame();
    game->InitSystems();
    ASSERT_TRUE(PassUntil(*game, [game] { return game->mInitialised; }, 30));
    ASSERT_GT(game->mBendObjects.mCount, 0) << "the tree's scene file has terrain";

    // Edit mode with the editor windows hidden, then the terrain mode.
    PushKey(SDL_KEYDOWN, SDLK_F2);
    PushKey(SDL_KEYUP, SDLK_F2);
    ASSERT_TRUE(Frames(*game));
    ASSERT_EQ(game->mCamera.mGameMode, 0);
    PushKey(SDL_KEYDOWN, SDLK_F3);
    PushKey(SDL_KEYUP, SDLK_F3);
    ASSERT_TRUE(Frames(*game));
    PushKey(SDL_KEYDOWN, SDLK_2);
    PushKey(SDL_KEYUP, SDLK_2);
    ASSERT_TRUE(Frames(*game));
    ASSERT_TRUE(game->mWindowManager.mAllHidden);
    ASSERT_EQ(game->mEditState.mEditWhat, kEditTerrain);
    // The camera settled, so that the layers' views stay put.
    game->mCamera.mPosition = game->mCamera.mTarget;
    game->mCamera.mZoom = game->mCamera.mTargetZoom = 1.5f;
    game->mCamera.mZoomSpeed = 0;
    ASSERT_TRUE(Frames(*game));

    // A click on a hill selects it.
    VectorI at(0, 0);
    const int32_t index = FindLoneHill(*game, at);
    ASSERT_GE(index, 0) << "no hill stands alone in the view";
    PushMouseMotion(at.mX, at.mY);
    ASSERT_TRUE(Frames(*game));
    PushMouseButton(SDL_MOUSEBUTTONDOWN, at.mX, at.mY);
    ASSERT_TRUE(Frames(*game));
    PushMouseButton(SDL_MOUSEBUTTONUP, at.mX, at.mY);
    ASSERT_TRUE(Frames(*game));
    BendObject* hill = game->mBendObjects[index];
    ASSERT_EQ(game->STO(), hill);
    ASSERT_TRUE(hill->mSelected);

    // Shift and a drag: the hill follows the mouse's motion, taken into its layer.
    const VectorF startCentre = hill->mGrid.GetCentre();
    const Layer& layer = *game->mLayers.GetLayer(0);
    const VectorF viewSize = layer.mViewMax - layer.mViewMin;
    PushKey(SDL_KEYDOWN, SDLK_LSHIFT);
    ASSERT_TRUE(Frames(*game));
    PushMouseButton(SDL_MOUSEBUTTONDOWN, at.mX, at.mY);
    ASSERT_TRUE(Frames(*game));
    const VectorI drag(120, -40);
    for (int step = 1; step <= 4; ++step) {
        PushMouseMotion(at.mX + drag.mX * step / 4, at.mY + drag.mY * step / 4);
        ASSERT_TRUE(Frames(*game, 2));
    }
    PushMouseButton(SDL_MOUSEBUTTONUP, at.mX + drag.mX, at.mY + drag.mY);
    ASSERT_TRUE(Frames(*game));
    PushKey(SDL_KEYUP, SDLK_LSHIFT);
    ASSERT_TRUE(Frames(*game));
    const VectorF moved = hill->mGrid.GetCentre() - startCentre;
    EXPECT_NEAR(moved.mX, viewSize.mX * static_cast<float>(drag.mX) / static_cast<float>(game->mWindowWidth), 0.5f);
    EXPECT_NEAR(moved.mY, viewSize.mY * static_cast<float>(drag.mY) / static_cast<float>(game->mWindowHeight), 0.5f);
    EXPECT_GT(std::fabs(moved.mX), 10.0f);
    BendGrid dropped;
    dropped.CopyFrom(hill->mGrid);

    // Ctrl+S writes the tree's scene file and loads it back.
    const std::string file = GetDataDirectory() + kSceneFileName;
    PushKey(SDL_KEYDOWN, SDLK_LCTRL);
    PushKey(SDL_KEYDOWN, SDLK_s);
    PushKey(SDL_KEYUP, SDLK_s);
    PushKey(SDL_KEYUP, SDLK_LCTRL);
    ASSERT_TRUE(Frames(*game));
    EXPECT_EQ(game->mSceneSavedCounter < game->mSceneSavedLimit, true) << "saved: " << file;
    ASSERT_GT(game->mBendObjects.mCount, index);
    ExpectSameEdges(game->mBendObjects[index]->mGrid, dropped);
    // The file read into a scene of its own holds the hill where it was dropped.
    Scene reread;
    ASSERT_TRUE(reread.LoadSceneFrom(file));
    ASSERT_GT(reread.mBendObjects.mCount, index);
    ExpectSameEdges(reread.mBendObjects[index]->mGrid, dropped);

    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    int exitCode = -1;
    EXPECT_FALSE(game->RunPass(&exitCode));
    delete game;
    gGame = saved;
}

}  // namespace

TEST(SceneEditWindow, AClickedHillIsDraggedAndSavedWhereItWasDropped) {
    if (std::getenv(kInsideTreeVariable)) {
        EditInsideTheTree();
        return;
    }
    // This program, copied into a data tree with the project's data, runs
    // this test again there.
    test::TempDataTree tree;
    ASSERT_TRUE(tree.CopyProjectData(std::string(ZRK_SOURCE_DIR) + "/data", ""));
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    const std::string bin = tree.GetPath("bin");
    ASSERT_EQ(std::system(("cp '" + std::string(self) + "' '" + bin + "/zrk_tests_gl'").c_str()), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(bin.c_str()) != 0) _exit(127);
        setenv(kInsideTreeVariable, "1", 1);
        execl("./zrk_tests_gl", "zrk_tests_gl", "--gtest_filter=SceneEditWindow.*", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The tree's scene file is the edited one.
    EXPECT_NE(ReadWholeFile(tree.GetPath("Scenes/Scene01.zrs")),
              ReadWholeFile(std::string(ZRK_SOURCE_DIR) + "/data/Scenes/Scene01.zrs"));
}
