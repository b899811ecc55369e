/*
 * Builds the default scene from the project's own data and checks what it holds: the toys with
 * their random budgets, the lights, layers, particles and collision grid, the scenario's robots,
 * and the scene file, which must write back to the same bytes. The fixture sets the scenario and
 * tick rate first; a test then either calls CreateTestToys on a grid it set up itself or goes
 * through Build. The last test leaves the fixture aside and drives a whole game through Frame by
 * clock values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/byte_stream.h"
#include "game/zrk_game.h"
#include "render/texture.h"
#include "scene/physics_settings.h"
#include "scene/scene.h"
#include "scene/scene_file.h"
#include "tests/support/toy_picture_tree.h"

using namespace ZRK;

namespace {

const std::string kProjectData = std::string(ZRK_SOURCE_DIR) + "/data";
const std::string kProjectScene = kProjectData + "/Scenes/Scene01.zrs";

// A scene with every picture of the project in a tree of its own, at 210
// ticks per second, stepped on the calling thread.
class DefaultSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the first assertion: gtest runs TearDown even when SetUp stops at a failed
        // ASSERT, and the settings are global, so an unsaved value would pass on to the tests that
        // follow.
        mParallelism = gPhysicsSettings->mParallelism;
        gPhysicsSettings->mParallelism = 0;
        ASSERT_TRUE(mPictures.IsValid());
        // The trailing "/." copies what Textures holds instead of the directory itself, so no
        // further Textures level appears in the tree; the quotes keep a path with spaces in one
        // piece.
        const std::string command =
            "cp -r '" + kProjectData + "/Textures/.' '" + mPictures.Tree().NativePath("") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        mPictures.Library();
        mScene.mCurrentScenario = &mScenario;
        ASSERT_TRUE(mScene.SetPhysicsFrequency(210));
    }
    void TearDown() override { gPhysicsSettings->mParallelism = mParallelism; }

    // The default scene with the scene file of that path (of the test tree when relative).
    void Build(const std::string& sceneFile) { mScene.CreateDefaultSceneFrom(FromNativePath(sceneFile)); }

    // Budgets of toys 1 to 11, the ones drawn at random, in toy order; the count check keeps a
    // scene with fewer toys from being read past its end.
    std::vector<int32_t> Budgets() const {
        std::vector<int32_t> budgets;
        for (int32_t i = 0; i < 11 && i < mScene.mToys.GetCount(); ++i)
            budgets.push_back(mScene.mToys[i]->mBreakToyToMoreParts);
        return budgets;
    }

    uint8_t mParallelism = 0;
    test::ToyPictureTree mPictures;
    // The scene keeps a pointer to this scenario, so it stands before mScene: members are
    // destroyed in reverse order, and the scene goes first.
    Scenario mScenario;
    Scene mScene;
};

}  // namespace

TEST_F(DefaultSceneTest, TestToysStandInTheirRowWithTheirBudgetsAndOverrides) {
    // CreateTestToys is called here without Build, so the grid that Build would have set up is
    // made by hand.
    ASSERT_TRUE(mScene.mCollisionGrid.Setup(RectF(-5000, -5000, 5000, 5000)));
    mScene.CreateTestToys();
    ASSERT_EQ(mScene.mToys.GetCount(), 13);
    struct Place {
        int32_t toy;  // 1..13
        float x, y;
    } places[] = {{1, -1555, 790}, {2, -1610, 830}, {11, -2105, 1190}, {12, 315, 2}, {13, -3000, 1200}};
    for (const Place& p : places) {
        const Toy* toy = mScene.mToys[p.toy - 1];
        EXPECT_EQ(toy->mPosition, VectorF(p.x, p.y)) << p.toy;
        EXPECT_GT(toy->mArea, 0.0f) << p.toy;  // every picture is there
    }
    // The budgets come from the scene's generator, in toy order.
    RandomGenerator generator;
    // A fresh generator starts from the same seed as the scene's, so drawing once per toy in the
    // same order gives the same numbers. A draw of 0 makes a budget of 3 and a draw of 3 makes 6,
    // the two bounds checked below.
    for (int32_t i = 0; i < 11; ++i) {
        const int32_t budget = mScene.mToys[i]->mBreakToyToMoreParts;
        EXPECT_EQ(budget, 3 + generator.GetInt(4)) << i;
        EXPECT_GE(budget, 3);
        EXPECT_LE(budget, 6);
    }
    EXPECT_EQ(mScene.mRandom.mSeed, generator.mSeed);  // toys 12 and 13 draw nothing
    EXPECT_EQ(mScene.mToys[10]->mSlippery, 0.99f);

    const Toy* soft = mScene.mToys[11];
    EXPECT_EQ(soft->mBreakToyToMoreParts, 2);
    EXPECT_EQ(soft->mMesh.mKeepArea, 1);
    EXPECT_EQ(soft->mMesh.mDentRadius, 0.0f);
    EXPECT_EQ(soft->mMesh.mDentFarRange, 200.0f);
    EXPECT_EQ(soft->mMinimalImpulseToDeform, 800.0f);
    EXPECT_EQ(soft->mMinimalImpulseToBreakHull, 3000.0f);
    EXPECT_EQ(soft->mMinimalImpulseToBreakCore, 3000.0f);
    EXPECT_EQ(soft->mSlippery, 0.99f);

    const Toy* heavy = mScene.mToys[12];
    EXPECT_EQ(heavy->mDensity, 5.0f);
    EXPECT_EQ(heavy->mAllowPlasticDeform, 0);
    EXPECT_EQ(heavy->mAngularVelocity, 0.05f);
    EXPECT_EQ(heavy->mMotionBlurIntensity, 0.2f);
    EXPECT_EQ(heavy->mRestitutionWithTerrain, 0.05f);
    EXPECT_EQ(mScene.GetSelectedToy(), heavy);

    // Every restart draws the same budgets again.
    const std::vector<int32_t> first = Budgets();
    // The steps let the world move away from its start before Clear(false) rebuilds it. Equal
    // budgets afterwards mean that the generator was started over too and did not go on from its
    // last seed.
    for (int i = 0; i < 30; ++i) mScene.Step();
    mScene.Clear(false);
    EXPECT_EQ(Budgets(), first);
    EXPECT_EQ(mScene.mToys.GetCount(), 13);
}

TEST_F(DefaultSceneTest, WithAnEmptyScenarioTheWorldHasItsToysLightsAndLayersButNoRobot) {
    Build(mPictures.Tree().NativePath("no such scene.zrs"));
    EXPECT_EQ(mScene.mRobots.mCount, 0);
    EXPECT_EQ(mScene.mToys.GetCount(), 13);
    EXPECT_EQ(mScene.mBendObjects.mCount, 0);
    // The collision grid covers -5000 .. 5000 on both axes (grown to whole powers of two).
    EXPECT_GT(mScene.mCollisionGrid.mCellCount, 0);
    EXPECT_LE(mScene.mCollisionGrid.mOriginX, -5000);
    EXPECT_LE(mScene.mCollisionGrid.mOriginY, -5000);
    EXPECT_GE(mScene.mCollisionGrid.mEndX, 5000);
    EXPECT_GE(mScene.mCollisionGrid.mEndY, 5000);
    EXPECT_EQ(mScene.mLayers.mFirstLayer, -13);
    EXPECT_EQ(mScene.mLayers.mLastLayer, 13);
    struct LightValues {
        float x, y, radius, red, green, blue;
        uint8_t flicker;
    } lights[] = {{0, 0, 6000, 0.9f, 0.9f, 0.9f, 0},
                  {4000, 100, 600, 0.3f, 0.5f, 0.5f, 1},
                  {-2000, -300, 600, 0.5f, 0.5f, 0.5f, 1},
                  {0, 1500, 600, 0.5f, 0.5f, 0.5f, 1}};
    ASSERT_EQ(mScene.mLights.mCount, 4);
    for (int32_t i = 0; i < 4; ++i) {
        const Light& light = *mScene.mLights[i];
        const LightValues& want = lights[i];
        EXPECT_EQ(light.mPosition, VectorF(want.x, want.y)) << i;
        EXPECT_EQ(light.mRadius, want.radius) << i;
        EXPECT_EQ(light.mColor.mRed, want.red) << i;
        EXPECT_EQ(light.mColor.mGreen, want.green) << i;
        EXPECT_EQ(light.mColor.mBlue, want.blue) << i;
        EXPECT_EQ(light.mColor.mAlpha, 0.0f) << i;
        EXPECT_EQ(light.mFlickerOn, want.flicker) << i;
        EXPECT_EQ(light.mShortestPeriod, Light().mShortestPeriod) << i;  // the rest keeps the defaults
    }
    // The rock particles rise from their emitter.
    bool rocks = false;
    for (const ParticleSystem* system : mScene.mParticleSystems)
        rocks = rocks || (system->mEmitterPos == VectorF(2596, 896) && system->mTextureFn == "Particles\\rock.png");
    EXPECT_TRUE(rocks);
    // No "spider1.robot" to read: the robot editor's definition stays empty.
    EXPECT_EQ(mScene.mEditedRobotDef.mObjects.mCount, 0);
    EXPECT_TRUE(mScene.mEditedRobotDef.GetName().empty());
}

TEST_F(DefaultSceneTest, ScenarioEntriesWhoseDefinitionCannotBeReadBuildNothing) {
    // The first name is well formed but absent from the test tree; the others lead out of the data
    // directory by "..", by a leading backslash or by a drive letter. In "a/../../b" one step down
    // and two up end one level above the start.
    for (const char* name : {"spider1.robot", "..\\..\\outside.robot", "\\abs.robot", "C:\\x.robot", "a/../../b"}) {
        mScenario.AddRobot(name);
        RobotDef definition;
        EXPECT_FALSE(mScene.LoadScenarioRobotDef(name, definition)) << name;
    }
    Build(mPictures.Tree().NativePath("no such scene.zrs"));
    mScene.Clear(false);
    EXPECT_EQ(mScene.mRobots.mCount, 0);
    EXPECT_EQ(mScenario.GetRobotsCount(), 5);  // the entries themselves stay
    EXPECT_EQ(mScene.mToys.GetCount(), 13);
}

TEST_F(DefaultSceneTest, TheProjectSceneSavesBackToItsOwnBytesAndNamesOnlyCommittedPictures) {
    ByteStream file;
    ASSERT_TRUE(file.LoadFromFile(FromNativePath(kProjectScene)));
    Build(kProjectScene);
    ASSERT_GT(mScene.mBendObjects.mCount, 20);
    ByteStream again;
    WriteSceneFile(mScene, again);
    // Writing moves the cursor, so it is the length written, while a loaded file's length is
    // mSize. The strings below are made with explicit lengths because a zero byte in the data
    // would otherwise end them early.
    ASSERT_EQ(again.mCursor, file.mSize);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(again.mData), again.mCursor),
              std::string(reinterpret_cast<char*>(file.mData), file.mSize));

    int32_t colliding = 0;
    for (const BendObject* object : mScene.mBendObjects) {
        EXPECT_NE(object->mTexture, nullptr) << object->mOrigTextureFn;
        EXPECT_GT(object->mTriangles.mCount, 0) << object->mOrigTextureFn;
        colliding += object->mCollisionSlot >= 0 ? 1 : 0;
    }
    EXPECT_GE(colliding, 10);
    int32_t layers = 0;
    for (const Layer* layer : mScene.mLayers.mLayers) layers += layer->mBendObjects.mCount > 0 ? 1 : 0;
    EXPECT_GE(layers, 4);
    ASSERT_EQ(mScenario.GetRobotsCount(), 3);
    EXPECT_EQ(mScenario.mRobots[2]->mName, "spider1.robot");
}

TEST_F(DefaultSceneTest, SteppedForTwoThousandTicksEveryToyStaysOnTheTerrain) {
    Build(kProjectScene);
    ASSERT_EQ(mScene.mToys.GetCount(), 13);
    // 2000 ticks at 210 per second are about 9.5 seconds of the world.
    for (int tick = 0; tick < 2000; ++tick) mScene.Step();
    ASSERT_GE(mScene.mToys.GetCount(), 13);
    // Toy 12 (and whatever it broke into) on the jetty; the rest of the row,
    // its pieces and the heavy ball on the lowland, inside the western wall.
    int32_t onJetty = 0;
    for (const Toy* toy : mScene.mToys.mToys) {
        const VectorF p = toy->mPosition;
        ASSERT_NE(toy->mTexture, nullptr);
        const std::string& picture = toy->mTexture->mFullName;
        SCOPED_TRACE(picture + " at " + std::to_string(p.mX) + ", " + std::to_string(p.mY));
        // Toy 12 is known by its picture, which its pieces share; an index would miss the pieces.
        if (picture == "Toys\\new\\NewToys_12.png") {
            ++onJetty;
            EXPECT_NEAR(p.mY, 25.0f, 20.0f);
            EXPECT_NEAR(p.mX, 315.0f, 150.0f);
            continue;
        }
        EXPECT_GT(p.mY, 1150.0f);
        EXPECT_LT(p.mY, 1350.0f);
        EXPECT_GT(p.mX, -3880.0f);
        EXPECT_LT(p.mX, -700.0f);
    }
    EXPECT_GE(onJetty, 1);
    // Every robot the scenario built is still in the world.
    for (const Robot* robot : mScene.mRobots)
        for (const Toy* toy : robot->mToys) {
            EXPECT_LT(toy->mPosition.mY, 1600.0f);
            EXPECT_GT(toy->mPosition.mX, -3880.0f);
            EXPECT_LT(toy->mPosition.mX, 4960.0f);
        }
}

TEST(GameStart, TheFirstFrameBuildsTheDefaultSceneAndTheNextOnesStepIt) {
    // Held here because making and deleting a game may change the global; the last line puts it
    // back for the other tests.
    ZRKGame* saved = gGame;
    ZRKGame* game = new ZRKGame();
    game->mInput.Reset();
    game->Scene::SetPhysicsFrequency(210);
    // The clock starts at the time of the first frame, so no time has passed in it and the tick
    // stays 0. The next frame comes 34 ms later: 34 * 210 / 1000 = 7.14, so 7 whole ticks; 68 ms
    // in all give 14.28, so 14.
    game->mLastTicks = 1000;
    game->Frame(1000);
    EXPECT_TRUE(game->mInitialised);
    EXPECT_EQ(game->mCurrentScenario, &game->mScenario);
    EXPECT_EQ(game->mLights.mCount, 4);
    // One layer for each number from -13 to 13: 13 + 1 + 13.
    EXPECT_EQ(game->mLayers.mLayers.mCount, 27);
    EXPECT_EQ(game->mTick, 0);
    game->Frame(1034);
    EXPECT_EQ(game->mTick, 7);
    game->Frame(1068);
    EXPECT_EQ(game->mLights.mCount, 4);  // built once
    EXPECT_EQ(game->mTick, 14);
    delete game;
    gGame = saved;
}
