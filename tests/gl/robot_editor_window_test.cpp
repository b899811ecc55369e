// The robot editor in the program's own loop under X: F7 shows the edited
// robot in the robot editor window, and a drag on one of its parts moves it,
// checked in the pixels of the frame.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <string>

#include "editor/edit_window.h"
#include "game/zrk_game.h"
#include "render/batch_builders.h"
#include "render/renderer.h"
#include "robots/robot_def.h"
#include "tests/support/game_passes.h"
#include "tests/support/sdl_events.h"
#include "tests/support/toy_picture_tree.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::PassUntil;
using ZRK::test::PushKey;
using ZRK::test::PushMouseButton;
using ZRK::test::PushMouseMotion;

namespace {

// A few passes with due ticks, so that pushed events reach the frame update.
bool Settle(ZRKGame& game) {
    bool ran = true;
    for (int i = 0; i < 30 && ran; ++i) {
        int exitCode = 0;
        ran = game.RunPass(&exitCode);
        usleep(10000);
    }
    return ran;
}

// The frame as the renderer draws it, read back before it is shown.
struct Frame {
    Array<uint8_t> mPixels;
    int32_t mWidth = 0;
    int32_t mHeight = 0;

    explicit Frame(ZRKGame& game) : mPixels(1) {
        Renderer& renderer = *gRenderer;
        renderer.mCommandList.Clear();
        renderer.BeginCommands();
        renderer.RenderScene(game, &game.mWindowManager, true);
        renderer.ExecuteCommands();
        mWidth = renderer.mWindowWidth;
        mHeight = renderer.mWindowHeight;
        renderer.ReadPixels(mPixels, mWidth, mHeight, false, false);
    }
    // The mean red of the 9 x 9 pixels round the window point.
    float RedAround(VectorI p) const {
        float sum = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const int x = p.mX + dx, y = mHeight - 1 - (p.mY + dy);
                sum += mPixels[(y * mWidth + x) * 3];
            }
        return sum / 81.0f;
    }
};

// The program-window pixel at which the robot editor shows the world point.
VectorI ScreenOf(const EditWindow& editor, VectorF world) {
    const RectF view = editor.mCamera.GetViewRect();
    const VectorF unit = (world - view.mP1) / view.GetSize();
    return VectorI(editor.mX + static_cast<int32_t>(std::lround(unit.mX * static_cast<float>(editor.mWidth))),
                   editor.mY + static_cast<int32_t>(std::lround(unit.mY * static_cast<float>(editor.mHeight))));
}

bool Inside(const EditWindow& editor, VectorI p) {
    return p.mX >= editor.mX && p.mX < editor.mX + editor.mWidth && p.mY >= editor.mY &&
           p.mY < editor.mY + editor.mHeight;
}

}  // namespace

