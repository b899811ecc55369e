// The Lua steps of the program's first frame and the output collection of
// every drawn frame, through the real main loop.
#include <gtest/gtest.h>

#include <SDL.h>

#include "game/zrk_game.h"
#include "robots/lua_manager.h"

using namespace ZRK;

TEST(LuaFrame, TheFirstFrameOpensLuaAndEveryDrawnFrameCollectsItsOutput) {
    ZRKGame* savedGame = gGame;
    LuaManager* savedLua = gLuaManager;
    ZRKGame* game = new ZRKGame();
    LuaManager* lua = new LuaManager();
    game->InitSystems();
    int exitCode = 0;
    ASSERT_TRUE(game->RunPass(&exitCode));
    ASSERT_TRUE(game->mInitialised);
    ASSERT_NE(lua->mState, nullptr);

    // Values a script leaves on the stack become output lines when the next
    // frame is drawn; errors too.
    EXPECT_TRUE(lua->RunString("return zrk:GetPhysicsFrequency(), scene:SCN() ~= nil and 'scenario' or 'none'", false));
    EXPECT_FALSE(lua->RunString("math.random()", false));
    ASSERT_TRUE(game->RunPass(&exitCode));
    ASSERT_EQ(lua->GetOutputLineCount(), 3);
    EXPECT_EQ(lua->GetOutputLine(0), "210");
    EXPECT_EQ(lua->GetOutputLine(1), "scenario");
    EXPECT_NE(lua->GetOutputLine(2).find("attempt to call field 'random'"), std::string::npos);

    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(game->RunPass(&exitCode));
    delete lua;
    delete game;
    gGame = savedGame;
    gLuaManager = savedLua;
}
