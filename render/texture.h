// A picture the engine draws: a picture file of the texture tree, optionally
// cut to a crop rectangle ("Particles\rock.png:0,0,32,32"), or a dynamic RGBA
// buffer that its owner fills. The decoded pixels come from the picture cache;
// the OpenGL upload belongs to the renderer (TextureBinding). Every texture
// also caches the outlines and cell masks traced from its picture.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/rect.h"
#include "foundation/vector.h"

namespace ZRK {

class Image;
class ParticleSystem;
class PictureMask;
class PictureShape;
class Scene;
class TextureBinding;

// Each side rounded up to a power of two: at most 1 gives 1, otherwise the
// smallest of 2, 4, ..., 4096 not below it; above 4096 gives 0 (refused).
VectorI NextPowerOfTwoSize(int32_t width, int32_t height);

class Texture {
public:
    TextureBinding* mBinding = nullptr;  // the renderer's upload; null until prepared and after a reload
    uint8_t mDynamic = 0;                // pixels come from mRGBABuffer
    Array<uint32_t> mRGBABuffer;         // dynamic pixels, texture size
    uint8_t mDirty = 0;                  // mRGBABuffer changed and must be uploaded
    std::string mFullName;               // "Fonts\FontWhite.png" or "Particles\rock.png:0,0,32,32"
    std::string mFileName;               // the part before the colon
    int32_t mCropX = 0;                  // the numbers after the colon; all 0 without one
    int32_t mCropY = 0;
    int32_t mCropWidth = 0;
    int32_t mCropHeight = 0;
    uint8_t mLoaded = 0;                 // Load succeeded
    Image* mImage = nullptr;             // the decoded picture (the picture cache's), not owned
    RectI mPictureRect;                  // the picture's opaque rectangle, picture pixels
    VectorI mPictureSize;                // the picture's full size
    RectI mSourceRect;                   // the part of the picture this texture shows
    VectorI mCropSize;                   // the source rectangle's size
    VectorI mTextureSize;                // the crop size rounded up to powers of two
    VectorF mUVOrigin;                   // (0, 0)
    VectorF mUVExtent;                   // crop size / texture size
    VectorF mUVSize;                     // extent - origin
    VectorF mInverseSize;                // 1 / size per component, 0 for a zero component
    VectorF mCorners[4];                 // texture coordinates of the corners, clockwise from the top left
    VectorF mCentre;                     // (origin + extent) / 2
    float mDiagonalAngle = 0.0f;         // 2 x atan2(crop width, crop height)
    float mDiagonalSin = 0.0f;
    float mDiagonalCos = 0.0f;
    float mNegHalfDiagonalSin = 0.0f;    // sin(-angle / 2)
    float mNegHalfDiagonalCos = 0.0f;    // cos(-angle / 2)
    PtrArray<PictureMask> mPictureMasks;   // cached cell masks of the picture
    PtrArray<PictureShape> mPictureShapes; // cached outlines of the picture
    Array<Scene*> mLinkedOwners;           // per owner ...
    Array<ParticleSystem*> mLinkedParticles; // ... the particle system registered for this picture

    Texture();
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Stores the full name and splits it into the file name and the crop
    // (four comma-separated integers after the first colon; missing or
    // unreadable numbers count as 0).
    void SetName(const std::string& name);
    // Decodes the picture if needed (through the picture cache) and computes the
    // sizes; false, and not loaded, for an empty name, a name outside the
    // texture tree or a picture that cannot be decoded.
    bool Load();
    // Makes the texture dynamic with a width x height buffer of bytes 100;
    // false unless both sides are powers of two of at most 4096.
    bool CreateBlank(int32_t width, int32_t height);
    // Derives every size and texture coordinate from the image and the crop;
    // false without an image or when the size cannot be a texture.
    bool ComputeSizes();
    // The pixels to upload (texture size, top left first) with their size and
    // channel count; false when there is nothing to upload.
    bool GetPixels(Array<uint8_t>& target, int32_t& width, int32_t& height, int32_t& channels);
    // Texture coordinates of a picture pixel position.
    VectorF PointToUV(float x, float y) const;
    // The crop size in pixels.
    VectorF GetSizeF() const;
    // Forgets everything derived from the picture; the names and crop stay.
    void Reset();
    // Deletes the cached picture shapes and masks.
    void ClearPictureCaches();

    // The per-owner particle system of this picture. Nothing happens for a null
    // owner or system; a listed owner's system is replaced.
    void SetLinkedParticles(Scene* owner, ParticleSystem* system);
    // The owner's system, or null.
    ParticleSystem* FindLinkedParticles(const Scene* owner) const;
    // Forgets every pair holding the system.
    void RemoveLinkedParticles(const ParticleSystem* system);

private:
    void ClearSizes();
    void SetTextureCoordinates(const VectorF& extent);
};

}  // namespace ZRK
