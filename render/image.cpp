#include "render/image.h"

#include <IL/il.h>
#include <IL/ilu.h>

#include <cstring>
#include <utility>

#include "foundation/byte_stream.h"
#include "foundation/files.h"
#include "foundation/os_files.h"

namespace ZRK {

namespace {

// The largest side a saved picture may be scaled to.
const int32_t kMaxSavedSide = 16384;

// DevIL keeps global state; it is initialised once, on first use.
void EnsureImageLibrary() {
    static const bool sReady = [] {
        ilInit();
        iluInit();
        return true;
    }();
    (void)sReady;
}

// Takes every error DevIL has queued; returns how many there were.
int32_t TakeLibraryErrors() {
    int32_t count = 0;
    while (count < 64 && ilGetError() != IL_NO_ERROR) ++count;
    return count;
}

uint32_t ReadBigEndian32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

uint32_t ReadBigEndian16(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 8) | p[1]; }

bool IsSideAllowed(uint32_t side) { return side >= 1 && side <= static_cast<uint32_t>(kMaxPictureSide); }

bool HasPngSignature(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

bool HasJpegSignature(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// A PNG is handed to the decoder only when every chunk lies whole inside the
// file, the header comes first with an allowed size and an image data chunk
// comes before the end chunk: the decoder does not stop on a file cut short
// before its image data.
bool IsPngComplete(const uint8_t* data, size_t size) {
    if (!HasPngSignature(data, size)) return false;
    size_t at = 8;
    bool first = true;
    bool hasData = false;
    for (;;) {
        if (size - at < 12) return false;
        uint32_t length = ReadBigEndian32(data + at);
        if (length > size - at - 12) return false;
        const uint8_t* type = data + at + 4;
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
            if (!IsSideAllowed(ReadBigEndian32(data + at + 8)) || !IsSideAllowed(ReadBigEndian32(data + at + 12)))
                return false;
            first = false;
        }
        if (std::memcmp(type, "IDAT", 4) == 0) hasData = true;
        at += 12 + static_cast<size_t>(length);
        if (std::memcmp(type, "IEND", 4) == 0) return hasData;
    }
}

// A JPEG is handed to the decoder only when every marker segment lies whole
// inside the file, a frame header with an allowed size comes before the first
// scan and a scan follows: the decoder does not return from a segment whose
// length runs past the end of the data. The entropy-coded data of a scan may
// be cut short (the decoder pads it); the markers inside and after it are
// checked like the ones before.
bool IsJpegComplete(const uint8_t* data, size_t size) {
    if (!HasJpegSignature(data, size)) return false;
    size_t at = 2;
    bool frame = false;
    bool scan = false;
    while (at < size) {
        if (data[at] != 0xFF) {
            if (!scan) return false;  // only scan data lies between segments
            ++at;
            continue;
        }
        if (size - at < 2) break;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9) break;  // end of image
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            // A stuffed zero, TEM, a restart marker or SOI: no length follows.
            if (marker == 0x00 && !scan) return false;
            at += 2;
            continue;
        }
        if (size - at < 4) return false;
        const uint32_t length = ReadBigEndian16(data + at + 2);
        if (length < 2 || length > size - at - 2) return false;
        const bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            if (length < 7) return false;
            const uint32_t height = ReadBigEndian16(data + at + 5);
            const uint32_t width = ReadBigEndian16(data + at + 7);
            if (!IsSideAllowed(width) || !IsSideAllowed(height)) return false;
            frame = true;
        } else if (marker == 0xDA) {  // start of scan
            if (!frame) return false;
            scan = true;
        }
        at += 2 + static_cast<size_t>(length);
    }
    return frame && scan;
}

// Encodes the bound library image in the format of the name's extension into
// memory and writes it through the replacing file writer, so that a failed
// save (a full disk) reports false and leaves any old file as it was.
bool SaveBoundImage(const std::string& name) {
    const ILenum type = ilTypeFromExt(name.c_str());
    if (type != IL_PNG && type != IL_JPG) return false;
    TakeLibraryErrors();
    // Room for the raw pixels twice over is enough for either format; an
    // encoding that does not fit is measured and made again.
    const int64_t raw = static_cast<int64_t>(ilGetInteger(IL_IMAGE_WIDTH)) * ilGetInteger(IL_IMAGE_HEIGHT) *
                        ilGetInteger(IL_IMAGE_BPP);
    int64_t room = 2 * raw + 65536;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (room <= 0 || room > INT32_MAX) return false;
        Array<uint8_t> encoded;
        if (!encoded.Resize(static_cast<int32_t>(room), static_cast<int32_t>(room))) return false;
        const ILuint size = ilSaveL(type, encoded.mItems, static_cast<ILuint>(room));
        const bool failed = TakeLibraryErrors() > 0;
        if (!failed && size > 0 && size < static_cast<ILuint>(room))
            return WriteFileReplacing(name, encoded.mItems, size);
        // Asked without a buffer, the library gives the size it needs.
        room = static_cast<int64_t>(ilSaveL(type, nullptr, 0)) + 1;
        TakeLibraryErrors();
    }
    return false;
}

}  // namespace

