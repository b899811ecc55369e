/*
 * Eases position and zoom toward their targets and derives the visible rectangle from them. Update
 * advances the eased state step by step. GetViewRect stores nothing and works from the current
 * position, scale, zoom and float view size, so a size from SetViewSize counts at the next call.
 */
#include "render/camera.h"

#include <cmath>

namespace ZRK {

Camera::Camera()
    : mPosition(1500, 100),
      mScale(1.2f, 1.2f),
      mAngle(0),
      mTarget(1500, 100),
      mZoom(0.3f),
      mTargetZoom(1.5f),
      mZoomSpeed(0),
      mGameMode(1),
      mViewWidth(1920),
      mViewHeight(1080),
      mViewWidthF(1920),
      mViewHeightF(1080),
      mMilliseconds(0) {}

void Camera::Update(int32_t milliseconds) {
    mMilliseconds += milliseconds;
    while (mMilliseconds > 4) {
        mMilliseconds -= 5;
        mPosition.mX = mPosition.mX + (mTarget.mX - mPosition.mX) * 0.033f;
        mPosition.mY = mPosition.mY + (mTarget.mY - mPosition.mY) * 0.033f;
        float dx = mPosition.mX - mTarget.mX;
        float dy = mPosition.mY - mTarget.mY;
        // Within one unit the target snaps to the position, not the reverse, which ends the drift
        // without moving the view.
        if (mZoom > 0.3f && dx * dx + dy * dy < 1.0f) mTarget = mPosition;
        if (mTargetZoom > 32.0f) mTargetZoom = 32.0f;
        if (mZoom == mTargetZoom) continue;
        mZoomSpeed += mTargetZoom > mZoom ? 0.002f : -0.002f;
        if (mZoomSpeed > 0.5f) mZoomSpeed = 0.5f;
        if (mZoomSpeed < -0.5f) mZoomSpeed = -0.5f;
        // Brakes when eight steps at this speed would pass the target: at zoom 1.4, target 1.5 and
        // speed 0.02, 1.56 is too far, so the speed becomes 0.1 / 8 = 0.0125.
        if ((mZoomSpeed > 0 && mZoom + 8.0f * mZoomSpeed > mTargetZoom) ||
            (mZoomSpeed < 0 && mZoom + 8.0f * mZoomSpeed <= mTargetZoom))
            mZoomSpeed = (mTargetZoom - mZoom) / 8.0f;
        mZoom += mZoomSpeed;
        float left = mTargetZoom - mZoom;
        if (left < 0.001f && left > -0.001f) {
            mZoom = mTargetZoom;
            mZoomSpeed = 0;
        }
    }
}

RectF Camera::GetViewRect() const {
    const float area = std::fabs(mViewWidthF * mViewHeightF);
    // A 1920 x 1080 view gives e = 1000 / 1440, about 1333 x 750 before scale and zoom.
    const float e = area > 0.0f ? 1000.0f / std::sqrt(area) : 0.0f;
    VectorF extent(mViewWidthF * e, mViewHeightF * e);
    extent = extent * mScale * mZoom;
    const VectorF half = extent / 2.0f;
    return RectF(mPosition - half, mPosition + half);
}

void Camera::SetViewSize(int32_t width, int32_t height) {
    mViewWidth = width;
    mViewHeight = height;
    mViewWidthF = static_cast<float>(width);
    mViewHeightF = static_cast<float>(height);
}

}  // namespace ZRK
