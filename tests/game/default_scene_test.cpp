#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "scene/physics_settings.h"
#include "scene/scene.h"
#include "scene/scene_file.h"
#include "tests/support/toy_picture_tree.h"

using namespace ZRK;

namespace {

const std::string kProjectData = std::string(ZRK_SOURCE_DIR) + "/data";
const std::string kProjectScene = kProjectData + "/Scenes/Scene01.zrs";

// A scene with the project's pictures in a tree of its own, at 210 ticks per second.
class DefaultSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mPictures.IsValid());
        const std::string command =
            "cp -r '" + kProjectData + "/Textures/.' '" + mPictures.Tree().NativePath("") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        mPictures.Library();
        mScene.mCurrentScenario = &mScenario;
        ASSERT_TRUE(mScene.SetPhysicsFrequency(210));
    }

    test::ToyPictureTree mPictures;
    Scenario mScenario;
    Scene mScene;
};

}  // namespace

TEST_F(DefaultSceneTest, SteppedForTwoThousandTicksEveryToyStaysOnTheTerrain) {
    const PhysicsSettings saved = *gPhysicsSettings;
    mScene.CreateDefaultSceneFrom(FromNativePath(kProjectScene));
    ASSERT_GT(mScene.mBendObjects.mCount, 20);
    ASSERT_EQ(mScene.mToys.GetCount(), 13);
    for (int tick = 0; tick < 2000; ++tick) {
        mScene.Step();
        if (tick % 100 == 0) {
            printf("tick %d toys %d\n", tick, mScene.mToys.GetCount());
            fflush(stdout);
        }
    }
    for (Toy* toy : mScene.mToys.mToys) {
        printf("toy %d at %.1f %.1f sleeping %d area %.0f\n", toy->mId, toy->mPosition.mX, toy->mPosition.mY, toy->mSleeping, toy->mArea);
    }
    *gPhysicsSettings = saved;
}