bool IsPictureNameInsideTree(const std::string& name) { return IsPathInsideFolder(name); }

namespace {

std::string& PictureFolderSet() {
    static std::string* const sFolder = new std::string();
    return *sFolder;
}

}  // namespace

const std::string& GetPictureFolder() {
    std::string& folder = PictureFolderSet();
    // Found from the program's own path, so the working directory does not matter.
    if (folder.empty()) folder = GetModuleDirectory() + "..\\Textures\\";
    return folder;
}

void SetPictureFolder(const std::string& folder) {
    if (folder.empty() || folder.back() == '\\')
        PictureFolderSet() = folder;
    else
        PictureFolderSet() = folder + "\\";
}

Image::Image() : mOpaqueRect(0, 0, 0, 0) {}

Image::~Image() {
    if (mLibraryImage != 0) {
        ILuint id = mLibraryImage;
        ilDeleteImages(1, &id);
    }
}

void Image::ForgetPixels() {
    mPixels.Free();
    mFullWidth = 0;
    mFullHeight = 0;
    mOpaqueRect = RectI(0, 0, 0, 0);
    mKeptWidth = 0;
    mKeptHeight = 0;
    mChannels = 0;
    mLoaded = 0;
}

bool Image::Load(const std::string& name) {
    // A failed decode leaves the pixels as they were and sets the load-failed
    // flag, so that an image without pixels is not decoded again on every request.
    auto fail = [this] {
        mLoadFailed = 1;
        return false;
    };
    if (!IsPictureNameInsideTree(name)) return fail();

    ByteStream file;
    if (!file.LoadFromFile(GetPictureFolder() + name) || file.mSize <= 0 || !file.mData) return fail();
    const uint8_t* data = file.mData;
    size_t size = static_cast<size_t>(file.mSize);
    ILenum type;
    if (HasPngSignature(data, size)) {
        if (!IsPngComplete(data, size)) return fail();
        type = IL_PNG;
    } else if (HasJpegSignature(data, size)) {
        if (!IsJpegComplete(data, size)) return fail();
        type = IL_JPG;
    } else {
        return fail();
    }

    EnsureImageLibrary();
    TakeLibraryErrors();  // errors of earlier calls are not this decode's
    ILuint id = 0;
    ilGenImages(1, &id);
    ilBindImage(id);
    bool ok = ilLoadL(type, data, static_cast<ILuint>(size)) == IL_TRUE;
    if (ok && ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT) ok = iluFlipImage() == IL_TRUE;
    if (ok) {
        // Pictures with an alpha channel of any depth keep it.
        ILint bytesPerPixel = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
        ILint format = ilGetInteger(IL_IMAGE_FORMAT);
        ILint palette = ilGetInteger(IL_PALETTE_TYPE);
        bool alpha = bytesPerPixel == 4 || format == IL_RGBA || format == IL_BGRA || format == IL_LUMINANCE_ALPHA ||
                     (format == IL_COLOUR_INDEX && (palette == IL_PAL_RGBA32 || palette == IL_PAL_BGRA32));
        ok = ilConvertImage(alpha ? IL_RGBA : IL_RGB, IL_UNSIGNED_BYTE) == IL_TRUE;
    }
    int32_t width = ok ? ilGetInteger(IL_IMAGE_WIDTH) : 0;
    int32_t height = ok ? ilGetInteger(IL_IMAGE_HEIGHT) : 0;
    int32_t channels = ok ? ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL) : 0;
    const uint8_t* decoded = ok ? ilGetData() : nullptr;
    ok = ok && decoded && (channels == 3 || channels == 4) && IsSideAllowed(static_cast<uint32_t>(width)) &&
         IsSideAllowed(static_cast<uint32_t>(height));
    // An error the library reports after it decoded the picture (a damaged
    // scan, say) makes the result false, but the pixels are kept.
    const bool libraryError = TakeLibraryErrors() > 0;
    Array<uint8_t> pixels;
    int32_t bytes = width * height * channels;
    if (ok && pixels.Resize(bytes, bytes))
        std::memcpy(pixels.mItems, decoded, static_cast<size_t>(bytes));
    else
        ok = false;
    ilBindImage(0);
    ilDeleteImages(1, &id);
    if (!ok) return fail();

    ForgetPixels();
    mPixels = std::move(pixels);
    mName = name;
    mLoaded = 1;
    mLoadFailed = 0;
    mFullWidth = width;
    mFullHeight = height;
    mKeptWidth = width;
    mKeptHeight = height;
    mOpaqueRect = RectI(0, 0, width, height);
    mChannels = channels;
    if (channels == 4) {
        TrimToAlpha();
        ClearTransparent();
        BleedTransparent();
    } else {
        ExpandToRGBA();
    }
    return !libraryError;
}