TEST(RobotEditorWindow, F7ShowsTheRobotInTheWindowAndADragMovesAPart) {
    ZRK::test::ToyPictureTree pictures;
    const std::string source = std::string(ZRK_SOURCE_DIR) + "/data";
    for (const char* picture :
         {ZRK::test::kCratePicture, kFontTextureName, "Editor\\white.png", "Editor\\EditWindowFrameStuff.png",
          "Editor\\button1a.png", "Editor\\button1b.png", "Editor\\button2a.png", "Editor\\button2b.png",
          "Editor\\button3a.png", "Editor\\button3b.png"})
        ASSERT_TRUE(pictures.CopyPicture(source, picture)) << picture;
    pictures.Library();

    ZRKGame* saved = gGame;
    ZRKGame* game = new ZRKGame();
    game->InitSystems();
    ASSERT_TRUE(PassUntil(*game, [game] { return game->mInitialised; }));

    // The edited robot: a master body and a lid beside it, both crates.
    RobotDef& def = game->mEditedRobotDef;
    def.Clear();
    for (const char* name : {"body", "lid"}) {
        RobotObjectDef* object = def.mObjects.AddNew();
        object->mName.SetByString(name);
        object->mTexture = ZRK::test::kCratePicture;
    }
    def.mObjects[0]->mMaster = true;
    def.mObjects[0]->mPosition = VectorF(-60, 0);
    def.mObjects[1]->mPosition = VectorF(60, 0);
    def.SelectObject(0);

    // F7 opens the robot editor with the robot on its dark background.
    EditWindow* editor = game->mWindowManager.FindRobotEditor();
    ASSERT_NE(editor, nullptr);
    PushKey(SDL_KEYDOWN, SDLK_F7);
    PushKey(SDL_KEYUP, SDLK_F7);
    ASSERT_TRUE(PassUntil(*game, [&] {
        return editor->mVisible && editor->GetShowProgress() >= 1.0f && game->mPreviewRobot;
    }));
    const VectorI centre(editor->mX + editor->mWidth / 2, editor->mY + editor->mHeight / 2 + 40);
    PushMouseMotion(centre.mX, centre.mY);
    ASSERT_TRUE(PassUntil(*game, [&] { return game->mWindowManager.GetFocused() == editor; }));
    ASSERT_TRUE(Settle(*game));

    const VectorI body = ScreenOf(*editor, VectorF(-60, 0));
    const VectorI lid = ScreenOf(*editor, VectorF(60, 0));
    ASSERT_TRUE(Inside(*editor, body));
    ASSERT_TRUE(Inside(*editor, lid));
    {
        const Frame frame(*game);
        EXPECT_GT(frame.RedAround(body), 120.0f);  // the crate's brown
        EXPECT_GT(frame.RedAround(lid), 120.0f);
        const float background = frame.RedAround(ScreenOf(*editor, VectorF(0, 90)));
        EXPECT_NEAR(background, 50.0f, 8.0f);
    }

    // A click picks the lid; a drag of 100 pixels to the right moves it there.
    PushMouseMotion(lid.mX, lid.mY);
    ASSERT_TRUE(Settle(*game));
    PushMouseButton(SDL_MOUSEBUTTONDOWN, lid.mX, lid.mY);
    ASSERT_TRUE(Settle(*game));
    PushMouseButton(SDL_MOUSEBUTTONUP, lid.mX, lid.mY);
    ASSERT_TRUE(PassUntil(*game, [&] { return def.GetObjectSelectedIndex() == 1; }, 3));
    PushMouseButton(SDL_MOUSEBUTTONDOWN, lid.mX, lid.mY);
    ASSERT_TRUE(Settle(*game));
    for (int step = 1; step <= 20; ++step) {
        PushMouseMotion(lid.mX + 5 * step, lid.mY);
        int exitCode = 0;
        ASSERT_TRUE(game->RunPass(&exitCode));
        usleep(10000);
    }
    ASSERT_TRUE(Settle(*game));
    PushMouseButton(SDL_MOUSEBUTTONUP, lid.mX + 100, lid.mY);
    ASSERT_TRUE(Settle(*game));

    const float perPixel = editor->mCamera.GetViewRect().GetSize().mX / static_cast<float>(editor->mWidth);
    EXPECT_NEAR(def.mObjects[1]->mPosition.mX, 60 + 100 * perPixel, 2.0f);
    EXPECT_FLOAT_EQ(def.mObjects[0]->mPosition.mX, -60);
    {
        const Frame frame(*game);
        EXPECT_GT(frame.RedAround(VectorI(lid.mX + 100, lid.mY)), 120.0f);
        EXPECT_NEAR(frame.RedAround(VectorI(lid.mX - 10, lid.mY)), 50.0f, 8.0f);  // where the lid was
        EXPECT_GT(frame.RedAround(body), 120.0f);
    }

    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    int exitCode = -1;
    EXPECT_FALSE(game->RunPass(&exitCode));
    delete game;
    gGame = saved;
}
