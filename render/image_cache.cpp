#include "render/image_cache.h"

namespace ZRK {

ImageCache* gImageCache = nullptr;

ImageCache::ImageCache() { gImageCache = this; }

ImageCache::~ImageCache() {
    if (gImageCache == this) gImageCache = nullptr;
}

}  // namespace ZRK
