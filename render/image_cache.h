// The cache of decoded pictures, looked up by file name: every texture made
// from one picture file shares one decoded copy. Images are added as pictures
// are first requested and live as long as the cache.
#pragma once

#include <string>

#include "foundation/array.h"
#include "render/image.h"

namespace ZRK {

class ImageCache {
public:
    Array<Image*> mImages;  // owned; grow step 1

    ImageCache();
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The last cached image of that name, or null (also for an empty name).
    Image* Find(const std::string& name) const;
    // The cached image, decoded if needed (a failed decode is not retried), or a
    // newly decoded and cached one; null when the picture cannot be decoded, in
    // which case nothing new is kept.
    Image* Get(const std::string& name);
};

extern ImageCache* gImageCache;

}  // namespace ZRK
