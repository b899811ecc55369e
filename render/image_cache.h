// The cache of decoded pictures, looked up by file name.
#pragma once

namespace ZRK {

class ImageCache {
public:
    ImageCache();
    ~ImageCache();
};

extern ImageCache* gImageCache;

}  // namespace ZRK
