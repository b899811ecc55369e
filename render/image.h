// A decoded picture in memory: the RGBA bytes of a picture's opaque part with
// the picture's full size and the position of that part. Pictures come from the
// texture tree (the "Textures" folder beside the program's folder, wherever the
// program is started from) and are decoded through DevIL; the same type saves pixel buffers as PNG or JPEG
// files and traces the outline of a picture's opaque region.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/rect.h"
#include "foundation/vector.h"

namespace ZRK {

// The largest picture side, in pixels, that is decoded or made into a texture.
const int32_t kMaxPictureSide = 4096;

// True when a picture name (from the texture tree, a file or Lua) stays inside
// the texture tree: not empty, no leading "\" or "/", no drive letter and no
// ".." component ("\" and "/" both count as separators).
bool IsPictureNameInsideTree(const std::string& name);

// The folder pictures are read from, with a trailing backslash: the program's
// folder + "..\Textures\" unless another was set.
const std::string& GetPictureFolder();
// Reads pictures from another folder from now on (a tree of a test or a tool
// of its own); an empty text goes back to the program's texture tree.
void SetPictureFolder(const std::string& folder);

class Image {
public:
    std::string mName;          // the file name inside the texture tree; set by a successful load
    int32_t mFullWidth = 0;     // the picture's size as decoded
    int32_t mFullHeight = 0;
    RectI mOpaqueRect;          // the kept part in full-picture pixels; x1 and y1 exclusive
    int32_t mKeptWidth = 0;     // the size of the pixels held
    int32_t mKeptHeight = 0;
    int32_t mChannels = 0;      // bytes per pixel: 4 after a load
    Array<uint8_t> mPixels;     // kept width x kept height x channels, rows top to bottom
    uint8_t mLoaded = 0;        // the pixels are valid
    uint8_t mLoadFailed = 0;    // a decode failed; no further attempt until a reset or reload
    uint32_t mLibraryImage = 0; // the DevIL image kept for saving, 0 when none

    Image();
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Decodes GetPictureFolder() + name (PNG or JPEG), trims it to its visible
    // pixels and cleans the transparent ones. A failed decode (a name outside
    // the tree, a missing, truncated or corrupt file, a side above
    // kMaxPictureSide) sets load failed and leaves the pixels as they were (a
    // loaded image stays loaded). An error the library reports after decoding
    // gives false with the new pixels loaded.
    bool Load(const std::string& name);
    // True when the pixels are valid, decoding the image by its name first when
    // needed; a set load-failed flag is not retried.
    bool EnsureLoaded();
    // Writes width x height pixels (RGBA with alpha, else RGB; rows bottom first,
    // as OpenGL reads them back) to the file name, scaled bilinearly to
    // outWidth x outHeight when those differ (a side of 0 keeps the input's).
    // The format follows the extension (".png", ".jpg"). An existing file is
    // replaced, keeping its permissions, only once the new picture is written
    // whole; on any failure it stays as it was. True when the file was written.
    bool SaveScaled(const std::string& name, int32_t width, int32_t height, bool withAlpha, int32_t outWidth,
                    int32_t outHeight, const uint8_t* pixels);
    // Copies the part of the picture inside source (full-picture pixels) to the
    // top left of a zeroed targetWidth x targetHeight buffer of the image's
    // channels; false when the image has no pixels or the target size is bad.
    bool CopyRect(int32_t targetWidth, int32_t targetHeight, Array<uint8_t>& target, const RectI& source) const;
    // The clockwise (on screen) outline, along pixel corners in kept-pixel
    // coordinates, of the pixels whose alpha reaches the threshold inside rect
    // (full-picture pixels); false with an empty list when the picture cannot be
    // decoded or no such pixel lies in the rectangle.
    bool TraceOutline(Array<VectorF>& points, uint8_t threshold, const RectI& rect);
    // Forgets the pixels, the sizes and both flags; the name stays.
    void Reset();
    // Frees the pixels, the name and the DevIL image, and deletes the image.
    static void Delete(Image* image);

    // The steps of a load.
    // The smallest box of the kept pixels holding every pixel with alpha other
    // than 0, as inclusive first (mP1) and last (mP2) column and row; false when
    // there is none.
    bool AlphaBounds(RectI& bounds) const;
    // Keeps the alpha bounds widened by one column and row on the left and top.
    void TrimToAlpha();
    // Every pixel with alpha 0 becomes (0, 0, 0, 0).
    void ClearTransparent();
    // Every pixel with alpha 0 takes the mean colour of its neighbours with
    // non-zero alpha, keeping alpha 0, so that filtering shows no dark fringes.
    void BleedTransparent();
    // RGB pixels become RGBA with alpha 255.
    void ExpandToRGBA();

private:
    void ForgetPixels();
};

}  // namespace ZRK
