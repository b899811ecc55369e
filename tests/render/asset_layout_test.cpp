// The committed pictures of data/Textures hold what the engine reads from them: the font's
// cell grid, the frame sheet's regions, whole button sprites and toys whose alpha outline is
// one clean shape. The pictures are read with DevIL directly, trimmed the way the image
// loader trims them (alpha bounds, one extra column and row on the left and top).
#include <gtest/gtest.h>

#include <IL/il.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "foundation/array.h"

namespace {

struct Picture {
    int mWidth = 0, mHeight = 0;
    ZRK::Array<uint8_t> mRgba;
    int Alpha(int x, int y) const { return mRgba[(y * mWidth + x) * 4 + 3]; }
};

// The trimmed rectangle, x1 and y1 exclusive.
struct Trim {
    int mX0 = 0, mY0 = 0, mX1 = 0, mY1 = 0;
};

// Loads a picture by its name in the texture tree ("Fonts\FontWhite.png") as RGBA, rows top
// to bottom; `channels` receives the bytes per pixel of the file itself.
bool LoadPicture(const std::string& name, Picture& picture, int* channels = nullptr) {
    std::string path = std::string(ZRK_SOURCE_DIR) + "/data/Textures/" + name;
    for (char& c : path)
        if (c == '\\') c = '/';
    ilInit();
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    bool ok = ilLoadImage(path.c_str()) == IL_TRUE;
    if (ok && channels) *channels = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
    ok = ok && ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE) == IL_TRUE;
    if (ok) {
        picture.mWidth = ilGetInteger(IL_IMAGE_WIDTH);
        picture.mHeight = ilGetInteger(IL_IMAGE_HEIGHT);
        int bytes = picture.mWidth * picture.mHeight * 4;
        ok = bytes > 0 && picture.mRgba.Resize(bytes, bytes) && picture.mRgba.Write(0, bytes, ilGetData());
    }
    ilDeleteImages(1, &image);
    return ok;
}

Trim TrimToAlpha(const Picture& p) {
    int x0 = p.mWidth, y0 = p.mHeight, x1 = -1, y1 = -1;
    for (int y = 0; y < p.mHeight; ++y)
        for (int x = 0; x < p.mWidth; ++x)
            if (p.Alpha(x, y) != 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return Trim{0, 0, p.mWidth, p.mHeight};
    return Trim{std::max(x0 - 1, 0), std::max(y0 - 1, 0), std::min(x1 + 1, p.mWidth), std::min(y1 + 1, p.mHeight)};
}

// The number of 4-connected regions of pixels whose alpha reaches the threshold.
int SolidRegions(const Picture& p, int threshold) {
    ZRK::Array<int32_t> label, stack;
    int count = p.mWidth * p.mHeight;
    label.Resize(count, count);
    label.Fill(0);
    int regions = 0;
    for (int start = 0; start < count; ++start) {
        if (label[start] || p.Alpha(start % p.mWidth, start / p.mWidth) < threshold) continue;
        label[start] = ++regions;
        stack.Add(start);
        while (!stack.IsEmpty()) {
            int i = stack.Last();
            stack.RemoveAt(stack.mCount - 1);
            const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                int x = i % p.mWidth + dx[k], y = i / p.mWidth + dy[k];
                if (x < 0 || y < 0 || x >= p.mWidth || y >= p.mHeight) continue;
                int j = y * p.mWidth + x;
                if (!label[j] && p.Alpha(x, y) >= threshold) {
                    label[j] = regions;
                    stack.Add(j);
                }
            }
        }
    }
    return regions;
}

const char* const kToys[] = {
    "Toys\\new\\NewToys_01.png", "Toys\\new\\NewToys_02.png", "Toys\\new\\NewToys_03.png",
    "Toys\\new\\NewToys_04.png", "Toys\\new\\NewToys_05.png", "Toys\\new\\NewToys_06.png",
    "Toys\\new\\NewToys_07.png", "Toys\\new\\NewToys_08.png", "Toys\\new\\NewToys_09.png",
    "Toys\\new\\NewToys_10.png", "Toys\\new\\NewToys_11.png", "Toys\\new\\NewToys_12.png",
    "Toys\\toy14.png",           "Toys\\toy16.png",           "Toys\\toy1.png"};

