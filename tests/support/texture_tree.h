// A picture tree (tests/support/picture_tree.h) with a texture library of its
// own on the tree's texture folder, made on first use so that it scans the
// pictures written before; the global texture library is put back when the
// tree goes.
#pragma once

#include "render/texture_library.h"
#include "tests/support/picture_tree.h"

namespace ZRK {
namespace test {

class TextureTree {
public:
    TextureTree() = default;
    ~TextureTree() {
        delete mLibrary;
        gTextureLibrary = mSavedLibrary;
    }
    TextureTree(const TextureTree&) = delete;
    TextureTree& operator=(const TextureTree&) = delete;

    bool IsValid() const { return mPictures.IsValid(); }
    PictureTree& Pictures() { return mPictures; }
    TextureLibrary& Library() {
        if (!mLibrary) mLibrary = new TextureLibrary(mPictures.TexturesFolder());
        return *mLibrary;
    }

private:
    TextureLibrary* mSavedLibrary = gTextureLibrary;
    PictureTree mPictures;
    TextureLibrary* mLibrary = nullptr;
};

}  // namespace test
}  // namespace ZRK
