/*
 * Checks how Camera moves with time and which part of the world it shows. Update collects
 * milliseconds and spends them in fixed steps, and each step eases the zoom and glides the
 * position towards their targets. The tests set the public fields directly, run a chosen number of
 * steps and compare the result with hand-worked values. GetViewRect is checked apart from the
 * motion, from position, zoom, scale and view size.
 */
#include <gtest/gtest.h>

#include "render/camera.h"

using ZRK::Camera;
using ZRK::RectF;
using ZRK::VectorF;

namespace {

// A camera at rest: position on target, zoom on its target.
Camera RestingCamera(float zoom) {
    Camera camera;
    // With position and zoom already on their targets, a test can change one target and see only
    // that motion.
    camera.mPosition = camera.mTarget = VectorF(0, 0);
    camera.mZoom = camera.mTargetZoom = zoom;
    return camera;
}

}  // namespace

TEST(Camera, StartsZoomedInAndEasesOut) {
    Camera camera;
    EXPECT_EQ(camera.mPosition, VectorF(1500, 100));
    EXPECT_EQ(camera.mTarget, VectorF(1500, 100));
    EXPECT_FLOAT_EQ(camera.mZoom, 0.3f);
    EXPECT_FLOAT_EQ(camera.mTargetZoom, 1.5f);
    EXPECT_EQ(camera.mGameMode, 1);
    EXPECT_EQ(camera.mViewWidth, 1920);
    EXPECT_EQ(camera.mViewHeight, 1080);
    camera.Update(5);
    EXPECT_FLOAT_EQ(camera.mZoomSpeed, 0.002f);
    EXPECT_FLOAT_EQ(camera.mZoom, 0.302f);
}

TEST(Camera, StepsAreFiveMillisecondsWhateverTheFrameTime) {
    Camera camera;
    camera.mTarget = VectorF(2000, -300);
    camera.Update(4);
    EXPECT_EQ(camera.mMilliseconds, 4);
    EXPECT_EQ(camera.mPosition, VectorF(1500, 100));
    EXPECT_FLOAT_EQ(camera.mZoom, 0.3f);
    camera.Update(1);  // 5 ms: one step
    EXPECT_EQ(camera.mMilliseconds, 0);
    EXPECT_FLOAT_EQ(camera.mZoom, 0.302f);
    // A step covers 3.3 % of the remaining distance: 500 * 0.033 = 16.5.
    EXPECT_FLOAT_EQ(camera.mPosition.mX, 1500.0f + 500.0f * 0.033f);

    // Update(100) is exactly 20 steps of 5 ms.
    Camera once, inSteps;
    once.mTarget = inSteps.mTarget = VectorF(2000, -300);
    once.Update(100);
    for (int i = 0; i < 20; ++i) inSteps.Update(5);
    EXPECT_EQ(once.mMilliseconds, 0);
    // Exact equality holds because both cameras run the same float operations in the same order.
    // The extra step further down shows that one step more would be noticed.
    EXPECT_EQ(once.mPosition, inSteps.mPosition);
    EXPECT_EQ(once.mZoom, inSteps.mZoom);
    EXPECT_EQ(once.mZoomSpeed, inSteps.mZoomSpeed);
    inSteps.Update(5);
    EXPECT_NE(once.mZoom, inSteps.mZoom);

    Camera leftover;
    // The speed grows by 0.002 per step, so two steps add 0.002 + 0.004 and end at 0.306.
    leftover.Update(13);  // two steps, 3 ms wait
    EXPECT_EQ(leftover.mMilliseconds, 3);
    EXPECT_FLOAT_EQ(leftover.mZoom, 0.306f);
}

TEST(Camera, TargetZoomIsLoweredToThirtyTwoAtTheNextStep) {
    Camera camera = RestingCamera(1.0f);
    camera.mTargetZoom = 50.0f;
    camera.Update(4);
    EXPECT_FLOAT_EQ(camera.mTargetZoom, 50.0f);
    // The limit is applied inside a step, not on assignment, so a larger value can be read back
    // until 5 ms have come together.
    camera.Update(1);
    EXPECT_FLOAT_EQ(camera.mTargetZoom, 32.0f);
}