bool Image::EnsureLoaded() {
    if (mLoaded) return true;
    if (mLoadFailed || mName.empty()) return false;
    Load(mName);
    return mLoaded != 0;
}

bool Image::SaveScaled(const std::string& name, int32_t width, int32_t height, bool withAlpha, int32_t outWidth,
                       int32_t outHeight, const uint8_t* pixels) {
    if (!pixels || width < 1 || height < 1 || name.empty()) return false;
    int32_t targetWidth = outWidth > 0 ? outWidth : width;
    int32_t targetHeight = outHeight > 0 ? outHeight : height;
    if (targetWidth > kMaxSavedSide || targetHeight > kMaxSavedSide) return false;

    EnsureImageLibrary();
    TakeLibraryErrors();
    if (mLibraryImage == 0) {
        ILuint id = 0;
        ilGenImages(1, &id);
        mLibraryImage = id;
    }
    ilBindImage(mLibraryImage);
    // Unsigned bytes: DevIL's signed byte type scrambles JPEG output.
    bool ok = ilTexImage(static_cast<ILuint>(width), static_cast<ILuint>(height), 1, withAlpha ? 4 : 3,
                         withAlpha ? IL_RGBA : IL_RGB, IL_UNSIGNED_BYTE,
                         const_cast<uint8_t*>(pixels)) == IL_TRUE;
    if (ok && (targetWidth != width || targetHeight != height)) {
        iluImageParameter(ILU_FILTER, ILU_BILINEAR);
        ok = iluScale(static_cast<ILuint>(targetWidth), static_cast<ILuint>(targetHeight), 1) == IL_TRUE;
    }
    if (ok) ok = SaveBoundImage(name);
    ilBindImage(0);
    TakeLibraryErrors();
    return ok;
}

bool Image::CopyRect(int32_t targetWidth, int32_t targetHeight, Array<uint8_t>& target, const RectI& source) const {
    if (!mLoaded || mChannels < 1 || mPixels.mCount == 0 || mPixels.mCount < mKeptWidth * mKeptHeight * mChannels)
        return false;
    if (targetWidth < 1 || targetHeight < 1 || targetWidth > kMaxPictureSide || targetHeight > kMaxPictureSide)
        return false;
    int32_t bytes = targetWidth * targetHeight * mChannels;
    if (!target.Resize(bytes, bytes)) return false;
    std::memset(target.mItems, 0, static_cast<size_t>(bytes));

    RectI overlap = source;
    overlap.Intersect(mOpaqueRect);
    VectorI size = overlap.GetSize();
    if (source.mP2.mX <= source.mP1.mX || source.mP2.mY <= source.mP1.mY || size.mX <= 0 || size.mY <= 0)
        return true;
    // The overlap goes to (its origin - the source's origin) of the target,
    // clipped to the target's size.
    int32_t toX = overlap.mP1.mX - source.mP1.mX;
    int32_t toY = overlap.mP1.mY - source.mP1.mY;
    int32_t fromX = overlap.mP1.mX - mOpaqueRect.mP1.mX;
    int32_t fromY = overlap.mP1.mY - mOpaqueRect.mP1.mY;
    int32_t columns = size.mX < targetWidth - toX ? size.mX : targetWidth - toX;
    int32_t rows = size.mY < targetHeight - toY ? size.mY : targetHeight - toY;
    if (columns > mKeptWidth - fromX) columns = mKeptWidth - fromX;
    if (rows > mKeptHeight - fromY) rows = mKeptHeight - fromY;
    if (columns <= 0 || rows <= 0) return true;
    for (int32_t row = 0; row < rows; ++row) {
        const uint8_t* from = mPixels.mItems + (static_cast<size_t>(fromY + row) * mKeptWidth + fromX) * mChannels;
        uint8_t* to = target.mItems + (static_cast<size_t>(toY + row) * targetWidth + toX) * mChannels;
        std::memcpy(to, from, static_cast<size_t>(columns) * mChannels);
    }
    return true;
}