// Pictures drawn as whole quads: trimming must keep every pixel of them.
const char* const kWholeSprites[] = {
    "Editor\\white.png",         "Editor\\button1a.png",      "Editor\\button1b.png",
    "Editor\\button2a.png",      "Editor\\button2b.png",      "Editor\\button3a.png",
    "Editor\\button3b.png",      "Editor\\timeline_bar1.png", "Editor\\timeline_bar2.png"};

const char* const kOtherPictures[] = {
    "Fonts\\FontWhite.png",   "Editor\\EditWindowFrameStuff.png", "Particles\\rock.png",
    "Particles\\shot.png",    "Particles\\heat01.png",            "Terrain\\ground01.png",
    "Terrain\\ground02.png",  "Terrain\\ramp01.png",              "Terrain\\rock01.png",
    "Terrain\\platform01.png", "Scenery\\hills01.png",            "Scenery\\cloud01.png"};

const int kCell = 20;  // font cell size in picture pixels

}  // namespace

TEST(TexturePictures, EveryPictureDecodesWithAlpha) {
    auto check = [](const char* name) {
        Picture p;
        int channels = 0;
        EXPECT_TRUE(LoadPicture(name, p, &channels)) << name;
        EXPECT_EQ(channels, 4) << name;
    };
    for (const char* name : kToys) check(name);
    for (const char* name : kWholeSprites) check(name);
    for (const char* name : kOtherPictures) check(name);
}

TEST(FontPicture, TrimsToSixteenColumnsAndFiveNinetyFiveRowsOfTwentyPixels) {
    Picture font;
    ASSERT_TRUE(LoadPicture("Fonts\\FontWhite.png", font));
    Trim t = TrimToAlpha(font);
    EXPECT_EQ(t.mX0, 0);
    EXPECT_EQ(t.mY0, 0);
    EXPECT_EQ(t.mX1 - t.mX0, 16 * kCell);
    // 5.95 rows: the text builder divides the trimmed height by 5.95 to get one row.
    EXPECT_EQ(t.mY1 - t.mY0, 119);
    EXPECT_FLOAT_EQ((t.mY1 - t.mY0) / 5.95f, (float)kCell);
}

TEST(FontPicture, EveryGlyphHasInkInsideItsCellAndTheSpaceNone) {
    Picture font;
    ASSERT_TRUE(LoadPicture("Fonts\\FontWhite.png", font));
    auto ink = [&](int code, int threshold) {
        int g = code - 32, cx = (g % 16) * kCell, cy = (g / 16) * kCell, n = 0;
        for (int y = cy; y < cy + kCell && y < font.mHeight; ++y)
            for (int x = cx; x < cx + kCell; ++x) n += font.Alpha(x, y) >= threshold;
        return n;
    };
    EXPECT_EQ(ink(' ', 2), 0);
    EXPECT_GT(ink('A', 128), 30);
    for (int code = 33; code <= 126; ++code) EXPECT_GT(ink(code, 128), 3) << "code " << code;
    // No glyph reaches the outermost pixels of its cell, where bilinear sampling of a quad
    // would blend it into its neighbours; only the two alpha-1 pixels that fix the trimmed
    // rectangle lie there.
    int onEdges = 0;
    for (int y = 0; y < font.mHeight; ++y)
        for (int x = 0; x < font.mWidth; ++x) {
            bool edge = x % kCell == 0 || x % kCell == kCell - 1 || y % kCell == 0 || y % kCell == kCell - 1;
            onEdges += edge && font.Alpha(x, y) > 1;
        }
    EXPECT_EQ(onEdges, 0);
}

