// The view record of the game and of the robot editor's preview: position and
// zoom eased toward their targets in fixed 5 ms steps.
#pragma once

#include <cstdint>

#include "foundation/rect.h"
#include "foundation/vector.h"

namespace ZRK {

class Camera {
public:
    VectorF mPosition;
    VectorF mScale;
    float mAngle;
    VectorF mTarget;
    float mZoom;
    float mTargetZoom;
    float mZoomSpeed;
    uint8_t mGameMode;  // 1 game mode, 0 edit mode
    int32_t mViewWidth;
    int32_t mViewHeight;
    float mViewWidthF;
    float mViewHeightF;
    int32_t mMilliseconds;

    Camera();
    // Advances the easing in fixed 5 ms steps; leftover milliseconds wait for
    // the next call, so the easing is the same at any frame rate.
    void Update(int32_t milliseconds);
    // The visible world rectangle: the window's shape with the area of a
    // 1000 x 1000 square, times the scale and the zoom, centred on the position.
    // A view of zero area gives an empty rectangle at the position.
    RectF GetViewRect() const;
    // Sets the view size in pixels (ints and floats).
    void SetViewSize(int32_t width, int32_t height);
};

}  // namespace ZRK
