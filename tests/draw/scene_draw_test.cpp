// Drawing the scene without an OpenGL context: which layers are walked and in
// which views, what edit mode adds over game mode, the toys' motion-blur
// ghosts and the terrain overlays, all read back from the command list.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "render/renderer.h"
#include "scene/bend_object.h"
#include "scene/particle_system.h"
#include "scene/scene.h"
#include "scene/toy.h"
#include "tests/render/command_reader.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using namespace ZRK::test;

namespace {

// The size matters to the tests below: a box centred on its position reaches 20 units to each
// side, which decides whether the mouse is over it and how far out it must move to leave the view.
const char* const kBoxPicture = "Toys\\box.png";    // 40 x 40, opaque green
const char* const kSlabPicture = "Terrain\\slab.png";  // 64 x 64, opaque brown

// A toy world with default layers, a camera at the origin that sees about
// 1290 x 800 units, and a renderer of its own for a 320 x 200 window.
class SceneDrawTest : public ::testing::Test {
protected:
    // Both pictures are written to the tree before the library is asked for, so that AddBox and
    // AddSlab can load them by name. The camera and the layers are set up before
    // UpdateVisibleRects, because the layers' view rectangles that the tests compare against are
    // worked out from them.
    void SetUp() override {
        ASSERT_TRUE(mWorld.mPictures.IsValid());
        PicturePixels box(40, 40);
        box.Fill(0, 0, 40, 40, 0, 200, 0, 255);
        PicturePixels slab(64, 64);
        slab.Fill(0, 0, 64, 64, 120, 90, 60, 255);
        ASSERT_TRUE(mWorld.mPictures.Tree().WritePicture(kBoxPicture, box));
        ASSERT_TRUE(mWorld.mPictures.Tree().WritePicture(kSlabPicture, slab));
        mWorld.mPictures.Library();
        // Remembered before the fixture's own renderer is constructed, so that TearDown can put
        // back the global the test started with.
        mSavedRenderer = gRenderer;
        mRenderer = std::make_unique<Renderer>();
        mRenderer->mWindowWidth = 320;
        mRenderer->mWindowHeight = 200;
        mRenderer->mWindowWidthF = 320.0f;
        mRenderer->mWindowHeightF = 200.0f;
        Scene& scene = mWorld.mScene;
        scene.mLayers.ResetDefaults();
        scene.mCamera.mPosition = VectorF(0, 0);
        scene.mCamera.mScale = VectorF(1, 1);
        scene.mCamera.mZoom = 1.0f;
        scene.mCamera.SetViewSize(320, 200);
        scene.UpdateVisibleRects();
    }
    // The renderer is destroyed while mWorld is still alive, and only then is the global restored,
    // so that nothing the destructor does to gRenderer outlasts the test.
    void TearDown() override {
        mRenderer.reset();
        gRenderer = mSavedRenderer;
    }

