// Toys for a test: a picture tree (bin/ as the working directory, a picture
// cache of its own) with a texture library on its texture folder as the global
// library, so that every test starts with cold picture-shape caches. Pictures
// are copied in from the project's data or written from pixels. The previous
// global library comes back when the tree goes.
#pragma once

#include <cstdio>
#include <string>

#include "foundation/os_files.h"
#include "render/texture_library.h"
#include "tests/support/picture_tree.h"

namespace ZRK {
namespace test {

class ToyPictureTree {
public:
    ToyPictureTree() : mSavedLibrary(gTextureLibrary) {}
    ~ToyPictureTree() {
        delete mLibrary;
        gTextureLibrary = mSavedLibrary;
    }
    ToyPictureTree(const ToyPictureTree&) = delete;
    ToyPictureTree& operator=(const ToyPictureTree&) = delete;

    bool IsValid() const { return mTree.IsValid(); }
    PictureTree& Tree() { return mTree; }

    // Copies a picture of the project's data ("Toys\new\NewToys_02.png") into the tree.
    bool CopyPicture(const std::string& sourceData, const std::string& name) {
        FILE* file = std::fopen((sourceData + "/Textures/" + ToNativePath(name)).c_str(), "rb");
        if (!file) return false;
        std::string bytes;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, n);
        std::fclose(file);
        return !bytes.empty() && mTree.WriteBytes(name, bytes.data(), bytes.size());
    }
    // The texture library of the tree, made (and made global) on first use,
    // after the pictures are in place.
    TextureLibrary& Library() {
        if (!mLibrary) mLibrary = new TextureLibrary(mTree.TexturesFolder());
        return *mLibrary;
    }

private:
    PictureTree mTree;
    TextureLibrary* mSavedLibrary;
    TextureLibrary* mLibrary = nullptr;
};

}  // namespace test
}  // namespace ZRK
