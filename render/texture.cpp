/*
 * Turns a picture, or part of one, into power-of-two pixels ready for upload, together with the
 * texture coordinates that select the used part. A name is split into a file name and crop
 * numbers, loading takes the image from the shared cache, and the size computation derives the
 * rectangles, from which the coordinates follow. Blank textures skip the image and keep their own
 * pixel buffer, which is handed out only while it is marked dirty. The texture also remembers one
 * particle system per scene in two parallel arrays.
 */
#include "render/texture.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "render/image.h"
#include "render/image_cache.h"
#include "scene/picture_shape.h"

namespace ZRK {

namespace {

// Sides of 1 or less give 1, 5 gives 8, and a side beyond the largest allowed power gives 0, which
// callers treat as failure.
int32_t NextPowerOfTwo(int32_t side) {
    if (side <= 1) return 1;
    for (int32_t power = 2; power <= kMaxPictureSide; power *= 2)
        if (power >= side) return power;
    return 0;
}

// One number of a crop suffix as the C library's atoi reads it, but clamped to
// the int32 range instead of overflowing.
int32_t ReadCropNumber(const char* text) {
    errno = 0;
    long value = std::strtol(text, nullptr, 10);
    // Where long has 64 bits these tests do the clamping; where it has 32 bits strtol has already
    // clamped.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Takes 64 bits so that a crop's start plus its length can be summed without overflow before it is
// cut to the range.
int32_t ClampToRange(int64_t value, int32_t low, int32_t high) {
    if (value < low) return low;
    if (value > high) return high;
    return static_cast<int32_t>(value);
}

}  // namespace

VectorI NextPowerOfTwoSize(int32_t width, int32_t height) {
    return VectorI(NextPowerOfTwo(width), NextPowerOfTwo(height));
}

Texture::Texture() { ClearSizes(); }

Texture::~Texture() = default;

void Texture::ClearSizes() {
    mPictureRect = RectI(0, 0, 0, 0);
    mPictureSize = VectorI(0, 0);
    mSourceRect = RectI(0, 0, 0, 0);
    mCropSize = VectorI(0, 0);
    mTextureSize = VectorI(0, 0);
    mUVOrigin = VectorF(0.0f, 0.0f);
    mUVExtent = VectorF(0.0f, 0.0f);
    mUVSize = VectorF(0.0f, 0.0f);
    mInverseSize = VectorF(0.0f, 0.0f);
    for (VectorF& corner : mCorners) corner = VectorF(0.0f, 0.0f);
    mCentre = VectorF(0.0f, 0.0f);
    mDiagonalAngle = 0.0f;
    mDiagonalSin = 0.0f;
    mDiagonalCos = 0.0f;
    mNegHalfDiagonalSin = 0.0f;
    mNegHalfDiagonalCos = 0.0f;
}

// Reads mCropSize for the diagonal, so that must be set first. The extent is the used share of the
// texture: 1 by 1 when the picture fills it.
void Texture::SetTextureCoordinates(const VectorF& extent) {
    mUVOrigin = VectorF(0.0f, 0.0f);
    mUVExtent = extent;
    mCentre = (mUVOrigin + mUVExtent) * 0.5f;
    mUVSize = mUVExtent - mUVOrigin;
    // An empty crop has a zero extent, so its inverse is set to 0 instead of dividing by zero.
    mInverseSize = VectorF(mUVSize.mX != 0.0f ? 1.0f / mUVSize.mX : 0.0f, mUVSize.mY != 0.0f ? 1.0f / mUVSize.mY : 0.0f);
    mCorners[0] = VectorF(mUVOrigin.mX, mUVOrigin.mY);
    mCorners[1] = VectorF(mUVExtent.mX, mUVOrigin.mY);
    mCorners[2] = VectorF(mUVExtent.mX, mUVExtent.mY);
    mCorners[3] = VectorF(mUVOrigin.mX, mUVExtent.mY);
    float width = static_cast<float>(mCropSize.mX);
    float height = static_cast<float>(mCropSize.mY);
    // Twice the angle between the vertical side and the diagonal: a square gives 2 * 45 = 90
    // degrees, and the negative half below is then -45.
    mDiagonalAngle = 2.0f * static_cast<float>(std::atan2(static_cast<double>(width), static_cast<double>(height)));
    mDiagonalSin = SinF(mDiagonalAngle);
    mDiagonalCos = CosF(mDiagonalAngle);
    float negativeHalf = -(mDiagonalAngle / 2.0f);
    mNegHalfDiagonalSin = SinF(negativeHalf);
    mNegHalfDiagonalCos = CosF(negativeHalf);
}

// For "a.png:10,20,30,40" the file name is "a.png" and the crop starts at (10, 20), 30 wide and 40
// high. Numbers left out stay 0, and a crop without a positive width and height means no crop.
void Texture::SetName(const std::string& name) {
    mFullName = name;
    mCropX = mCropY = mCropWidth = mCropHeight = 0;
    size_t colon = name.find(':');
    if (colon == std::string::npos) {
        mFileName = name;
        return;
    }
    mFileName = name.substr(0, colon);
    int32_t* fields[4] = {&mCropX, &mCropY, &mCropWidth, &mCropHeight};
    const char* text = name.c_str() + colon + 1;
    for (int32_t i = 0; i < 4; ++i) {
        *fields[i] = ReadCropNumber(text);
        const char* comma = std::strchr(text, ',');
        if (!comma) break;
        text = comma + 1;
    }
}

bool Texture::Load() {
    if (mFullName.empty()) return false;
    // An image already held and loaded is kept. Otherwise the cache is asked by file name without
    // the crop, so different crops of one file ask for the same picture.
    if (!mImage || !mImage->mLoaded) mImage = gImageCache ? gImageCache->Get(mFileName) : nullptr;
    if (!mImage || !mImage->mLoaded) {
        mLoaded = 0;
        return false;
    }
    // From here on the pixels come from the image, so a buffer left from use as a blank texture is
    // dropped.
    mDynamic = 0;
    mDirty = 0;
    mRGBABuffer.Free();
    if (!ComputeSizes()) {
        mLoaded = 0;
        return false;
    }
    mLoaded = 1;
    return true;
}

// Both sides must already be powers of two within the limit. Zero and negative sides fail too,
// since they round up to 1.
bool Texture::CreateBlank(int32_t width, int32_t height) {
    VectorI power = NextPowerOfTwoSize(width, height);
    if (!(power == VectorI(width, height))) return false;
    int32_t count = width * height;
    if (!mRGBABuffer.Resize(count, count)) return false;
    mRGBABuffer.Fill(0x64646464u);  // every byte 100
    mDynamic = 1;
    // The grey fill alone is not offered for upload: GetPixels returns false until mDirty is set.
    mDirty = 0;
    mImage = nullptr;
    mFullName.clear();
    mFileName.clear();
    mTextureSize = VectorI(width, height);
    mPictureSize = VectorI(width, height);
    mCropSize = VectorI(width, height);
    mPictureRect = RectI(0, 0, width, height);
    mSourceRect = RectI(0, 0, width, height);
    SetTextureCoordinates(VectorF(1.0f, 1.0f));
    return true;
}

bool Texture::ComputeSizes() {
    if (!mImage) return false;
    mPictureSize = VectorI(mImage->mFullWidth, mImage->mFullHeight);
    mPictureRect = mImage->mOpaqueRect;
    if (mCropWidth < 1 || mCropHeight < 1) {
        mSourceRect = mPictureRect;
        mCropSize = VectorI(mImage->mKeptWidth, mImage->mKeptHeight);
    } else {
        int32_t x0 = ClampToRange(mCropX, 0, INT32_MAX);
        int32_t y0 = ClampToRange(mCropY, 0, INT32_MAX);
        // With a picture 100 wide, a crop at 90 of width 30 ends at 100, and one at -10 of width
        // 50 covers 0 to 40.
        int32_t x1 = ClampToRange(static_cast<int64_t>(mCropX) + mCropWidth, INT32_MIN, mPictureSize.mX);
        int32_t y1 = ClampToRange(static_cast<int64_t>(mCropY) + mCropHeight, INT32_MIN, mPictureSize.mY);
        // A crop that misses the picture shows an empty rectangle, never a negative one.
        if (x1 < x0) x1 = x0;
        if (y1 < y0) y1 = y0;
        mSourceRect = RectI(x0, y0, x1, y1);
        mCropSize = mSourceRect.GetSize();
    }
    mTextureSize = NextPowerOfTwoSize(mCropSize.mX, mCropSize.mY);
    // Only a side too large for a power of two gets here, since an empty one rounds up to 1. All
    // sizes are zeroed so that no half-computed state remains.
    if (mTextureSize.mX < 1 || mTextureSize.mY < 1) {
        ClearSizes();
        return false;
    }
    // A crop 100 wide in a texture 128 wide uses 100 / 128 = 0.78125 of it.
    SetTextureCoordinates(VectorF(static_cast<float>(mCropSize.mX) / static_cast<float>(mTextureSize.mX),
                                  static_cast<float>(mCropSize.mY) / static_cast<float>(mTextureSize.mY)));
    return true;
}

// A picture can be read again and again, while a dynamic texture yields its pixels once per
// change. The outputs for size and channels are set only on success.
bool Texture::GetPixels(Array<uint8_t>& target, int32_t& width, int32_t& height, int32_t& channels) {
    if (!mDynamic) {
        if (!mImage || !mImage->EnsureLoaded()) return false;
        if (mTextureSize.mX < 1 || mTextureSize.mY < 1) return false;
        if (!mImage->CopyRect(mTextureSize.mX, mTextureSize.mY, target, mSourceRect)) return false;
        width = mTextureSize.mX;
        height = mTextureSize.mY;
        channels = mImage->mChannels;
        return true;
    }
    if (!mDirty || mRGBABuffer.mCount == 0) return false;
    int32_t pixels = mTextureSize.mX * mTextureSize.mY;
    if (pixels < 1 || mRGBABuffer.mCount < pixels || !target.Resize(pixels * 4, pixels * 4)) return false;
    // Cleared only after the target could be sized, so a failed attempt leaves the change pending
    // for the next call.
    mDirty = 0;
    std::memcpy(target.mItems, mRGBABuffer.mItems, static_cast<size_t>(pixels) * 4);
    width = mTextureSize.mX;
    height = mTextureSize.mY;
    channels = 4;
    return true;
}

// Maps a point in picture pixels to texture coordinates, relative to the source rectangle. The + 1
// keeps the divisor at 1 when that rectangle is empty.
VectorF Texture::PointToUV(float x, float y) const {
    float u = (x - static_cast<float>(mSourceRect.mP1.mX)) /
                  static_cast<float>(mSourceRect.mP2.mX - mSourceRect.mP1.mX + 1) * mUVSize.mX +
              mUVOrigin.mX;
    float v = (y - static_cast<float>(mSourceRect.mP1.mY)) /
                  static_cast<float>(mSourceRect.mP2.mY - mSourceRect.mP1.mY + 1) * mUVSize.mY +
              mUVOrigin.mY;
    return VectorF(u, v);
}

VectorF Texture::GetSizeF() const {
    return VectorF(static_cast<float>(mCropSize.mX), static_cast<float>(mCropSize.mY));
}

void Texture::ClearPictureCaches() {
    mPictureShapes.Clear();
    mPictureMasks.Clear();
}

// The name and crop numbers survive, so Load can bring a picture texture back. The binding is only
// forgotten here, not freed.
void Texture::Reset() {
    mBinding = nullptr;
    mLoaded = 0;
    mDynamic = 0;
    mDirty = 0;
    mImage = nullptr;
    mRGBABuffer.Free();
    ClearSizes();
    ClearPictureCaches();
    mLinkedOwners.Free();
    mLinkedParticles.Free();
}

// Entry i of both arrays belongs together, and an owner appears once: linking it again replaces
// its system.
void Texture::SetLinkedParticles(Scene* owner, ParticleSystem* system) {
    if (!owner || !system) return;
    int32_t at = mLinkedOwners.IndexOf(owner);
    if (at >= 0) {
        mLinkedParticles[at] = system;
        return;
    }
    if (!mLinkedOwners.Add(owner)) return;
    // Takes the owner back out when its system cannot be stored, which keeps both arrays equally
    // long.
    if (!mLinkedParticles.Add(system)) mLinkedOwners.RemoveAt(mLinkedOwners.mCount - 1);
}

ParticleSystem* Texture::FindLinkedParticles(const Scene* owner) const {
    if (!owner) return nullptr;
    for (int32_t i = 0; i < mLinkedOwners.mCount; ++i)
        if (mLinkedOwners[i] == owner) return mLinkedParticles[i];
    return nullptr;
}

void Texture::RemoveLinkedParticles(const ParticleSystem* system) {
    // Runs backwards so that a removal does not disturb the entries still to be checked; several
    // owners may share the system.
    for (int32_t i = mLinkedParticles.mCount - 1; i >= 0; --i) {
        if (mLinkedParticles[i] != system) continue;
        mLinkedParticles.RemoveAt(i);
        mLinkedOwners.RemoveAt(i);
    }
}

}  // namespace ZRK
