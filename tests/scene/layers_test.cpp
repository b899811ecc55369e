/*
 * Checks depth layers from four sides: how the list is numbered and extended, how a camera becomes
 * one view rectangle per layer, how objects are listed on layers, and how a Scene drives all of
 * it. A layer is looked up by number, which is its index plus the number of the first layer. The
 * unit conversions read the view rectangles, so UpdateViewRects has to run before they give useful
 * results. The lists hold pointers to objects that live elsewhere, here on the stack or in the
 * scene's arrays.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/camera.h"
#include "scene/bend_object.h"
#include "scene/layers.h"
#include "scene/particle_system.h"
#include "scene/scene.h"

using namespace ZRK;

namespace {

// A camera over a 1920 x 1080 window at (500, -200), with a zoom of 1 on both axes.
Camera UnitCamera() {
    Camera camera;
    camera.mPosition = VectorF(500, -200);
    camera.mScale = VectorF(1, 1);
    camera.mZoom = 1;
    camera.SetViewSize(1920, 1080);
    return camera;
}

}  // namespace

TEST(SceneLayers, DefaultsAndAddingAtEitherEnd) {
    SceneLayers layers;
    EXPECT_EQ(layers.GetLayer(0), nullptr);
    layers.ResetDefaults();
    ASSERT_EQ(layers.mLayers.mCount, 27);
    EXPECT_EQ(layers.mFirstLayer, -13);
    EXPECT_EQ(layers.mLastLayer, 13);
    // Indexed by n + 13: layers -13 to -4 stay below 1, layers -3 to 3 share the factor 1, and
    // layers 4 to 13 rise from 1.05 to 1.9.
    const float factors[27] = {0.05f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1, 1, 1, 1,
                               1,     1,    1,    1.05f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f};
    for (int32_t n = -13; n <= 13; ++n) {
        const Layer* layer = layers.GetLayer(n);
        ASSERT_NE(layer, nullptr) << n;
        EXPECT_EQ(layer, layers.mLayers[n + 13]) << n;
        EXPECT_EQ(layer->mDepthFactor, factors[n + 13]) << n;
        EXPECT_EQ(layer->mZoomOverride, n == -10 ? 2.0f : 0.0f) << n;
    }
    EXPECT_EQ(layers.GetLayer(14), nullptr);
    EXPECT_EQ(layers.GetLayer(-14), nullptr);

    // A new number must adjoin one end of the range. With 13 as the last layer, 15 would leave a
    // gap at 14, and -15 would leave one at -14.
    EXPECT_FALSE(layers.AddLayer(15, 2.0f));
    EXPECT_FALSE(layers.AddLayer(5, 2.0f));  // inside the range: it would renumber the layers above
    EXPECT_FALSE(layers.AddLayer(-15, 2.0f));
    EXPECT_EQ(layers.mLayers.mCount, 27);
    ASSERT_TRUE(layers.AddLayer(14, 2.0f));
    EXPECT_EQ(layers.mLastLayer, 14);
    EXPECT_EQ(layers.GetLayer(14)->mDepthFactor, 2.0f);
    EXPECT_EQ(layers.GetLayer(13)->mDepthFactor, 1.9f);
    ASSERT_TRUE(layers.AddLayer(-14, 500.0f));  // a factor out of range keeps the default
    EXPECT_EQ(layers.mFirstLayer, -14);
    EXPECT_EQ(layers.GetLayer(-14)->mDepthFactor, 1.0f);
    // The new front layer took index 0 and pushed layer -13 to index 1, so this lookup is right
    // only if mFirstLayer moved along with the list.
    EXPECT_EQ(layers.GetLayer(-13)->mDepthFactor, 0.05f);

    Layer layer;
    // 0.000009 lies just under the lower limit and 100.5 just over the upper one. NaN compares
    // false with everything, so a check that only rejects "too small" or "too large" would let it
    // in.
    for (float bad : {0.0f, 0.000009f, 100.5f, -1.0f, std::nanf("")}) {
        layer.SetDepth(bad);
        EXPECT_EQ(layer.mDepthFactor, 1.0f) << bad;
    }
    // Both limits, 0.00001 and 100, are themselves accepted.
    layer.SetDepth(0.00001f);
    EXPECT_EQ(layer.mDepthFactor, 0.00001f);
    layer.SetDepth(100.0f);
    EXPECT_EQ(layer.mDepthFactor, 100.0f);

    // The first layer added to an empty list is layer 0, whatever its number.
    SceneLayers one;
    EXPECT_FALSE(one.AddLayer(2, 1.0f));
    ASSERT_TRUE(one.AddLayer(1, 0.5f));
    EXPECT_EQ(one.mFirstLayer, 0);
    EXPECT_EQ(one.mLastLayer, 0);
    EXPECT_EQ(one.GetLayer(0)->mDepthFactor, 0.5f);
}

TEST(SceneLayers, ViewRectanglesFollowTheCameraAndTheDepth) {
    SceneLayers layers;
    layers.ResetDefaults();
    const Camera camera = UnitCamera();
    layers.UpdateViewRects(camera);
    const Layer* physics = layers.GetLayer(0);
    EXPECT_EQ(physics->mViewCentre, VectorF(500, -200));
    // At scale and zoom 1 the window shrinks by 1.44 on both axes: 1920 / 1.44 = 1333.33 and 1080
    // / 1.44 = 750. The rectangle is centred on the camera, hence the half sizes 666.667 and 375
    // below.
    EXPECT_NEAR(physics->mViewMax.mX - physics->mViewMin.mX, 1333.333f, 0.01f);
    EXPECT_NEAR(physics->mViewMax.mY - physics->mViewMin.mY, 750.0f, 0.01f);
    EXPECT_NEAR(physics->mViewMin.mX, 500 - 666.667f, 0.01f);
    EXPECT_NEAR(physics->mViewMin.mY, -200 - 375.0f, 0.01f);
    const Layer* far = layers.GetLayer(-8);  // factor 0.5: twice as wide and high
    EXPECT_NEAR(far->mViewMax.mX - far->mViewMin.mX, 2666.667f, 0.02f);
    EXPECT_NEAR(far->mViewMax.mY - far->mViewMin.mY, 1500.0f, 0.02f);
    const Layer* zoomed = layers.GetLayer(-10);  // zoom 2 over factor 0.3
    EXPECT_NEAR(zoomed->mViewMax.mX - zoomed->mViewMin.mX, 1333.333f * 2 / 0.3f, 0.1f);

    // The camera's scale times its zoom, per axis.
    Camera stretched = camera;
    // 1.2 x 1.5 = 1.8, and a larger product shows more of the world: 750 becomes 1350.
    stretched.mScale = VectorF(1.2f, 1.2f);
    stretched.mZoom = 1.5f;
    layers.UpdateViewRects(stretched);
    EXPECT_NEAR(physics->mViewMax.mY - physics->mViewMin.mY, 750.0f * 1.8f, 0.05f);

    // A window of no area keeps the last view; so does a layer of a bad factor.
    const VectorF min = physics->mViewMin;
    Camera flat = camera;
    // The camera is moved as well, so a view that was wrongly recomputed would show in the centre
    // and not just in the size.
    flat.mPosition = VectorF(9999, 9999);
    flat.SetViewSize(0, 1080);
    layers.UpdateViewRects(flat);
    EXPECT_EQ(physics->mViewMin, min);
    EXPECT_EQ(physics->mViewCentre, VectorF(500, -200));
    Layer broken;
    // Written directly to the field, because SetDepth would turn 0 down.
    broken.mDepthFactor = 0;
    broken.UpdateViewRect(camera);
    EXPECT_EQ(broken.mViewMax, VectorF(0, 0));

    // Unit points and sizes in the layer's view, and back.
    layers.UpdateViewRects(camera);
    // Unit (0, 0) is the view's minimum corner and (1, 1) its maximum, so (0.5, 0.5) lands on the
    // camera's position.
    const VectorF world = layers.UnitToLayerPoint(0, VectorF(0.5f, 0.5f));
    EXPECT_NEAR(world.mX, 500, 0.01f);
    EXPECT_NEAR(world.mY, -200, 0.01f);
    const VectorF corner = layers.UnitToLayerPoint(0, VectorF(1, 1));
    EXPECT_NEAR(corner.mX, 500 + 666.667f, 0.01f);
    // Sizes are scaled by the view but not shifted by its corner: 0.5 x 2666.667 = 1333.333.
    const VectorF size = layers.UnitToLayerSize(-8, VectorF(0.5f, 1));
    EXPECT_NEAR(size.mX, 1333.333f, 0.02f);
    EXPECT_NEAR(size.mY, 1500.0f, 0.02f);
    const VectorF unit = layers.LayerToUnitPoint(0, corner);
    EXPECT_NEAR(unit.mX, 1, 1e-5f);
    EXPECT_NEAR(unit.mY, 1, 1e-5f);
    // A number just past either end has no view to convert with, so the input comes back
    // unchanged.
    for (int32_t missing : {14, -14}) {
        EXPECT_EQ(layers.UnitToLayerPoint(missing, VectorF(0.25f, 0.5f)), VectorF(0.25f, 0.5f));
        EXPECT_EQ(layers.UnitToLayerSize(missing, VectorF(0.25f, 0.5f)), VectorF(0.25f, 0.5f));
        EXPECT_EQ(layers.LayerToUnitPoint(missing, VectorF(7, 8)), VectorF(7, 8));
    }
    SceneLayers unseen;
    unseen.AddLayer(0, 1);  // its view is still all zero
    EXPECT_EQ(unseen.LayerToUnitPoint(0, VectorF(7, 8)), VectorF(7, 8));
}

TEST(SceneLayers, ObjectListsAddRemoveMoveAndClear) {
    SceneLayers layers;
    layers.ResetDefaults();
    BendObject a, b, c, lost;
    a.mLayer = 2;
    b.mLayer = 2;
    c.mLayer = 2;
    lost.mLayer = 20;
    ASSERT_TRUE(layers.AddBendObject(&a));
    ASSERT_TRUE(layers.AddBendObject(&b));
    ASSERT_TRUE(layers.AddBendObject(&c));
    EXPECT_FALSE(layers.AddBendObject(&lost));
    EXPECT_FALSE(layers.AddBendObject(nullptr));
    Layer* two = layers.GetLayer(2);
    ASSERT_EQ(two->mBendObjects.mCount, 3);

    // The order goes from a, b, c to b, c, a, and then, with c moved to the front, to c, b, a.
    EXPECT_TRUE(two->MoveToEnd(&a));
    EXPECT_EQ(two->mBendObjects[2], &a);
    EXPECT_TRUE(two->MoveToFront(&c));
    EXPECT_EQ(two->mBendObjects[0], &c);
    EXPECT_EQ(two->mBendObjects[1], &b);
    EXPECT_FALSE(two->MoveToEnd(&lost));

    // An object whose layer number changed is still found where it is listed.
    b.mLayer = -4;
    EXPECT_TRUE(layers.RemoveBendObject(&b));
    ASSERT_EQ(two->mBendObjects.mCount, 2);
    EXPECT_EQ(two->mBendObjects[0], &c);
    EXPECT_EQ(two->mBendObjects[1], &a);
    EXPECT_FALSE(layers.RemoveBendObject(&b));
    EXPECT_FALSE(layers.RemoveBendObject(&lost));

    ParticleSystem rocks, sparks;
    rocks.mLayer = -1;
    sparks.mLayer = 99;
    ASSERT_TRUE(layers.AddParticleSystem(&rocks));
    EXPECT_FALSE(layers.AddParticleSystem(&sparks));

    // Clearing one kind of list leaves the other.
    ASSERT_TRUE(layers.Clear(512, -1));
    EXPECT_EQ(two->mBendObjects.mCount, 0);
    EXPECT_EQ(two->mBendObjects.mCapacity, 512);
    EXPECT_EQ(layers.GetLayer(-1)->mParticleSystems.mCount, 1);
    ASSERT_TRUE(layers.RemoveParticleSystem(&rocks));
    EXPECT_FALSE(layers.RemoveParticleSystem(&rocks));
    // Put back so that the second Clear has an entry to drop.
    layers.AddParticleSystem(&rocks);
    ASSERT_TRUE(layers.Clear(-1, 512));
    EXPECT_EQ(layers.GetLayer(-1)->mParticleSystems.mCount, 0);
    EXPECT_EQ(layers.GetLayer(-1)->mParticleSystems.mCapacity, 512);
}

TEST(SceneLayers, TheSceneFilesItsObjectsAndItsVisibleRectangle) {
    Scene scene;
    scene.mLayers.ResetDefaults();
    // 17 is past the last layer, 13, so the fourth object is filed nowhere.
    int32_t layerOf[5] = {0, -3, 0, 17, -3};
    for (int32_t n : layerOf) scene.mBendObjects.AddNew()->mLayer = n;
    scene.AssignObjectsToLayers();
    const Layer* zero = scene.mLayers.GetLayer(0);
    ASSERT_EQ(zero->mBendObjects.mCount, 2);
    EXPECT_EQ(zero->mBendObjects[0], scene.mBendObjects[0]);
    EXPECT_EQ(zero->mBendObjects[1], scene.mBendObjects[2]);
    EXPECT_EQ(scene.mLayers.GetLayer(-3)->mBendObjects.mCount, 2);
    // Filing again gives the same lists, and a restart files them again.
    scene.AssignObjectsToLayers();
    // Still 2 and not 4, because filing empties the lists before it fills them.
    EXPECT_EQ(zero->mBendObjects.mCount, 2);
    scene.Clear(false);
    EXPECT_EQ(zero->mBendObjects.mCount, 2);
    EXPECT_EQ(scene.mLayers.mLayers.mCount, 27);
    EXPECT_EQ(scene.mLayers.GetLayer(-8)->mDepthFactor, 0.5f);

    scene.mCamera = UnitCamera();
    scene.UpdateVisibleRects();
    // The scene's visible rectangle matches a layer of factor 1: mP1 is the minimum corner and mP2
    // the maximum, whose y is -200 + 375 = 175.
    EXPECT_NEAR(scene.mDrawOptions.mVisibleRect.mP1.mX, 500 - 666.667f, 0.01f);
    EXPECT_NEAR(scene.mDrawOptions.mVisibleRect.mP2.mY, -200 + 375.0f, 0.01f);
}