bool Image::TraceOutline(Array<VectorF>& points, uint8_t threshold, const RectI& rect) {
    points.Empty();
    if (!EnsureLoaded() || mChannels != 4 || mKeptWidth < 1 || mKeptHeight < 1 ||
        mPixels.mCount < mKeptWidth * mKeptHeight * 4)
        return false;

    RectI area = rect;
    area.Intersect(mOpaqueRect);
    // A rectangle that misses the picture (however far off it lies) has no pixels.
    if (area.mP2.mX <= area.mP1.mX || area.mP2.mY <= area.mP1.mY) return false;
    const int32_t x0 = area.mP1.mX - mOpaqueRect.mP1.mX;
    const int32_t y0 = area.mP1.mY - mOpaqueRect.mP1.mY;
    const int32_t x1 = area.mP2.mX - mOpaqueRect.mP1.mX < mKeptWidth ? area.mP2.mX - mOpaqueRect.mP1.mX : mKeptWidth;
    const int32_t y1 = area.mP2.mY - mOpaqueRect.mP1.mY < mKeptHeight ? area.mP2.mY - mOpaqueRect.mP1.mY : mKeptHeight;
    if (x1 <= x0 || y1 <= y0) return false;
    const uint8_t* pixels = mPixels.mItems;
    const int32_t stride = mKeptWidth;
    auto solid = [&](int32_t x, int32_t y) {
        return x >= x0 && x < x1 && y >= y0 && y < y1 && pixels[(static_cast<size_t>(y) * stride + x) * 4 + 3] >= threshold;
    };

    int32_t startX = -1;
    int32_t startY = -1;
    for (int32_t y = y0; y < y1 && startX < 0; ++y)
        for (int32_t x = x0; x < x1; ++x)
            if (solid(x, y)) {
                startX = x;
                startY = y;
                break;
            }
    if (startX < 0) return false;

    enum Direction { kRight = 0, kUp = 1, kLeft = 2, kDown = 3 };
    int32_t callerGrowBy = points.mGrowBy;
    points.Resize(4096, 0);
    points.mGrowBy = 4096;
    int32_t x = startX;
    int32_t y = startY;
    int32_t direction = kRight;
    int64_t budget = static_cast<int64_t>(mKeptWidth) * mKeptHeight * 4;
    for (int64_t move = 0; move < budget; ++move) {
        bool moved = false;
        for (int32_t attempt = 0; attempt < 4 && !moved; ++attempt) {
            int32_t d = (direction + attempt) % 4;
            // A, B, C, D: the pixels up-left, up-right, down-left and down-right of corner (x, y).
            switch (d) {
                case kRight:
                    if (x < x1 && y < y1 && solid(x, y) && (y == y0 || !solid(x, y - 1))) {
                        ++x;
                        direction = kDown;
                        moved = true;
                    }
                    break;
                case kUp:
                    if (y > y0 && x < x1 && solid(x, y - 1) && (x == x0 || !solid(x - 1, y - 1))) {
                        --y;
                        direction = kRight;
                        moved = true;
                    }
                    break;
                case kLeft:
                    if (x > x0 && y > y0 && solid(x - 1, y - 1) && (y == y1 || !solid(x - 1, y))) {
                        --x;
                        direction = kUp;
                        moved = true;
                    }
                    break;
                default:
                    if (y < y1 && x > x0 && solid(x - 1, y) && (x == x1 || !solid(x, y))) {
                        ++y;
                        direction = kLeft;
                        moved = true;
                    }
                    break;
            }
        }
        if (!moved || (x == startX && y == startY)) break;
        if (!points.Add(VectorF(static_cast<float>(x), static_cast<float>(y)))) break;
    }
    points.Resize(points.mCount, points.mCount);
    points.mGrowBy = callerGrowBy;
    return true;
}

void Image::Reset() {
    ForgetPixels();
    mLoadFailed = 0;
}

void Image::Delete(Image* image) { delete image; }