TEST(FramePicture, FrameRegionsAreOpaqueAndButtonsStandOnClearGround) {
    Picture frame;
    ASSERT_TRUE(LoadPicture("Editor\\EditWindowFrameStuff.png", frame));
    Trim t = TrimToAlpha(frame);
    // The frame builder's pixel positions count from the trimmed picture's corner.
    ASSERT_EQ(t.mX0, 0);
    ASSERT_EQ(t.mY0, 0);
    ASSERT_GE(frame.mWidth, 84);
    ASSERT_GE(frame.mHeight, 17);
    struct Region {
        int mX0, mY0, mX1, mY1;
    };
    const Region frameRegions[] = {{1, 1, 4, 17},   {6, 1, 14, 17},  {15, 1, 18, 17}, {21, 1, 24, 17},
                                   {25, 1, 28, 17}, {31, 1, 34, 4},  {35, 1, 39, 4},  {41, 1, 49, 4}};
    for (const Region& r : frameRegions)
        for (int y = r.mY0; y < r.mY1; ++y)
            for (int x = r.mX0; x < r.mX1; ++x) EXPECT_EQ(frame.Alpha(x, y), 255) << x << ", " << y;
    const Region buttons[] = {{54, 2, 68, 16}, {70, 2, 84, 16}};
    for (const Region& b : buttons) {
        int cx = (b.mX0 + b.mX1) / 2, cy = (b.mY0 + b.mY1) / 2;
        EXPECT_EQ(frame.Alpha(cx, cy), 255);
        EXPECT_EQ(frame.Alpha(b.mX0, b.mY0), 0);
        EXPECT_EQ(frame.Alpha(b.mX1 - 1, b.mY0), 0);
        EXPECT_EQ(frame.Alpha(b.mX0, b.mY1 - 1), 0);
        EXPECT_EQ(frame.Alpha(b.mX1 - 1, b.mY1 - 1), 0);
        // The column before the button is clear, so that the round button has no seam.
        for (int y = b.mY0; y < b.mY1; ++y) EXPECT_EQ(frame.Alpha(b.mX0 - 1, y), 0);
    }
}

TEST(SpritePictures, TrimmingKeepsWholeSprites) {
    for (const char* name : kWholeSprites) {
        Picture p;
        ASSERT_TRUE(LoadPicture(name, p)) << name;
        Trim t = TrimToAlpha(p);
        EXPECT_EQ(t.mX0, 0) << name;
        EXPECT_EQ(t.mY0, 0) << name;
        EXPECT_EQ(t.mX1, p.mWidth) << name;
        EXPECT_EQ(t.mY1, p.mHeight) << name;
    }
    Picture button;
    ASSERT_TRUE(LoadPicture("Editor\\button1a.png", button));
    EXPECT_EQ(button.mWidth, 37);  // drawn on a 37 x 37 quad
    EXPECT_EQ(button.mHeight, 37);
}

TEST(ToyPictures, AreOneSolidShapeWithNoFaintPixels) {
    for (const char* name : kToys) {
        Picture p;
        ASSERT_TRUE(LoadPicture(name, p)) << name;
        EXPECT_GE(std::min(p.mWidth, p.mHeight), 24) << name;
        EXPECT_LE(std::max(p.mWidth, p.mHeight), 128) << name;
        int faint = 0;
        for (int y = 0; y < p.mHeight; ++y)
            for (int x = 0; x < p.mWidth; ++x) faint += p.Alpha(x, y) > 0 && p.Alpha(x, y) < 10;
        EXPECT_EQ(faint, 0) << name;
        // Toys trace their outline at alpha 10 and follow one region only.
        EXPECT_EQ(SolidRegions(p, 10), 1) << name;
    }
    for (const char* name : {"Terrain\\ground01.png", "Terrain\\ground02.png", "Terrain\\ramp01.png",
                             "Terrain\\rock01.png", "Terrain\\platform01.png", "Scenery\\hills01.png"}) {
        Picture p;
        ASSERT_TRUE(LoadPicture(name, p)) << name;
        EXPECT_EQ(SolidRegions(p, 128), 1) << name;  // terrain traces at alpha 128
    }
}
