/*
 * Exercises the scene editing calls that Lua pages make, with real pictures in the texture library
 * so that terrain objects have geometry to recolour. The STO_ getters read the current terrain
 * object or fall back to defaults, while the setters change every selected object. The last test
 * builds robots through the edit tools and lets a build script ask for a restart, which takes
 * effect only when the pending restart is run.
 */
#include <gtest/gtest.h>

#include <string>

#include "robots/robot_def.h"
#include "scene/scene.h"
#include "tests/support/lua_world.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::PicturePixels;

namespace {

const char* const kSlab = "Terrain\\slab.png";  // 256 x 128, opaque

// The pages' Lua against a game whose texture library holds one terrain picture.
class LuaSceneEdit : public ::testing::Test {
protected:
    // Order matters: the picture files are written, then the library is set up, and only then is
    // the game created that looks pictures up in it.
    void SetUp() override {
        PicturePixels slab(256, 128);
        slab.Fill(0, 0, 256, 128, 120, 90, 60, 255);
        ASSERT_TRUE(mPictures.Tree().WritePicture(kSlab, slab));
        // A fatal check, as the robot test needs this picture for the body of its definition.
        ASSERT_TRUE(mPictures.CopyPicture(std::string(ZRK_SOURCE_DIR) + "/data", test::kCratePicture));
        mPictures.Library();
        mWorld.reset(new test::LuaWorld());
        ASSERT_TRUE(mWorld->IsReady());
    }
    // Destroys the game explicitly while the picture tree and its library still exist.
    void TearDown() override { mWorld.reset(); }

    Scene& TheScene() { return mWorld->Game(); }
    std::string Eval(const std::string& chunk) { return mWorld->Eval(chunk); }

    test::ToyPictureTree mPictures;
    std::unique_ptr<test::LuaWorld> mWorld;
};

}  // namespace

