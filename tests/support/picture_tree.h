// Pictures for a test: a temporary data tree with bin/ and Textures/ beside it,
// the tree's Textures/ as the folder pictures are read from, the working
// directory inside bin/ while the tree lives (so that a test may also write
// "..\Textures\" + name), and a picture cache of its own in gImageCache, so
// that no picture decoded by another test is found. Everything is put back
// when the tree goes.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "foundation/array.h"
#include "foundation/os_files.h"
#include "render/image.h"
#include "render/image_cache.h"
#include "tests/support/temp_data_tree.h"

namespace ZRK {
namespace test {

// Width x height RGBA pixels, rows top to bottom.
class PicturePixels {
public:
    int32_t mWidth;
    int32_t mHeight;
    Array<uint8_t> mBytes;

    PicturePixels(int32_t width, int32_t height) : mWidth(width), mHeight(height) {
        mBytes.Resize(width * height * 4, width * height * 4);
        if (mBytes.mItems) std::memset(mBytes.mItems, 0, static_cast<size_t>(width) * height * 4);
    }
    void Set(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
        uint8_t* p = mBytes.mItems + (static_cast<size_t>(y) * mWidth + x) * 4;
        p[0] = red;
        p[1] = green;
        p[2] = blue;
        p[3] = alpha;
    }
    // Fills the rectangle [x0, x1) x [y0, y1).
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t red, uint8_t green, uint8_t blue,
              uint8_t alpha) {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) Set(x, y, red, green, blue, alpha);
    }
    const uint8_t* At(int32_t x, int32_t y) const { return mBytes.mItems + (static_cast<size_t>(y) * mWidth + x) * 4; }
};

// Makes an image hold the pixels as they are (untrimmed, as if decoded).
inline void FillImage(const PicturePixels& pixels, Image& image, const std::string& name = "memory.png") {
    int32_t bytes = pixels.mWidth * pixels.mHeight * 4;
    image.mPixels.Resize(bytes, bytes);
    std::memcpy(image.mPixels.mItems, pixels.mBytes.mItems, static_cast<size_t>(bytes));
    image.mName = name;
    image.mFullWidth = image.mKeptWidth = pixels.mWidth;
    image.mFullHeight = image.mKeptHeight = pixels.mHeight;
    image.mOpaqueRect = RectI(0, 0, pixels.mWidth, pixels.mHeight);
    image.mChannels = 4;
    image.mLoaded = 1;
    image.mLoadFailed = 0;
}

class PictureTree {
public:
    PictureTree() {
        if (!mTree.IsValid()) return;
        char here[PATH_MAX];
        if (!getcwd(here, sizeof(here))) return;
        mPreviousFolder = here;
        if (std::system(("mkdir -p '" + mTree.GetPath("bin") + "' '" + mTree.GetPath("Textures") + "'").c_str()) != 0)
            return;
        if (chdir(mTree.GetPath("bin").c_str()) != 0) return;
        mSavedPictureFolder = GetPictureFolder();
        SetPictureFolder(TexturesFolder());
        mSavedCache = gImageCache;
        mCache = new ImageCache();
        mValid = true;
    }
    ~PictureTree() {
        if (mCache) {
            delete mCache;
            gImageCache = mSavedCache;
        }
        if (!mSavedPictureFolder.empty()) SetPictureFolder(mSavedPictureFolder);
        if (!mPreviousFolder.empty() && chdir(mPreviousFolder.c_str()) != 0) std::perror("chdir");
    }
    PictureTree(const PictureTree&) = delete;
    PictureTree& operator=(const PictureTree&) = delete;

    bool IsValid() const { return mValid; }
    ImageCache& Cache() { return *mCache; }
    // The texture folder as an engine path.
    std::string TexturesFolder() const { return FromNativePath(mTree.GetPath("Textures")); }
    // The native path of a picture name of the tree ("Toys\a.png").
    std::string NativePath(const std::string& name) const { return mTree.GetPath("Textures/" + ToNativePath(name)); }

    // Writes the pixels as a PNG (or JPEG, by the name's extension) of the
    // tree, replacing an existing file.
    bool WritePicture(const std::string& name, const PicturePixels& pixels, bool withAlpha = true) {
        if (!MakeFolderOf(name)) return false;
        std::remove(NativePath(name).c_str());
        // Saving takes the rows bottom first, as OpenGL reads them back.
        const int32_t channels = withAlpha ? 4 : 3;
        Array<uint8_t> rows;
        rows.Resize(pixels.mWidth * pixels.mHeight * channels, pixels.mWidth * pixels.mHeight * channels);
        for (int32_t y = 0; y < pixels.mHeight; ++y)
            for (int32_t x = 0; x < pixels.mWidth; ++x)
                std::memcpy(rows.mItems + (static_cast<size_t>(pixels.mHeight - 1 - y) * pixels.mWidth + x) * channels,
                            pixels.At(x, y), static_cast<size_t>(channels));
        Image writer;
        return writer.SaveScaled(FromNativePath(NativePath(name)), pixels.mWidth, pixels.mHeight, withAlpha, 0, 0,
                                 rows.mItems);
    }
    // Writes raw bytes as a file of the tree.
    bool WriteBytes(const std::string& name, const void* data, size_t size) {
        if (!MakeFolderOf(name)) return false;
        FILE* file = std::fopen(NativePath(name).c_str(), "wb");
        if (!file) return false;
        bool ok = std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && ok;
    }
    // The bytes of a file of the tree; empty when it cannot be read.
    bool ReadBytes(const std::string& name, Array<uint8_t>& bytes) {
        FILE* file = std::fopen(NativePath(name).c_str(), "rb");
        if (!file) return false;
        bytes.Resize(0, 0);
        uint8_t buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            for (size_t i = 0; i < n; ++i) bytes.Add(buffer[i]);
        std::fclose(file);
        return true;
    }
    bool Remove(const std::string& name) { return std::remove(NativePath(name).c_str()) == 0; }
    // Copies a picture of the project's data/Textures (the font, the window
    // frame) into the tree under the same name.
    bool CopyProjectPicture(const std::string& name) {
        if (!MakeFolderOf(name)) return false;
        std::string from = std::string(ZRK_SOURCE_DIR) + "/data/Textures/" + ToNativePath(name);
        return std::system(("cp '" + from + "' '" + NativePath(name) + "'").c_str()) == 0;
    }
    // Gives a file a last-write time of its own, so that a rescan sees a change.
    bool SetWriteTime(const std::string& name, long seconds) {
        struct timespec times[2];
        times[0].tv_sec = seconds;
        times[0].tv_nsec = 0;
        times[1] = times[0];
        return utimensat(AT_FDCWD, NativePath(name).c_str(), times, 0) == 0;
    }

private:
    bool MakeFolderOf(const std::string& name) {
        std::string path = NativePath(name);
        size_t cut = path.rfind('/');
        return cut == std::string::npos || std::system(("mkdir -p '" + path.substr(0, cut) + "'").c_str()) == 0;
    }

    TempDataTree mTree;
    std::string mPreviousFolder;
    std::string mSavedPictureFolder;
    ImageCache* mSavedCache = nullptr;
    ImageCache* mCache = nullptr;
    bool mValid = false;
};

}  // namespace test
}  // namespace ZRK