bool Image::AlphaBounds(RectI& bounds) const {
    if (mChannels != 4 || mKeptWidth < 1 || mKeptHeight < 1 || mPixels.mCount < mKeptWidth * mKeptHeight * 4)
        return false;
    const int32_t w = mKeptWidth;
    const int32_t h = mKeptHeight;
    auto alpha = [&](int32_t x, int32_t y) { return mPixels.mItems[(static_cast<size_t>(y) * w + x) * 4 + 3]; };
    auto rowHasAlpha = [&](int32_t y) {
        for (int32_t x = 0; x < w; ++x)
            if (alpha(x, y) != 0) return true;
        return false;
    };
    int32_t firstRow = 0;
    while (firstRow < h && !rowHasAlpha(firstRow)) ++firstRow;
    if (firstRow == h) return false;
    int32_t lastRow = h - 1;
    while (lastRow > firstRow && !rowHasAlpha(lastRow)) --lastRow;
    auto columnHasAlpha = [&](int32_t x) {
        for (int32_t y = firstRow; y <= lastRow; ++y)
            if (alpha(x, y) != 0) return true;
        return false;
    };
    int32_t firstColumn = 0;
    while (firstColumn < w && !columnHasAlpha(firstColumn)) ++firstColumn;
    int32_t lastColumn = w - 1;
    while (lastColumn > firstColumn && !columnHasAlpha(lastColumn)) --lastColumn;
    bounds = RectI(firstColumn, firstRow, lastColumn, lastRow);
    return true;
}

void Image::TrimToAlpha() {
    RectI bounds;
    if (mChannels != 4 || !AlphaBounds(bounds)) return;
    // One extra column and row on the left and top; x1 and y1 are exclusive, so
    // none on the right and bottom.
    int32_t x0 = bounds.mP1.mX - 1 < 0 ? 0 : bounds.mP1.mX - 1;
    int32_t y0 = bounds.mP1.mY - 1 < 0 ? 0 : bounds.mP1.mY - 1;
    int32_t x1 = bounds.mP2.mX + 1 > mKeptWidth ? mKeptWidth : bounds.mP2.mX + 1;
    int32_t y1 = bounds.mP2.mY + 1 > mKeptHeight ? mKeptHeight : bounds.mP2.mY + 1;
    if (x0 == 0 && y0 == 0 && x1 == mKeptWidth && y1 == mKeptHeight) return;
    int32_t width = x1 - x0;
    int32_t height = y1 - y0;
    for (int32_t row = 0; row < height; ++row)
        std::memmove(mPixels.mItems + static_cast<size_t>(row) * width * 4,
                     mPixels.mItems + (static_cast<size_t>(y0 + row) * mKeptWidth + x0) * 4,
                     static_cast<size_t>(width) * 4);
    mPixels.Resize(width * height * 4, width * height * 4);
    mOpaqueRect = RectI(mOpaqueRect.mP1.mX + x0, mOpaqueRect.mP1.mY + y0, mOpaqueRect.mP1.mX + x1,
                        mOpaqueRect.mP1.mY + y1);
    mKeptWidth = width;
    mKeptHeight = height;
}

void Image::ClearTransparent() {
    if (mChannels != 4) return;
    for (int32_t i = 0; i + 3 < mPixels.mCount; i += 4)
        if (mPixels.mItems[i + 3] == 0) std::memset(mPixels.mItems + i, 0, 4);
}

void Image::BleedTransparent() {
    if (mChannels != 4 || mPixels.mCount < mKeptWidth * mKeptHeight * 4) return;
    const int32_t w = mKeptWidth;
    const int32_t h = mKeptHeight;
    uint8_t* pixels = mPixels.mItems;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* pixel = pixels + (static_cast<size_t>(y) * w + x) * 4;
            if (pixel[3] != 0) continue;
            int32_t red = 0, green = 0, blue = 0, count = 0;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    int32_t nx = x + dx;
                    int32_t ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const uint8_t* next = pixels + (static_cast<size_t>(ny) * w + nx) * 4;
                    if (next[3] == 0) continue;
                    red += next[0];
                    green += next[1];
                    blue += next[2];
                    ++count;
                }
            }
            if (count == 0) continue;
            pixel[0] = static_cast<uint8_t>(red / count);
            pixel[1] = static_cast<uint8_t>(green / count);
            pixel[2] = static_cast<uint8_t>(blue / count);
        }
    }
}

void Image::ExpandToRGBA() {
    if (mChannels != 3) return;
    int32_t count = mKeptWidth * mKeptHeight;
    if (mPixels.mCount < count * 3 || !mPixels.Resize(count * 4, count * 4)) return;
    uint8_t* pixels = mPixels.mItems;
    for (int32_t i = count - 1; i >= 0; --i) {  // backwards, so no pixel is overwritten before it moves
        uint8_t red = pixels[i * 3];
        uint8_t green = pixels[i * 3 + 1];
        uint8_t blue = pixels[i * 3 + 2];
        pixels[i * 4] = red;
        pixels[i * 4 + 1] = green;
        pixels[i * 4 + 2] = blue;
        pixels[i * 4 + 3] = 255;
    }
    mChannels = 4;
}

}  // namespace ZRK