    Scene& S() { return mWorld.mScene; }
    // Returns the rectangle stored on the layer, not a fresh calculation: after changing a depth
    // or the camera, call UpdateVisibleRects first. The layer number must exist, as the pointer is
    // not tested.
    RectF LayerRect(int32_t number) {
        const Layer* layer = S().mLayers.GetLayer(number);
        return RectF(layer->mViewMin, layer->mViewMax);
    }
    // Empties the list and opens a new one. Tests that call a renderer method directly instead of
    // going through Render() must call this first, or they would decode commands left over from
    // the frame before.
    void StartList() {
        mRenderer->mCommandList.Clear();
        mRenderer->BeginCommands();
    }
    // One frame of the scene without the HUD; its commands.
    std::vector<DecodedCommand> Render() {
        StartList();
        mRenderer->RenderScene(S(), nullptr, false);
        return Decode(mRenderer->mCommandList);
    }
    // A camera command holds four consecutive floats, so the byte offsets 0, 4, 8 and 12 give
    // left, top, right and bottom. The order of the result is the order in which the views were
    // set, which is how the tests tell the order of the layers.
    static std::vector<RectF> Cameras(const std::vector<DecodedCommand>& commands) {
        std::vector<RectF> rects;
        for (const DecodedCommand& c : commands)
            if (c.mOpcode == kCmdSetCamera) rects.emplace_back(c.Float(0), c.Float(4), c.Float(8), c.Float(12));
        return rects;
    }
    // Wireframe draws: the overlays.
    static int WireDraws(const std::vector<DecodedCommand>& commands) {
        // Two kinds of command count: the wire array draw, and an indexed draw whose flag at byte
        // 12 is set. Counting both makes a result of zero cover the whole frame and not just the
        // batches a test knows of.
        int n = 0;
        for (const DecodedCommand& c : commands)
            n += c.mOpcode == kCmdDrawArraysWire || (c.mOpcode == kCmdDrawElements && c.Byte(12) != 0);
        return n;
    }
    // The overlay draws of one batch: the first draw after its arrays are set.
    static int WireDrawsOf(const std::vector<DecodedCommand>& commands, const DrawBatch& batch) {
        // The arrays are forgotten after any draw, so a second draw from the same arrays is not
        // counted: set A, wire draw, wire draw gives 1. A batch that has no record yet gives 0,
        // because a null pointer never matches.
        int n = 0;
        const void* arrays = nullptr;
        for (const DecodedCommand& c : commands) {
            if (c.mOpcode == kCmdSetArrays) arrays = c.Pointer(0);
            if (c.mOpcode == kCmdDrawArraysWire && arrays && arrays == batch.mRecord) ++n;
            if (c.mOpcode == kCmdDrawArraysWire || c.mOpcode == kCmdDrawElements || c.mOpcode == kCmdDrawArrays)
                arrays = nullptr;
        }
        return n;
    }
    Toy* AddBox(VectorF position) { return mWorld.AddToy(kBoxPicture, position); }
    // Returns null if the object can't be added or its picture can't be loaded, so callers assert
    // on the result. Only the layer number is written on the object here; callers run
    // AssignObjectsToLayers afterwards, before they draw.
    BendObject* AddSlab(int32_t layer, VectorF offset) {
        BendObject* object = S().mBendObjects.AddNew();
        if (!object || !object->LoadPicture(kSlabPicture)) return nullptr;
        object->mLayer = layer;
        object->TranslateGrid(offset);
        return object;
    }

    ToyWorld mWorld;
    std::unique_ptr<Renderer> mRenderer;
    Renderer* mSavedRenderer = nullptr;
};

// Compares corner by corner with the float tolerance of EXPECT_FLOAT_EQ. The expectations are not
// fatal, so one call can report several wrong corners and the test goes on.
void ExpectRect(const RectF& got, const RectF& want) {
    EXPECT_FLOAT_EQ(got.mP1.mX, want.mP1.mX);
    EXPECT_FLOAT_EQ(got.mP1.mY, want.mP1.mY);
    EXPECT_FLOAT_EQ(got.mP2.mX, want.mP2.mX);
    EXPECT_FLOAT_EQ(got.mP2.mY, want.mP2.mY);
}

}  // namespace

