/*
 * Keeps decoded pictures in a list it owns and decodes a picture the first time its name is asked
 * for; callers borrow the returned pointers, which die with the cache.
 */
#include "render/image_cache.h"

namespace ZRK {

ImageCache* gImageCache = nullptr;

ImageCache::ImageCache() : mImages(1) { gImageCache = this; }

ImageCache::~ImageCache() {
    for (int32_t i = mImages.mCount - 1; i >= 0; --i) Image::Delete(mImages[i]);
    mImages.Free();
    if (gImageCache == this) gImageCache = nullptr;
}

Image* ImageCache::Find(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (int32_t i = mImages.mCount - 1; i >= 0; --i)
        if (mImages[i]->mName == name) return mImages[i];
    return nullptr;
}

Image* ImageCache::Get(const std::string& name) {
    Image* image = Find(name);
    if (image) return image->EnsureLoaded() ? image : nullptr;
    if (!IsPictureNameInsideTree(name)) return nullptr;
    image = new Image();
    image->Load(name);  // an error reported after decoding still leaves the pixels
    // If the list cannot take the image nothing would own it, so it is deleted just as one without
    // pixels is.
    if (!image->mLoaded || !mImages.Add(image)) {
        Image::Delete(image);
        return nullptr;
    }
    return image;
}

}  // namespace ZRK
