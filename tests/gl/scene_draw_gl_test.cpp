// The scene on screen through OpenGL: toys where the camera puts them, depth
// layers scrolling at their own rates and lights brightening what they reach,
// each checked in the pixels read back.
#include <cmath>
#include <string>

#include "scene/bend_object.h"
#include "scene/scene.h"
#include "scene/toy.h"
#include "tests/gl/renderer_gl_fixture.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using namespace ZRK::test;

namespace {

const char* const kBoxPicture = "Toys\\box.png";        // 40 x 40, green
const char* const kRedPicture = "Terrain\\red.png";     // 32 x 32
const char* const kBluePicture = "Terrain\\blue.png";   // 64 x 64

// The GL window with a toy world of default layers whose camera shows one
// unit per pixel on layer 0 (160 x 120 units around the camera).
class SceneDrawGLTest : public RendererGLTest {
protected:
    void SetUp() override {
        RendererGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(mWorld.mPictures.IsValid());
        ASSERT_TRUE(Write(kBoxPicture, 40, 0, 200, 0));
        ASSERT_TRUE(Write(kRedPicture, 32, 200, 0, 0));
        ASSERT_TRUE(Write(kBluePicture, 64, 0, 0, 200));
        mWorld.mPictures.Library();
        Scene& scene = mWorld.mScene;
        scene.mLayers.ResetDefaults();
        scene.mCamera.mScale = VectorF(1, 1);
        scene.mCamera.SetViewSize(kWidth, kHeight);
        // The window's shape with the area of 1000 x 1000 units, zoomed to its pixels.
        scene.mCamera.mZoom = 160.0f / (160.0f * 1000.0f / std::sqrt(160.0f * 120.0f));
        LookAt(VectorF(0, 0));
    }
    bool Write(const std::string& name, int32_t side, uint8_t red, uint8_t green, uint8_t blue) {
        PicturePixels pixels(side, side);
        pixels.Fill(0, 0, side, side, red, green, blue, 255);
        return mWorld.mPictures.Tree().WritePicture(name, pixels);
    }
    void LookAt(VectorF position) {
        mWorld.mScene.mCamera.mPosition = position;
        mWorld.mScene.UpdateVisibleRects();
    }
    // The frame work of a pass and the scene drawn, read back.
    void DrawScene() {
        Scene& scene = mWorld.mScene;
        scene.UpdateVisibleRects();
        scene.DrawOverlays(true);
        scene.AssignLightsToToyCells();
        StartFrame();
        mRenderer->RenderScene(scene, nullptr, false);
        Finish();
    }
    BendObject* AddTerrain(const char* picture, int32_t layer, VectorF corner) {
        BendObject* object = mWorld.mScene.mBendObjects.AddNew();
        if (!object || !object->LoadPicture(picture)) return nullptr;
        object->mLayer = layer;
        object->TranslateGrid(corner);
        object->mFillBatch.mMaterial.mLighting = 0;
        mWorld.mScene.AssignObjectsToLayers();
        return object;
    }
    // The mean column of the pixels whose channel stands out, -1 when none does.
    float MeanColumn(int channel) const {
        double sum = 0;
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Rgba p = At(x, y);
                const int c[3] = {p.mR, p.mG, p.mB};
                if (c[channel] > 100 && c[(channel + 1) % 3] < 50 && c[(channel + 2) % 3] < 50) {
                    sum += x;
                    ++count;
                }
            }
        return count > 0 ? static_cast<float>(sum / count) : -1.0f;
    }

    ToyWorld mWorld;
};

}  // namespace

TEST_F(SceneDrawGLTest, AToySpriteAppearsWhereTheCameraPutsIt) {
    Toy* toy = mWorld.AddToy(kBoxPicture, VectorF(0, 0));
    ASSERT_NE(toy, nullptr);
    // The camera right of the toy shows it left of the centre, and the other way round.
    for (float camera : {30.0f, -30.0f}) {
        LookAt(VectorF(camera, 0));
        DrawScene();
        const int at = static_cast<int>(80 - camera);
        const int away = static_cast<int>(80 + camera);
        for (int d : {-10, 0, 10}) {
            EXPECT_GT(At(at + d, 60 + d).mG, 20) << "camera " << camera << " at " << at + d;
            EXPECT_EQ(At(at + d, 60 + d).mR, 0);
            EXPECT_LT(At(away + d, 60 + d).mG, 5) << "camera " << camera;
        }
        // The sprite's edges lie 20 pixels either side of its centre.
        EXPECT_GT(At(at - 16, 60).mG, 20);
        EXPECT_LT(At(at - 25, 60).mG, 5);
        EXPECT_GT(At(at, 60 + 16).mG, 20);
        EXPECT_LT(At(at, 60 + 25).mG, 5);
    }
}

TEST_F(SceneDrawGLTest, AFartherLayerMovesLessThanThePhysicsLayerWhenTheCameraPans) {
    // Red on layer 0 above, blue on layer -8 (depth factor 0.5) below.
    ASSERT_NE(AddTerrain(kRedPicture, 0, VectorF(-16, -50)), nullptr);
    ASSERT_NE(AddTerrain(kBluePicture, -8, VectorF(-32, 20)), nullptr);
    DrawScene();
    const float red0 = MeanColumn(0);
    const float blue0 = MeanColumn(2);
    ASSERT_GT(red0, 0.0f);
    ASSERT_GT(blue0, 0.0f);
    EXPECT_NEAR(red0, 80.0f, 2.0f);
    EXPECT_NEAR(blue0, 80.0f, 2.0f);

    LookAt(VectorF(40, 0));
    DrawScene();
    const float red1 = MeanColumn(0);
    const float blue1 = MeanColumn(2);
    ASSERT_GT(red1, 0.0f);
    ASSERT_GT(blue1, 0.0f);
    EXPECT_NEAR(red0 - red1, 40.0f, 2.0f);
    EXPECT_NEAR(blue0 - blue1, 20.0f, 2.0f);
}

TEST_F(SceneDrawGLTest, ALightBrightensTheToyItReachesAndNotTheOther) {
    Toy* lit = mWorld.AddToy(kBoxPicture, VectorF(-40, 0));
    Toy* dark = mWorld.AddToy(kBoxPicture, VectorF(40, 0));
    ASSERT_NE(lit, nullptr);
    ASSERT_NE(dark, nullptr);
    DrawScene();
    const int before = At(40, 60).mG;
    EXPECT_GT(before, 20);
    EXPECT_NEAR(At(120, 60).mG, before, 2);

    Light* light = mWorld.mScene.mLights.AddNew();
    ASSERT_NE(light, nullptr);
    light->mPosition = VectorF(-40, 0);
    light->mRadius = 30.0f;
    light->mColor = ColorRGBAF(0.8f, 0.8f, 0.8f, 0.0f);
    mWorld.mScene.RebuildLightGrid();
    DrawScene();
    EXPECT_GT(At(40, 60).mG, before + 60);
    EXPECT_NEAR(At(120, 60).mG, before, 2);
    // Brightest under the light, fading toward the edge of its cone.
    EXPECT_GT(At(40, 60).mG, At(40 - 18, 60 - 18).mG);
}