TEST_F(SceneDrawTest, LayersMinusOneZeroAndOneAreAlwaysDrawnTheOthersWhenTheyHoldTerrainOrParticles) {
    // Views that tell the three apart; every empty layer shares one of them.
    S().mLayers.GetLayer(-1)->SetDepth(0.75f);
    S().mLayers.GetLayer(1)->SetDepth(2.0f);
    // The expected rectangles are read from the layers, so they have to be recalculated after the
    // depths change. With layer 0 left at its default depth, the three views differ and a swapped
    // order would show.
    S().UpdateVisibleRects();
    const RectF screen(0, 0, 320, 200);

    std::vector<RectF> cameras = Cameras(Render());
    // One view each for layers -1, 0 and 1, then the screen's own camera. The empty layers add
    // none.
    ASSERT_EQ(cameras.size(), 4u);
    ExpectRect(cameras[0], LayerRect(-1));
    ExpectRect(cameras[1], LayerRect(0));
    ExpectRect(cameras[2], LayerRect(1));
    ExpectRect(cameras[3], screen);

    // Terrain on a far layer: drawn first, through that layer's wider view.
    ASSERT_NE(AddSlab(-8, VectorF(0, 0)), nullptr);
    S().AssignObjectsToLayers();
    cameras = Cameras(Render());
    ASSERT_EQ(cameras.size(), 5u);
    ExpectRect(cameras[0], LayerRect(-8));
    // Index 2 is layer 0 now, as the far layer has pushed the others back by one: -8, -1, 0, 1,
    // screen.
    EXPECT_GT(cameras[0].mP2.mX - cameras[0].mP1.mX, cameras[2].mP2.mX - cameras[2].mP1.mX);
    ExpectRect(cameras[1], LayerRect(-1));

    // Particles on a near layer: drawn after layer 1, through their layer's view.
    ParticleSystem* smoke = S().AddSceneParticles(kSlabPicture, 5);
    ASSERT_NE(smoke, nullptr);
    // The pool size has to be set before ResetPool, and particles can be emitted only after it.
    // The bounds are updated last so that they enclose the three emitted particles when the system
    // is drawn.
    smoke->mPoolSize = 8;
    ASSERT_TRUE(smoke->ResetPool());
    for (int i = 0; i < 3; ++i) ASSERT_GE(smoke->EmitOne(), 0);
    smoke->UpdateBounds();
    const std::vector<DecodedCommand> commands = Render();
    cameras = Cameras(commands);
    ASSERT_EQ(cameras.size(), 6u);
    // The order is now -8, -1, 0, 1, 5, screen, which puts the particles' layer at index 4.
    ExpectRect(cameras[4], LayerRect(5));
    int drawn = 0;
    for (const DecodedCommand& c : commands)
        drawn += c.mOpcode == kCmdDrawElements && c.Pointer(13) == smoke->mBatch.mRecord && smoke->mBatch.mRecord;
    // Three particles were emitted but a single draw is expected, because the system draws them
    // all from one batch.
    EXPECT_EQ(drawn, 1);
}

