// The main loop's pass after a robot was saved: the thumbnail request is taken
// in one step and the robot library is scanned again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "foundation/os_files.h"
#include "game/zrk_game.h"
#include "robots/robot_library.h"
#include "tests/support/temp_data_tree.h"

using namespace ZRK;

TEST(RobotThumbnailPass, TakesTheRequestAndRescansTheLibrary) {
    test::TempDataTree tree;
    ASSERT_TRUE(tree.IsValid());
    ASSERT_EQ(mkdir(tree.GetPath("Robots").c_str(), 0777), 0);
    RobotLibrary* savedLibrary = gRobotLibrary;
    ZRKGame* savedGame = gGame;
    {
        RobotLibrary library(FromNativePath(tree.GetPath("Robots")));
        ASSERT_EQ(library.mFiles.mCount, 0);
        ZRKGame* game = new ZRKGame();
        game->InitSystems();
        int exitCode = 0;
        ASSERT_TRUE(game->RunPass(&exitCode));

        std::ofstream(tree.GetPath("Robots/saved.robot")) << "robot";
        game->mRobotThumbnailRequest = 1;
        ASSERT_TRUE(game->RunPass(&exitCode));
        EXPECT_EQ(game->mRobotThumbnailRequest, 0);
        ASSERT_EQ(library.mFiles.mCount, 1);
        EXPECT_EQ(library.mFiles[0], "saved.robot");
        EXPECT_EQ(library.mSelected, "saved.robot");
        delete game;
    }
    gGame = savedGame;
    gRobotLibrary = savedLibrary;
}