TEST(Camera, ZoomAcceleratesThenTakesAnEighthOfTheRestAndSnaps) {
    Camera camera = RestingCamera(1.5f);
    camera.mTargetZoom = 1.4f;
    const float expectedSpeeds[] = {-0.002f, -0.004f, -0.006f, -0.008f, -0.010f};
    for (float speed : expectedSpeeds) {
        camera.Update(5);
        EXPECT_NEAR(camera.mZoomSpeed, speed, 1e-6f);
    }
    // At 1.47 the next speed (-0.012) would pass 1.4 within 8 steps: an eighth of the rest instead.
    float before = camera.mZoom;
    EXPECT_NEAR(before, 1.47f, 1e-5f);
    // The rest is 0.07, and 8 * 0.012 = 0.096 would overshoot it. The step takes 0.07 / 8 instead,
    // about 0.00875.
    camera.Update(5);
    EXPECT_EQ(camera.mZoomSpeed, (1.4f - before) / 8.0f);
    EXPECT_EQ(camera.mZoom, before + (1.4f - before) / 8.0f);

    int steps = 0;
    // The exact comparison can end the loop because the last step assigns the target itself. Each
    // step leaves seven eighths of the rest, so 0.07 falls under 0.001 after about 32 steps; the
    // limit of 100 only stops a loop that never arrives.
    while (camera.mZoom != camera.mTargetZoom && steps < 100) {
        float rest = 1.4f - camera.mZoom;
        EXPECT_GE(rest < 0 ? -rest : rest, 0.001f);  // never left closer than the snap distance
        camera.Update(5);
        ++steps;
    }
    EXPECT_LT(steps, 100);
    EXPECT_EQ(camera.mZoom, 1.4f);
    EXPECT_EQ(camera.mZoomSpeed, 0.0f);
}

TEST(Camera, GlideStopsNearTheTargetOnlyAboveZoomPointThree) {
    struct Case {
        float mZoom;
        bool mSnaps;
    };
    // The glide ends by moving the target to the camera, not the camera to the target, so the
    // picture does not jump. The limit is strict: 0.3 itself still glides on.
    for (Case c : {Case{0.3f, false}, Case{0.1f, false}, Case{0.31f, true}}) {
        Camera camera = RestingCamera(c.mZoom);
        camera.mTarget = VectorF(0.5f, 0.0f);
        camera.Update(5);
        EXPECT_FLOAT_EQ(camera.mPosition.mX, 0.5f * 0.033f);
        if (c.mSnaps)
            EXPECT_EQ(camera.mTarget, camera.mPosition) << c.mZoom;
        else
            EXPECT_EQ(camera.mTarget, VectorF(0.5f, 0.0f)) << c.mZoom;
    }
    // Far from the target the glide goes on at any zoom.
    Camera far = RestingCamera(1.0f);
    far.mTarget = VectorF(100, 0);
    far.Update(5);
    EXPECT_EQ(far.mTarget, VectorF(100, 0));
}

TEST(Camera, ViewRectHasTheWindowsShapeAndAMillionSquareUnits) {
    Camera camera;  // 1920 x 1080, scale 1.2, zoom 0.3
    RectF rect = camera.GetViewRect();
    VectorF size = rect.GetSize();
    // At 16:9 a million square units are 1333.3 x 750; scale 1.2 and zoom 0.3 shrink that to 480 x
    // 270.
    EXPECT_NEAR(size.mX, 1333.333f * 1.2f * 0.3f, 0.01f);
    EXPECT_NEAR(size.mY, 750.0f * 1.2f * 0.3f, 0.01f);
    EXPECT_NEAR(rect.GetCentre().mX, 1500.0f, 0.001f);
    EXPECT_NEAR(rect.GetCentre().mY, 100.0f, 0.001f);

    camera.mScale = VectorF(1, 1);
    camera.mZoom = 1.0f;
    camera.SetViewSize(1000, 1000);
    camera.mPosition = VectorF(0, 0);
    rect = camera.GetViewRect();
    EXPECT_FLOAT_EQ(rect.mP1.mX, -500.0f);
    EXPECT_FLOAT_EQ(rect.mP1.mY, -500.0f);
    EXPECT_FLOAT_EQ(rect.mP2.mX, 500.0f);
    EXPECT_FLOAT_EQ(rect.mP2.mY, 500.0f);

    camera.mScale = VectorF(2, 1);
    camera.SetViewSize(400, 100);  // 2000 x 500 units, then twice as wide
    rect = camera.GetViewRect();
    EXPECT_FLOAT_EQ(rect.GetSize().mX, 4000.0f);
    EXPECT_FLOAT_EQ(rect.GetSize().mY, 500.0f);

    // A view without area (a minimised window) gives an empty rect at the position, not NaN.
    camera.mPosition = VectorF(7, 8);
    // A zero width leaves no usable ratio of the sides, so the size has to be caught before it is
    // divided.
    camera.SetViewSize(0, 680);
    rect = camera.GetViewRect();
    EXPECT_EQ(rect.mP1, VectorF(7, 8));
    EXPECT_EQ(rect.mP2, VectorF(7, 8));
}
