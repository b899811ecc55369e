#include "render/camera.h"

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

void Camera::SetViewSize(int32_t width, int32_t height) {
    mViewWidth = width;
    mViewHeight = height;
    mViewWidthF = static_cast<float>(width);
    mViewHeightF = static_cast<float>(height);
}

}  // namespace ZRK