// The scene gets two toys, a joint, a selected slab and a collision mesh so that the overlays have
// something to show. Each mode is drawn in game mode and again in edit mode: the edit frame proves
// that the zero before it comes from game mode and not from empty batches.
TEST_F(SceneDrawTest, GameModeDrawsNoOverlaysWhateverTheSwitches) {
    Toy* a = AddBox(VectorF(0, 0));
    Toy* b = AddBox(VectorF(100, 0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(S().AddJointBetweenToys(a, VectorF(20, 0), b, FastName(), nullptr, VectorF(-20, 0), false, false, false),
              nullptr);
    BendObject* slab = AddSlab(0, VectorF(-32, 100));
    ASSERT_NE(slab, nullptr);
    slab->mSelected = true;
    // The order counts: the slab goes to its layer, the collision is rebuilt from the terrain, and
    // the edge mesh is built from that collision. Built earlier, the mesh would not contain the
    // slab.
    S().AssignObjectsToLayers();
    S().RebuildTerrainCollision();
    S().mCollisionGrid.BuildEdgeMesh();
    DrawOptions& o = S().mDrawOptions;
    for (bool* on : {&o.mGrid, &o.mTerrain, &o.mAllTerrainObjsVectorBorder, &o.mAllTerrainObjsBoundBox,
                     &o.mAllTerrainObjsTriangles, &o.mAllTerrainObjsBeziers, &o.mAllTerrainObjsBezierVectors,
                     &o.mSelTerrainObjsVectorBorder, &o.mSelTerrainObjsBoundBox, &o.mSelTerrainObjsTriangles,
                     &o.mSelTerrainObjsBeziers, &o.mSelTerrainObjsBezierVectors, &o.mToyPoints, &o.mToyContacts,
                     &o.mToyDiagonals, &o.mToyImpulses, &o.mToySprings, &o.mToyMoveVectors, &o.mToyMeshSprings,
                     &o.mToyMeshVelocities, &o.mToyPiles, &o.mJoints, &o.mJointConstraints})
        *on = true;
    S().DrawOverlays(true);

    for (int mode : {1, 2, 3, 9}) {
        S().mEditState.mEditWhat = mode;
        S().mCamera.mGameMode = 1;
        EXPECT_EQ(WireDraws(Render()), 0) << "edit mode " << mode;
        S().mCamera.mGameMode = 0;
        const std::vector<DecodedCommand> edit = Render();
        EXPECT_GT(WireDrawsOf(edit, a->mBatches[kToyBatchPoints]), 0) << mode;
        EXPECT_GT(WireDrawsOf(edit, a->mBatches[kToyBatchMeshEdges]), 0) << mode;
        EXPECT_GT(WireDrawsOf(edit, S().mJoints[0]->mJointLinesBatch), 0) << mode;
        EXPECT_GT(WireDrawsOf(edit, S().mCollisionGrid.mEdgeMesh), 0) << mode;
        // The terrain overlays only in terrain editing.
        EXPECT_EQ(WireDrawsOf(edit, slab->mBorderBatch) > 0, mode == 1) << mode;
    }
}

// In mode 2 the joints switch alone decides and brings the constraint lines with it; the
// constraints switch does nothing by itself. In mode 3 the joint lines show regardless, and either
// switch adds the constraint lines.
TEST_F(SceneDrawTest, JointsShowByTheirSwitchesOrInJointsMode) {
    Toy* a = AddBox(VectorF(0, 0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(S().AddJointBetweenToys(a, VectorF(20, 0), nullptr, FastName(), nullptr, VectorF(20, 0), false, false,
                                      false),
              nullptr);
    S().DrawOverlays(true);
    const Joint& joint = *S().mJoints[0];
    // Without any vertices the joint would never be drawn, and the rows of the table that expect 0
    // would pass for the wrong reason.
    ASSERT_GT(joint.mJointLinesBatch.mVertices.mCount, 0);
    S().mCamera.mGameMode = 0;
    const struct {
        int mMode;
        bool mJoints, mConstraints;
        int mLines, mConstraintLines;
    } cases[] = {
        {2, false, false, 0, 0}, {2, false, true, 0, 0}, {2, true, false, 1, 1},
        {3, false, false, 1, 0}, {3, false, true, 1, 1}, {3, true, false, 1, 1},
    };
    for (const auto& c : cases) {
        S().mEditState.mEditWhat = c.mMode;
        S().mDrawOptions.mJoints = c.mJoints;
        S().mDrawOptions.mJointConstraints = c.mConstraints;
        const std::vector<DecodedCommand> commands = Render();
        EXPECT_EQ(WireDrawsOf(commands, joint.mJointLinesBatch), c.mLines) << c.mMode << c.mJoints << c.mConstraints;
        // An empty batch is not drawn whatever the switches say, so the count is compared only if
        // this joint has constraint lines.
        if (joint.mConstraintLineBatch.mVertices.mCount > 0) {
            EXPECT_EQ(WireDrawsOf(commands, joint.mConstraintLineBatch), c.mConstraintLines)
                << c.mMode << c.mJoints << c.mConstraints;
        }
    }
}

// A selected toy takes precedence over the one under the mouse: in mode 2 with index 1 selected,
// only b is outlined although the mouse is inside a. Mode 9 outlines both toys with nothing
// selected, and mode 1 outlines none even with a selected.
TEST_F(SceneDrawTest, EditModesHighlightTheSelectedToyOrTheOneUnderTheMouse) {
    Toy* a = AddBox(VectorF(0, 0));
    Toy* b = AddBox(VectorF(200, 0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    S().DrawOverlays(true);
    S().mCamera.mGameMode = 0;
    PtrArray<Toy>& toys = S().mToys.mToys;
    Robot* robot = S().mRobots.AddNew();
    ASSERT_NE(robot, nullptr);
    b->mRobot = robot;
    S().mMouseWorldPosition = VectorF(5, 5);  // inside toy a

    const struct {
        int mMode;
        int32_t mSelected;  // toy list index, -1 none
        bool mA, mB;
    } cases[] = {
        {2, -1, true, false}, {2, 1, false, true}, {10, 0, true, false}, {9, -1, true, true}, {1, 0, false, false},
    };
    for (const auto& c : cases) {
        S().mEditState.mEditWhat = c.mMode;
        toys.mCurrent = c.mSelected;
        // Emptied before each frame so that an outline can only come from this frame's rendering.
        // Otherwise the points built for an earlier case could be drawn or have their colour read
        // again.
        a->mBatches[kToyBatchPoints].FreeArrays();
        b->mBatches[kToyBatchPoints].FreeArrays();
        const std::vector<DecodedCommand> commands = Render();
        EXPECT_EQ(WireDrawsOf(commands, a->mBatches[kToyBatchPoints]) > 0, c.mA) << c.mMode << " " << c.mSelected;
        EXPECT_EQ(WireDrawsOf(commands, b->mBatches[kToyBatchPoints]) > 0, c.mB) << c.mMode << " " << c.mSelected;
        for (Toy* toy : {a, b})
            if (toy->mBatches[kToyBatchPoints].mColors.mCount > 0) {
                EXPECT_EQ(toy->mBatches[kToyBatchPoints].mColors[0].mBlue, 0);  // yellow
            }
    }
}

// A selected object follows the switches for selected objects and no longer those for all objects.
// That is why the bounding box, switched on for all, disappears as soon as the slab is selected,
// while the Bezier edges appear.
TEST_F(SceneDrawTest, TerrainOverlaysFollowTheSelectionTheModifierAndTheDelay) {
    BendObject* slab = AddSlab(0, VectorF(-32, -32));
    ASSERT_NE(slab, nullptr);
    S().AssignObjectsToLayers();
    S().mCamera.mGameMode = 0;
    S().mEditState.mEditWhat = 1;
    DrawOptions& o = S().mDrawOptions;
    o.mSelTerrainObjsVectorBorder = false;
    o.mAllTerrainObjsBoundBox = true;
    o.mSelTerrainObjsBeziers = true;
    // Renders a new frame on each call, so every expectation sees the state set just above it.
    auto shown = [&](const DrawBatch& batch) { return WireDrawsOf(Render(), batch) > 0; };

    EXPECT_TRUE(shown(slab->mBoundBoxBatch));
    EXPECT_FALSE(shown(slab->mBeziersBatch));
    slab->mSelected = true;
    S().mEditState.mModifierMode = 0;
    EXPECT_FALSE(shown(slab->mBoundBoxBatch));
    EXPECT_TRUE(shown(slab->mBeziersBatch));
    EXPECT_FALSE(shown(slab->mBezierVectorsBatch));
    // Moving a handle shows the Bezier edges and their vectors, whatever the switches.
    S().mEditState.mModifierMode = 4;
    EXPECT_TRUE(shown(slab->mBeziersBatch));
    EXPECT_TRUE(shown(slab->mBezierVectorsBatch));
    // The switch for the Bezier edges is still on here; this modifier mode hides them all the
    // same.
    S().mEditState.mModifierMode = 1;
    EXPECT_FALSE(shown(slab->mBeziersBatch));
    // A material change hides the overlays until the delay runs out.
    S().mEditState.mModifierMode = 4;
    slab->SetFillColor(ColorRGBA(255, 255, 255, 255));
    EXPECT_FALSE(shown(slab->mBeziersBatch));
}

TEST_F(SceneDrawTest, FastAndSpinningToysTrailFadingGhosts) {
    Toy* toy = AddBox(VectorF(0, 0));
    ASSERT_NE(toy, nullptr);
    S().DrawOverlays(true);
    const float radius = toy->mMesh.mBoundingRadius;
    ASSERT_GT(radius, 0.1f);

    const struct {
        float mSpeed;      // along +x
        float mSpin;       // rad/s
        float mIntensity;
        int mGhosts;
        std::vector<int> mAlphas;
        std::vector<float> mOffsets;  // x offsets of the view, units
    } cases[] = {
        {1100, 0, 1, 1, {100}, {4}},
        {1000, 0, 1, 0, {}, {}},
        {1300, 0, 1, 3, {100, 67, 34}, {4, 8, 12}},
        {-1300, 0, 1, 3, {100, 67, 34}, {-4, -8, -12}},
        {550, 0, 2, 1, {100}, {4}},
        {1100, 0, 0, 0, {}, {}},
        // The velocity clamp with a script's intensity of 10: capped.
        {4000, 0, 10, kMaxMotionBlurGhosts, {}, {}},
    };
    for (const auto& c : cases) {
        // Every slot of both rings gets the same value, so the speed comes out the same whichever
        // slots are read or averaged.
        for (int k = 0; k < kVelocityRingSize; ++k) {
            toy->mVelocityRing[k] = VectorF(c.mSpeed, 0);
            toy->mAngularVelocityRing[k] = c.mSpin;
        }
        toy->mMotionBlurIntensity = c.mIntensity;
        StartList();
        // The ghosts are drawn directly, without RenderScene, so the view they are drawn in has to
        // be set here.
        mRenderer->SetCamera(LayerRect(-1), 0);
        EXPECT_EQ(mRenderer->DrawMotionBlurGhosts(*toy), c.mGhosts) << c.mSpeed << " x " << c.mIntensity;
        std::vector<int> alphas;
        std::vector<DecodedCommand> transforms;
        for (const DecodedCommand& command : Decode(mRenderer->mCommandList)) {
            if (command.mOpcode == kCmdSetColor) alphas.push_back(command.Byte(3));
            if (command.mOpcode == kCmdSetTransform) transforms.push_back(command);
        }
        // Each ghost sets two transforms: its own at the even index and the one that restores the
        // view at the odd index after it.
        ASSERT_EQ(transforms.size(), 2u * static_cast<size_t>(c.mGhosts));
        EXPECT_EQ(alphas.size(), static_cast<size_t>(c.mGhosts));
        if (!c.mAlphas.empty()) {
            EXPECT_EQ(alphas, c.mAlphas);
        }
        for (size_t i = 0; i < c.mOffsets.size(); ++i) {
            EXPECT_EQ(transforms[2 * i].Float(0), toy->mPosition.mX);  // the pivot
            // The offset has the sign of the velocity. Shifting the view by +4 shows the toy 4
            // units further left, which is behind a toy moving right.
            EXPECT_NEAR(transforms[2 * i].Float(12), c.mOffsets[i], 1e-3f);
            EXPECT_EQ(transforms[2 * i].Float(16), 0.0f);
            EXPECT_EQ(transforms[2 * i].Float(8), 0.0f);  // no spin, no turn
            // Each ghost restores the view.
            for (int f = 0; f < 20; f += 4) EXPECT_EQ(transforms[2 * i + 1].Float(f), 0.0f);
        }
        if (c.mGhosts == kMaxMotionBlurGhosts) {
            // The nearest ghost is the most opaque, the trail keeps its length.
            EXPECT_EQ(alphas.front(), 100);
            EXPECT_LT(alphas.back(), 10);
            // 4000 times 10 is 40000, which is 39000 above the threshold and gives a trail of 1560
            // units. The furthest ghost's transform is the last but one, as the restoring one
            // follows it.
            EXPECT_NEAR(transforms[transforms.size() - 2].Float(12), 39000.0f * 0.04f, 1.0f);
        }
    }

    // Spin alone: the mesh's radius / 100 per radian per second; each ghost
    // turns one step further about the toy, none is moved.
    const float spin = 2000.0f / radius;  // w = 20: 10 ghosts
    for (int k = 0; k < kVelocityRingSize; ++k) {
        toy->mVelocityRing[k] = VectorF(0, 0);
        toy->mAngularVelocityRing[k] = spin;
    }
    toy->mMotionBlurIntensity = 1;
    StartList();
    mRenderer->SetCamera(LayerRect(-1), 0);
    ASSERT_EQ(mRenderer->DrawMotionBlurGhosts(*toy), 10);
    std::vector<DecodedCommand> transforms;
    for (const DecodedCommand& command : Decode(mRenderer->mCommandList))
        if (command.mOpcode == kCmdSetTransform) transforms.push_back(command);
    ASSERT_EQ(transforms.size(), 20u);
    // The radius cancels out: radius * 0.01 * 2000 / radius is 20, and less the threshold of 10
    // that leaves 10. The whole turn is then 10 * 0.1 = 1, so ghost i is turned by i * 0.1.
    const float w = radius * 0.01f * spin - 10.0f;
    for (int i = 1; i <= 10; ++i) {
        EXPECT_NEAR(transforms[2 * (i - 1)].Float(8), i * (w * 0.1f / 10.0f), 1e-4f) << i;
        EXPECT_EQ(transforms[2 * (i - 1)].Float(12), 0.0f);
    }
}

TEST_F(SceneDrawTest, TheMessagesComeLastThroughTheScreenCamera) {
    ASSERT_NE(AddBox(VectorF(0, 0)), nullptr);
    S().DrawOverlays(true);
    DrawBatch& messages = S().mBatches[kSceneBatchStatusMessages];
    StartList();
    // A message made of a plain quad, as the font is not in this tree.
    Texture* slab = gTextureLibrary->GetLoadedTexture(kSlabPicture);
    ASSERT_TRUE(messages.BuildRectQuad(slab, ColorRGBA(255, 255, 255, 255), 10, 10, 50, 30));
    // Called directly instead of through Render(), which discards the return value and would start
    // the list again.
    EXPECT_TRUE(mRenderer->RenderScene(S(), nullptr, false));
    const std::vector<DecodedCommand> commands = Decode(mRenderer->mCommandList);
    const std::vector<RectF> cameras = Cameras(commands);
    ExpectRect(cameras.back(), RectF(0, 0, 320, 200));
    // The last draw (state commands may follow it).
    const auto last = std::find_if(commands.rbegin(), commands.rend(),
                                   [](const DecodedCommand& c) { return c.mOpcode == kCmdDrawElements; });
    // The search runs backwards, and rend() means that no indexed draw was found; it must not be
    // dereferenced below.
    ASSERT_NE(last, commands.rend());
    EXPECT_EQ(last->Pointer(13), messages.mRecord);
}

// A sprite can be kept out of the frame in two ways, and both are tested: by the toy's visible
// flag while its batch is out of date, and by the batch's own bounds once the view test is off and
// the batch is rebuilt.
TEST_F(SceneDrawTest, AToyThatLeftTheViewLeavesNoSpriteBehind) {
    Toy* toy = AddBox(VectorF(0, 0));
    ASSERT_NE(toy, nullptr);
    S().DrawOverlays(true);
    auto spriteDrawn = [&]() {
        const std::vector<DecodedCommand> commands = Render();
        // Read after the frame is rendered, so that the pointer is the one the commands were
        // recorded with. The null test below keeps a toy without a record from matching a null
        // pointer.
        const void* record = toy->mBatches[kToyBatchSprite].mRecord;
        int n = 0;
        for (const DecodedCommand& c : commands) n += c.mOpcode == kCmdDrawElements && record && c.Pointer(13) == record;
        return n;
    };
    EXPECT_EQ(spriteDrawn(), 1);
    // Just past the right edge: its last sprite still reaches into the view.
    const RectF view = LayerRect(-1);
    // The box reaches 20 units to each side, so at 21 past the edge its left side is 1 unit
    // outside the view.
    toy->Teleport(VectorF(view.mP2.mX + 21, 0), 0);
    S().DrawOverlays(true);
    ASSERT_EQ(toy->mVisible, 0);
    // Shows that the batch still has its old bounds from the origin. Bounds alone would let the
    // sprite through, so the 0 draws expected next must come from the visible flag.
    ASSERT_LT(toy->mBatches[kToyBatchSprite].mBounds.mP1.mX, view.mP2.mX);
    EXPECT_EQ(spriteDrawn(), 0);
    // Without the view test every toy is rebuilt and submitted.
    S().mDrawOptions.mTestVisible = false;
    S().DrawOverlays(true);
    EXPECT_EQ(spriteDrawn(), 0);  // culled by its own, current bounds
    toy->Teleport(VectorF(0, 0), 0);
    S().DrawOverlays(true);
    // The view test is still off here, so this shows that a toy back in view is drawn again
    // without it.
    EXPECT_EQ(spriteDrawn(), 1);
}