// Script pages may ask before anything is selected, so the getters answer with fixed values rather
// than raise an error.
TEST_F(LuaSceneEdit, TheGettersGiveTheirDefaultsWithoutACurrentObject) {
    // The sums check a whole colour at once: the fill is opaque white, 4 * 255 = 1020, and the fog
    // is white, 3 * 255 = 765, with alpha 0. Lua's + binds tighter than its .. operator, so the
    // addition happens before the joining.
    const struct {
        const char* chunk;
        const char* result;
    } cases[] = {
        {"return scene:STO_GetLayer()", "0"},
        {"return scene:STO_GetCollisions() and 'on' or 'off'", "off"},
        {"return scene:STO_GetPassDynamics() and 'on' or 'off'", "off"},
        {"return scene:STO_GetPassParticles() and 'on' or 'off'", "off"},
        {"return scene:STO_GetSlippery()", "0"},
        {"local c = scene:STO_GetFillColor() return c.mRed + c.mGreen + c.mBlue + c.mAlpha", "1020"},
        {"local c = scene:STO_GetFogColor() return c.mRed + c.mGreen + c.mBlue .. ' ' .. c.mAlpha", "765 0"},
        {"return scene:STO_GetBlender()", "0"},
        {"return scene:STO_GetTexColorOp()", "0"},
        {"return scene:STO_GetAlphaExtrude()", "0"},
        {"return scene:STO_GetLighted() and 'on' or 'off'", "on"},
        {"return (scene:ST() == nil and scene:SJ() == nil and scene:STO() == nil) and 'none' or 'some'", "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(Eval(c.chunk), c.result) << c.chunk;
    // The setters without a selection only refresh.
    EXPECT_TRUE(mWorld->Runs("scene:STO_SetBlender(3) scene:STO_Rotate(180) scene:STO_Scale(50) "
                             "scene:STO_MoveXY(1, 2) scene:STO_SetDefaultMaterial() scene:STO_SetFragments(2, 2)"));
}

// Both objects are selected, but only a is current: the getters show a's values, and b is checked
// directly from C++.
TEST_F(LuaSceneEdit, TheSettersReachEverySelectedObjectAndRefuseBadIndices) {
    Scene& scene = TheScene();
    BendObject* a = scene.mBendObjects.AddNew();
    BendObject* b = scene.mBendObjects.AddNew();
    // Only a gets a picture, so the setters also have to cope with b, a selected object that has
    // none.
    ASSERT_TRUE(a->LoadPicture(kSlab));
    a->mSelected = b->mSelected = true;
    scene.mBendObjects.mCurrent = 0;
    // Starts at 200 so that a setter's reset to 0 can be seen.
    a->mOverlayDelay = 200;

    // The rows build on one another. A refused index leaves the earlier value: 19 is one past the
    // last blender index, 18, so 7 stays, and colour operation 2 leaves 1.
    const struct {
        const char* chunk;
        const char* result;
    } cases[] = {
        {"scene:STO_SetBlender(7) return scene:STO_GetBlender()", "7"},
        {"scene:STO_SetBlender(19) return scene:STO_GetBlender()", "7"},  // the table has 19 entries
        {"scene:STO_SetBlender(-1) return scene:STO_GetBlender()", "7"},
        {"scene:STO_SetTexColorOp(1) return scene:STO_GetTexColorOp()", "1"},
        {"scene:STO_SetTexColorOp(2) return scene:STO_GetTexColorOp()", "1"},
        {"scene:STO_SetAlphaExtrude(-5) return scene:STO_GetAlphaExtrude()", "-5"},
        {"scene:STO_SetLighted(false) return scene:STO_GetLighted() and 'on' or 'off'", "off"},
        {"scene:STO_SetFogColor(ColorRGBA(1, 2, 3, 4)) return scene:STO_GetFogColor().mAlpha", "4"},
        {"scene:STO_SetSlippery(0.5) return scene:STO_GetSlippery()", "0.5"},
        {"scene:STO_SetCollisions(false) return scene:STO_GetCollisions() and 'on' or 'off'", "off"},
        {"scene:STO_SetPassDynamics(true) return scene:STO_GetPassDynamics() and 'on' or 'off'", "on"},
        {"scene:STO_SetPassParticles(true) return scene:STO_GetPassParticles() and 'on' or 'off'", "on"},
        {"return scene:STO():GetOrigTextureFn()", kSlab},
    };
    for (const auto& c : cases) EXPECT_EQ(Eval(c.chunk), c.result) << c.chunk;
    // b is not current, so these values can only have come from the setters reaching the whole
    // selection.
    EXPECT_EQ(b->mFillBatch.mMaterial.mBlendIndex, 7);
    EXPECT_FALSE(b->mCollisions);

    // A material change hides the editing overlays for 200 ticks.
    EXPECT_EQ(a->mOverlayDelay, 0u);
    // Each Step moves the counter on by one. After 199 it is still below the limit, and the next
    // step brings it exactly there.
    for (int tick = 0; tick < 199; ++tick) a->Step();
    EXPECT_LT(a->mOverlayDelay, a->mOverlayDelayTicks);
    a->Step();
    EXPECT_EQ(a->mOverlayDelay, a->mOverlayDelayTicks);

    // The fill colour reaches the fill's vertices, as the default material's does.
    ASSERT_GT(a->mFillBatch.mColors.mCount, 0);
    ASSERT_TRUE(mWorld->Runs("scene:STO_SetFillColor(ColorRGBA(10, 20, 30, 40))"));
    // The count was checked before, since a loop over no colours would pass without comparing
    // anything.
    for (const ColorRGBA& c : a->mFillBatch.mColors) ASSERT_EQ(c.mGreen, 20);
    EXPECT_EQ(Eval("return scene:STO_GetFillColor().mBlue"), "30");
    // Puts back what the table changed as well: blender, colour operation and extrusion return to
    // 0, lighting goes on and the fog's alpha becomes 0.
    ASSERT_TRUE(mWorld->Runs("scene:STO_SetDefaultMaterial()"));
    for (const ColorRGBA& c : a->mFillBatch.mColors) ASSERT_EQ(c.mGreen, 255);
    EXPECT_EQ(Eval("return scene:STO_GetBlender() .. scene:STO_GetTexColorOp() .. scene:STO_GetAlphaExtrude()"),
              "000");
    EXPECT_EQ(Eval("return scene:STO_GetLighted() and 'on' or 'off'"), "on");
    EXPECT_EQ(Eval("return scene:STO_GetFogColor().mAlpha"), "0");

    EXPECT_TRUE(mWorld->Runs("scene:SetRobotEditingWhat(2)"));
    EXPECT_EQ(scene.mRobotEditorEditingWhat, 2);
    EXPECT_TRUE(mWorld->Runs("scene:SetRobotEditingWhat(3)"));
    // A value out of range falls back to 0 here, unlike the STO_ indices, where the earlier value
    // is kept.
    EXPECT_EQ(scene.mRobotEditorEditingWhat, 0);
}

// Insert in the robot mode builds the edited definition at the mouse; its
// build script may restart the whole scene, deleting the robot it belongs to
// once the build has ended.
TEST_F(LuaSceneEdit, ARobotWhoseBuildScriptRestartsTheSceneLeavesTheToolsSound) {
    Scene& scene = TheScene();
    RobotDef& def = scene.mEditedRobotDef;
    def.SetName("restarter");
    RobotObjectDef* object = def.mObjects.AddNew();
    object->mName.SetByString("body");
    object->mTexture = test::kCratePicture;
    scene.mEditState.mEditWhat = kEditRobot;
    // The robot is built at this point; the check further down compares its x with the first toy's
    // position.
    scene.mMouseWorldPosition = VectorF(100, -200);

    scene.mEditState.ClearActions();
    // Set once for the whole test: the later ApplySceneEditTools calls still find it and insert
    // again.
    scene.mEditState.mAddRobot = 1;
    scene.ApplySceneEditTools();
    ASSERT_EQ(scene.mRobots.mCount, 1);
    // The position has passed through float arithmetic, so a small tolerance is allowed.
    EXPECT_NEAR(scene.mRobots[0]->mToys[0]->mPosition.mX, 100.0f, 0.01f);

    // From here on a build of the definition runs this script, which asks for a restart while the
    // robot is still being built.
    def.mBuildScript = "zrk:Reset()";
    def.SetName("restarter2");
    scene.ApplySceneEditTools();
    EXPECT_EQ(scene.mRobots.mCount, 2);  // the restart waits for the build
    // 0 does not mean that nothing waits: with this value the RunPendingRestart call below empties
    // the robot list.
    EXPECT_EQ(scene.mPendingRestart, 0);
    // Carried out after the build has returned, when no code is still working on the robot about
    // to be deleted.
    mWorld->Game().RunPendingRestart();
    EXPECT_EQ(scene.mRobots.mCount, 0);
    // The current robot must not be left pointing at one of the deleted robots.
    EXPECT_EQ(scene.mRobots.Current(), nullptr);

    // An empty definition builds nothing and says so.
    def.mObjects.Clear();
    // The insert request is still set, so this reaches the build with a definition that has no
    // objects.
    scene.ApplySceneEditTools();
    EXPECT_EQ(scene.mRobots.mCount, 0);
    // The reason is kept as text in the edit state, and the whole string is compared.
    EXPECT_EQ(scene.mEditState.mFailure, "THE ROBOT EDITOR HOLDS NO ROBOT");
}
