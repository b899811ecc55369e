#include <gtest/gtest.h>

#include <climits>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/os_files.h"
#include "render/image.h"
#include "render/image_cache.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/picture_tree.h"

using namespace ZRK;
using ZRK::test::FillImage;
using ZRK::test::PicturePixels;
using ZRK::test::PictureTree;

namespace {

// gtest builds a new fixture for each test, so each one starts with its own tree. A failed
// assertion in SetUp keeps the test body from running.
class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mTree.IsValid()); }
    // Takes kept-pixel coordinates, not picture coordinates, and they must lie inside the kept
    // part. Rows are mKeptWidth pixels of four bytes: with a kept width of 11, (0, 5) starts at
    // byte (5 * 11 + 0) * 4 = 220.
    const uint8_t* Kept(const Image& image, int32_t x, int32_t y) {
        return image.mPixels.mItems + (static_cast<size_t>(y) * image.mKeptWidth + x) * 4;
    }
    PictureTree mTree;
};

void ExpectPixel(const uint8_t* p, int r, int g, int b, int a) {
    EXPECT_EQ(p[0], r);
    EXPECT_EQ(p[1], g);
    EXPECT_EQ(p[2], b);
    EXPECT_EQ(p[3], a);
}

}  // namespace

TEST_F(ImageFileTest, TrimKeepsOneExtraColumnAndRowOnTheLeftAndTop) {
    PicturePixels pixels(64, 64);
    pixels.Fill(10, 20, 20, 30, 10, 200, 30, 255);
    ASSERT_TRUE(mTree.WritePicture("Toys\\square.png", pixels));

    Image image;
    ASSERT_TRUE(image.Load("Toys\\square.png"));
    EXPECT_EQ(image.mName, "Toys\\square.png");
    EXPECT_EQ(image.mFullWidth, 64);
    EXPECT_EQ(image.mFullHeight, 64);
    // The opaque square covers columns 10 to 19 and rows 20 to 29. One more column and row at the
    // left and top move the corner to (9, 19), while the far corner (20, 30) is exclusive, so the
    // kept width is 20 - 9 = 11. Subtracting (9, 19) turns a picture position into a kept one.
    EXPECT_EQ(image.mOpaqueRect.mP1, VectorI(9, 19));
    EXPECT_EQ(image.mOpaqueRect.mP2, VectorI(20, 30));
    EXPECT_EQ(image.mKeptWidth, 11);
    EXPECT_EQ(image.mKeptHeight, 11);
    EXPECT_EQ(image.mChannels, 4);
    EXPECT_EQ(image.mPixels.mCount, 11 * 11 * 4);
    ExpectPixel(Kept(image, 1, 1), 10, 200, 30, 255);    // picture pixel (10, 20)
    ExpectPixel(Kept(image, 10, 10), 10, 200, 30, 255);  // picture pixel (19, 29)
    // The extra column and row are transparent but carry the neighbours' colour.
    ExpectPixel(Kept(image, 0, 0), 10, 200, 30, 0);
    // A filtered sample at the edge would mix in black if this column had kept the zero colour of
    // a cleared pixel.
    ExpectPixel(Kept(image, 0, 5), 10, 200, 30, 0);
}

// A fully transparent picture has no opaque part to trim to, and a picture without alpha is opaque
// up to its borders. Both therefore keep their full size.
TEST_F(ImageFileTest, TransparentAndRgbPicturesAreKeptWhole) {
    PicturePixels clear(8, 6);
    clear.Fill(0, 0, 8, 6, 90, 80, 70, 0);  // colour under zero alpha is dropped
    ASSERT_TRUE(mTree.WritePicture("Toys\\clear.png", clear));
    Image transparent;
    ASSERT_TRUE(transparent.Load("Toys\\clear.png"));
    EXPECT_EQ(transparent.mKeptWidth, 8);
    EXPECT_EQ(transparent.mKeptHeight, 6);
    EXPECT_EQ(transparent.mOpaqueRect.mP2, VectorI(8, 6));
    // With no opaque pixel there is no neighbour colour to spread either, so the cleared bytes
    // stay 0.
    for (int32_t i = 0; i < transparent.mPixels.mCount; ++i) ASSERT_EQ(transparent.mPixels[i], 0) << i;

    PicturePixels colour(5, 3);
    colour.Fill(0, 0, 5, 3, 1, 2, 3, 255);
    // The odd pixel sits in the bottom right corner, where a flipped or mirrored decode would not
    // find it.
    colour.Set(4, 2, 250, 128, 7, 255);
    ASSERT_TRUE(mTree.WritePicture("Toys\\rgb.png", colour, false));
    Image rgb;
    ASSERT_TRUE(rgb.Load("Toys\\rgb.png"));
    // A file written without alpha is widened to four bytes a pixel with alpha 255, so the stride
    // in Kept holds for it too.
    EXPECT_EQ(rgb.mChannels, 4);
    EXPECT_EQ(rgb.mKeptWidth, 5);
    EXPECT_EQ(rgb.mKeptHeight, 3);
    ExpectPixel(Kept(rgb, 0, 0), 1, 2, 3, 255);
    ExpectPixel(Kept(rgb, 4, 2), 250, 128, 7, 255);  // rows stay top to bottom

    ASSERT_TRUE(mTree.WritePicture("Toys\\photo.jpg", colour, false));
    Image jpeg;
    ASSERT_TRUE(jpeg.Load("Toys\\photo.jpg"));
    EXPECT_EQ(jpeg.mKeptWidth, 5);
    EXPECT_EQ(jpeg.mKeptHeight, 3);
    // JPEG changes colours slightly, so just the size and the alpha bytes, at offsets 3, 7, 11 and
    // so on, are compared.
    for (int32_t i = 3; i < jpeg.mPixels.mCount; i += 4) ASSERT_EQ(jpeg.mPixels[i], 255);
}

TEST(ImageCleanTest, TransparentPixelsTakeTheMeanOfTheirOpaqueNeighbours) {
    PicturePixels pixels(3, 2);
    pixels.Set(0, 0, 255, 0, 0, 255);
    pixels.Set(1, 0, 40, 50, 60, 0);  // between red and blue
    pixels.Set(2, 0, 0, 0, 255, 255);
    pixels.Set(0, 1, 10, 10, 10, 0);  // the bottom row is transparent too
    pixels.Set(1, 1, 0, 0, 0, 0);
    pixels.Set(2, 1, 0, 0, 0, 0);
    Image image;
    FillImage(pixels, image);
    // Clearing has to come first: it zeroes the colour under zero alpha, so running it after the
    // bleed would wipe out the colours just spread.
    image.ClearTransparent();
    image.BleedTransparent();
    // The mean is taken over neighbours with alpha, not over all five: (255 + 0) / 2 is 127.5, cut
    // to 127. The alpha stays 0, so the pixel remains invisible.
    ExpectPixel(image.mPixels.mItems + 4, 127, 0, 127, 0);
    // The pixel at (1, 0) also touches this one and has just been given a colour, but its alpha is
    // 0, so it does not count as a source. Colour spreads by one pixel and no further.
    ExpectPixel(image.mPixels.mItems + 12, 255, 0, 0, 0);   // only red has alpha among its neighbours
    ExpectPixel(image.mPixels.mItems + 16, 127, 0, 127, 0); // red and blue diagonally above
    ExpectPixel(image.mPixels.mItems + 20, 0, 0, 255, 0);

    PicturePixels alone(2, 1);
    alone.Set(0, 0, 9, 9, 9, 0);
    alone.Set(1, 0, 9, 9, 9, 0);
    Image empty;
    FillImage(alone, empty);
    empty.ClearTransparent();
    empty.BleedTransparent();
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(empty.mPixels[i], 0);
    RectI bounds;
    EXPECT_FALSE(empty.AlphaBounds(bounds));
}

// The outline has a point at each pixel corner it passes, not just where it turns, and the top
// left starting corner is left out. That gives the perimeter minus one: 4 - 1 = 3 for a single
// pixel, 6 - 1 = 5 for the 2 x 1 block. In the last case the rectangle leaves pixels 3 and 4 of
// row 1, which trace like a 2 x 1 block.
TEST(ImageOutlineTest, TraceTables) {
    // Just the first count entries of points are compared; the array has room for eight.
    struct Case {
        const char* name;
        int32_t width, height;
        RectI solid;  // pixels [x0, x1) x [y0, y1) opaque
        RectI area;   // the traced rectangle
        int32_t count;
        VectorF points[8];
    } cases[] = {
        {"single pixel", 12, 12, RectI(5, 5, 6, 6), RectI(0, 0, 12, 12), 3, {{6, 5}, {6, 6}, {5, 6}}},
        {"2 x 1 block", 4, 3, RectI(0, 0, 2, 1), RectI(0, 0, 4, 3), 5, {{1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}}},
        {"block at the picture's edge", 2, 2, RectI(0, 0, 2, 2), RectI(0, 0, 2, 2), 7,
         {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}},
        {"rectangle cuts the block", 6, 6, RectI(1, 1, 5, 5), RectI(3, 0, 6, 2), 5,
         {{4, 1}, {5, 1}, {5, 2}, {4, 2}, {3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PicturePixels pixels(c.width, c.height);
        pixels.Fill(c.solid.mP1.mX, c.solid.mP1.mY, c.solid.mP2.mX, c.solid.mP2.mY, 255, 255, 255, 255);
        Image image;
        FillImage(pixels, image);
        Array<VectorF> points;
        ASSERT_TRUE(image.TraceOutline(points, 128, c.area));
        ASSERT_EQ(points.mCount, c.count);
        for (int32_t i = 0; i < c.count; ++i) EXPECT_EQ(points[i], c.points[i]) << i;
    }
}

TEST(ImageOutlineTest, OutlineRunsClockwiseAroundAConcaveShapeInKeptPixels) {
    // An L: a 3 x 1 bar with one pixel below its left end, in a trimmed picture.
    PicturePixels pixels(3, 2);
    pixels.Fill(0, 0, 3, 1, 0, 0, 0, 255);
    pixels.Set(0, 1, 0, 0, 0, 200);
    Image image;
    FillImage(pixels, image);
    image.mFullWidth = 20;
    image.mFullHeight = 20;
    image.mOpaqueRect = RectI(7, 9, 10, 11);  // the kept pixels sit at (7, 9) of the picture
    Array<VectorF> points;
    ASSERT_TRUE(image.TraceOutline(points, 200, RectI(0, 0, 20, 20)));
    VectorF expected[] = {{1, 0}, {2, 0}, {3, 0}, {3, 1}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 1}};
    ASSERT_EQ(points.mCount, 9);
    for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(points[i], expected[i]) << i;

    // Below the threshold the lower pixel is not solid.
    ASSERT_TRUE(image.TraceOutline(points, 201, RectI(0, 0, 20, 20)));
    EXPECT_EQ(points.mCount, 7);
    // Nothing solid inside the rectangle: false with an empty list.
    EXPECT_FALSE(image.TraceOutline(points, 1, RectI(0, 0, 7, 20)));
    EXPECT_EQ(points.mCount, 0);
    EXPECT_FALSE(image.TraceOutline(points, 1, RectI(8, 10, 8, 11)));
    // Rectangles as far off as an int goes (a robot part's crop from a file)
    // miss the picture without any sum leaving the int range.
    const int32_t lo = INT32_MIN, hi = INT32_MAX;
    for (const RectI& far : {RectI(0, lo, 20, lo + 10), RectI(lo, 0, lo + 10, 20), RectI(0, hi - 5, 20, hi),
                             RectI(hi - 5, 0, hi, 20), RectI(lo, lo, lo, lo)})
        EXPECT_FALSE(image.TraceOutline(points, 1, far));
    ASSERT_TRUE(image.TraceOutline(points, 200, RectI(lo, lo, hi, hi)));
    EXPECT_EQ(points.mCount, 9);
}

TEST(ImageCopyTest, CopyRectPlacesTheSourceAtTheTopLeftOfAZeroedBuffer) {
    PicturePixels pixels(2, 2);
    pixels.Set(0, 0, 1, 1, 1, 255);
    pixels.Set(1, 0, 2, 2, 2, 255);
    pixels.Set(0, 1, 3, 3, 3, 255);
    pixels.Set(1, 1, 4, 4, 4, 255);
    Image image;
    FillImage(pixels, image);
    image.mFullWidth = 10;
    image.mFullHeight = 10;
    image.mOpaqueRect = RectI(5, 5, 7, 7);

    Array<uint8_t> target;
    // The source (4, 4)-(8, 8) holds the kept pixels at (1, 1) of the target.
    ASSERT_TRUE(image.CopyRect(4, 4, target, RectI(4, 4, 8, 8)));
    // The target is sized from the first two arguments, four bytes a pixel. Picture pixel (5, 5)
    // lands at (5 - 4, 5 - 4) = (1, 1), whose red byte is at (1 * 4 + 1) * 4 = 20.
    ASSERT_EQ(target.mCount, 4 * 4 * 4);
    EXPECT_EQ(target[(1 * 4 + 1) * 4], 1);
    EXPECT_EQ(target[(1 * 4 + 2) * 4], 2);
    EXPECT_EQ(target[(2 * 4 + 1) * 4], 3);
    EXPECT_EQ(target[(2 * 4 + 2) * 4 + 3], 255);
    EXPECT_EQ(target[0], 0);
    EXPECT_EQ(target[(3 * 4 + 3) * 4 + 3], 0);

    // A source starting inside the kept part; a target smaller than the part is clipped.
    ASSERT_TRUE(image.CopyRect(1, 1, target, RectI(6, 6, 10, 10)));
    ASSERT_EQ(target.mCount, 4);
    // The source corner (6, 6) is one pixel in from the kept corner (5, 5), so the single target
    // pixel is kept pixel (1, 1), with value 4. The array also has to shrink from 64 bytes to 4.
    EXPECT_EQ(target[0], 4);

    // Empty or disjoint sources leave the target zeroed.
    for (RectI source : {RectI(0, 0, 0, 0), RectI(0, 0, 5, 5), RectI(8, 8, 3, 3)}) {
        // The second source touches the kept part at (5, 5) without overlapping it, and the third
        // has its corners reversed, which counts as empty. None of the three is an error, so the
        // call still returns true.
        ASSERT_TRUE(image.CopyRect(2, 2, target, source));
        for (int32_t i = 0; i < target.mCount; ++i) EXPECT_EQ(target[i], 0);
    }
    // A target side of 0 is refused, unlike an empty source; so is a side of 8192.
    EXPECT_FALSE(image.CopyRect(0, 2, target, RectI(0, 0, 2, 2)));
    EXPECT_FALSE(image.CopyRect(8192, 2, target, RectI(0, 0, 2, 2)));

    Image none;
    // An image that holds no pixels refuses a request that would otherwise be valid.
    EXPECT_FALSE(none.CopyRect(2, 2, target, RectI(0, 0, 2, 2)));
}

TEST_F(ImageFileTest, CacheDecodesOncePerName) {
    PicturePixels pixels(4, 4);
    pixels.Fill(0, 0, 4, 4, 5, 6, 7, 255);
    ASSERT_TRUE(mTree.WritePicture("Toys\\a.png", pixels));

    // The file exists, but Find looks among the images already cached and does not decode.
    EXPECT_EQ(mTree.Cache().Find("Toys\\a.png"), nullptr);
    EXPECT_EQ(mTree.Cache().Find(""), nullptr);
    Image* first = mTree.Cache().Get("Toys\\a.png");
    ASSERT_NE(first, nullptr);
    // A second request does not decode again, even when the file is gone.
    ASSERT_TRUE(mTree.Remove("Toys\\a.png"));
    EXPECT_EQ(mTree.Cache().Get("Toys\\a.png"), first);
    EXPECT_EQ(mTree.Cache().Find("Toys\\a.png"), first);
    EXPECT_EQ(mTree.Cache().mImages.mCount, 1);
    // After a reset the image decodes again on its next request.
    first->Reset();
    EXPECT_EQ(first->mLoaded, 0);
    EXPECT_EQ(first->mPixels.mCount, 0);
    EXPECT_EQ(first->mName, "Toys\\a.png");
    // The file is gone, so this request decodes again and fails. The image stays in the cache with
    // mLoadFailed set, and that flag blocks the next request even though the file is back.
    EXPECT_EQ(mTree.Cache().Get("Toys\\a.png"), nullptr);
    EXPECT_EQ(first->mLoadFailed, 1);
    ASSERT_TRUE(mTree.WritePicture("Toys\\a.png", pixels));
    EXPECT_EQ(mTree.Cache().Get("Toys\\a.png"), nullptr);  // a failed decode is not retried ...
    first->Reset();
    // The image is decoded again in place, so pointers handed out earlier stay valid and see the
    // new pixels.
    EXPECT_EQ(mTree.Cache().Get("Toys\\a.png"), first);    // ... until the image is reset
}

TEST_F(ImageFileTest, FailedDecodesKeepNoPixels) {
    // A missing file, bytes that are no picture and a cut-off PNG.
    const char garbage[] = "this is not a picture at all, just some text";
    ASSERT_TRUE(mTree.WriteBytes("Toys\\text.png", garbage, sizeof(garbage)));
    PicturePixels pixels(16, 16);
    pixels.Fill(2, 2, 14, 14, 100, 100, 100, 255);
    ASSERT_TRUE(mTree.WritePicture("Toys\\whole.png", pixels));
    Array<uint8_t> png;
    ASSERT_TRUE(mTree.ReadBytes("Toys\\whole.png", png));
    ASSERT_TRUE(mTree.WriteBytes("Toys\\cut.png", png.mItems, static_cast<size_t>(png.mCount / 2)));

    // The last name is the folder itself, which exists but cannot be read as a picture.
    for (const char* name : {"Toys\\missing.png", "Toys\\text.png", "Toys\\cut.png", "Toys"}) {
        SCOPED_TRACE(name);
        Image image;
        EXPECT_FALSE(image.Load(name));
        EXPECT_EQ(image.mLoaded, 0);
        EXPECT_EQ(image.mLoadFailed, 1);
        EXPECT_EQ(image.mPixels.mCount, 0);
        EXPECT_EQ(image.mKeptWidth, 0);
        EXPECT_EQ(mTree.Cache().Get(name), nullptr);
        EXPECT_EQ(mTree.Cache().Find(name), nullptr);
    }
    // A name that fails on its first request leaves no entry behind.
    EXPECT_EQ(mTree.Cache().mImages.mCount, 0);

    // A good picture whose file goes bad keeps the picture it had.
    Image* cached = mTree.Cache().Get("Toys\\whole.png");
    ASSERT_NE(cached, nullptr);
    const int32_t keptWidth = cached->mKeptWidth;
    ASSERT_TRUE(mTree.WriteBytes("Toys\\whole.png", garbage, sizeof(garbage)));
    EXPECT_FALSE(cached->Load("Toys\\whole.png"));
    EXPECT_FALSE(cached->Load("Toys\\missing.png"));
    // Both flags are 1 at once: the image holds a picture, and its latest load failed. This works
    // because a new picture replaces the old one after decoding has succeeded, not before.
    EXPECT_EQ(cached->mLoaded, 1);
    EXPECT_EQ(cached->mLoadFailed, 1);
    EXPECT_EQ(cached->mName, "Toys\\whole.png");
    EXPECT_EQ(cached->mKeptWidth, keptWidth);
    EXPECT_EQ(cached->mPixels.mCount, keptWidth * cached->mKeptHeight * 4);
    // A held picture outweighs mLoadFailed, so Get still returns it.
    EXPECT_EQ(mTree.Cache().Get("Toys\\whole.png"), cached);
}

TEST_F(ImageFileTest, AnErrorReportedAfterDecodingKeepsThePixels) {
    // A JPEG whose end marker became a restart marker: the library decodes
    // it and then reports the missing end.
    PicturePixels pixels(12, 9);
    pixels.Fill(0, 0, 12, 9, 40, 200, 90, 255);
    ASSERT_TRUE(mTree.WritePicture("Photos\\whole.jpg", pixels, false));
    Array<uint8_t> jpeg;
    ASSERT_TRUE(mTree.ReadBytes("Photos\\whole.jpg", jpeg));
    ASSERT_GT(jpeg.mCount, 4);
    // Confirms that the byte about to be changed belongs to the end marker; otherwise the test
    // would damage some other part of the file.
    ASSERT_EQ(jpeg[jpeg.mCount - 1], 0xD9);
    jpeg[jpeg.mCount - 1] = 0xD0;
    ASSERT_TRUE(mTree.WriteBytes("Photos\\damaged.jpg", jpeg.mItems, static_cast<size_t>(jpeg.mCount)));
    Image image;
    EXPECT_FALSE(image.Load("Photos\\damaged.jpg"));
    // Load returned false although the picture is there. A caller that needs to know whether
    // pixels exist must read mLoaded, not the result of Load.
    EXPECT_EQ(image.mLoaded, 1);
    EXPECT_EQ(image.mLoadFailed, 0);
    EXPECT_EQ(image.mName, "Photos\\damaged.jpg");
    EXPECT_EQ(image.mKeptWidth, 12);
    EXPECT_EQ(image.mKeptHeight, 9);
    EXPECT_EQ(image.mPixels.mCount, 12 * 9 * 4);
    // The picture cache keeps it, and so do its textures.
    Image* cached = mTree.Cache().Get("Photos\\damaged.jpg");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->mLoaded, 1);
    EXPECT_TRUE(cached->EnsureLoaded());
}

TEST_F(ImageFileTest, JpegSegmentsRunningPastTheEndAreRefused) {
    // A frame header, then an APP8 segment whose length runs past the end: the
    // decoder would never return from it.
    const uint8_t looping[] = {0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x08, 0x03, 0x01,
                               0x11, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00, 0xff, 0xe8, 0x00, 0x10};
    ASSERT_TRUE(mTree.WriteBytes("Photos\\looping.jpg", looping, sizeof(looping)));
    Image image;
    EXPECT_FALSE(image.Load("Photos\\looping.jpg"));
    EXPECT_EQ(image.mLoadFailed, 1);

    // Every cut of a real JPEG returns, and a cut inside a segment before the
    // scan data is refused before decoding.
    PicturePixels pixels(12, 9);
    pixels.Fill(0, 0, 12, 9, 200, 40, 90, 255);
    ASSERT_TRUE(mTree.WritePicture("Photos\\whole.jpg", pixels, false));
    Array<uint8_t> bytes;
    ASSERT_TRUE(mTree.ReadBytes("Photos\\whole.jpg", bytes));
    int32_t scan = -1;
    // Finds the first start-of-scan marker, FF DA. The search begins after the two bytes of the
    // start marker and stops one short of the end, because it reads pairs.
    for (int32_t i = 2; i + 1 < bytes.mCount && scan < 0; ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) scan = i;
    ASSERT_GT(scan, 0);
    for (int32_t length = 0; length < bytes.mCount; ++length) {
        // Written straight into the folder made above: quicker than the tree's writer.
        FILE* file = std::fopen(mTree.NativePath("Photos\\cut.jpg").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // At length 0 this writes nothing and returns 0, which leaves an empty file as the first
        // case.
        ASSERT_EQ(std::fwrite(bytes.mItems, 1, static_cast<size_t>(length), file), static_cast<size_t>(length));
        // Closing flushes the buffered bytes, so Load sees the whole cut.
        std::fclose(file);
        Image cut;
        const bool loaded = cut.Load("Photos\\cut.jpg");
        // Up to scan + 4 the file holds at most the scan marker and its two length bytes, so no
        // image data has begun. Longer cuts may load or fail; the loop asks just that Load
        // returns.
        if (length <= scan + 4) {
            ASSERT_FALSE(loaded) << length;
            ASSERT_EQ(cut.mLoaded, 0) << length;
        }
    }
    // An APP segment after the scan data, in place of the end marker, whose
    // length runs past the end.
    ASSERT_EQ(bytes[bytes.mCount - 1], 0xD9);
    bytes[bytes.mCount - 1] = 0xE1;
    // The two added bytes give the segment a length of 0x7F00, or 32512, while the file ends right
    // after them.
    bytes.Add(0x7F);
    bytes.Add(0x00);
    ASSERT_TRUE(mTree.WriteBytes("Photos\\tail.jpg", bytes.mItems, static_cast<size_t>(bytes.mCount)));
    Image tailed;
    EXPECT_FALSE(tailed.Load("Photos\\tail.jpg"));
    // Unlike the damaged end marker in the previous test, this leaves no picture behind, although
    // the scan data before it is complete.
    EXPECT_EQ(tailed.mLoaded, 0);
}

TEST_F(ImageFileTest, EveryTruncationOfAPngFailsCleanly) {
    PicturePixels pixels(8, 8);
    pixels.Fill(1, 1, 7, 7, 30, 60, 90, 255);
    ASSERT_TRUE(mTree.WritePicture("Toys\\small.png", pixels));
    Array<uint8_t> png;
    ASSERT_TRUE(mTree.ReadBytes("Toys\\small.png", png));
    ASSERT_GT(png.mCount, 40);
    Image image;
    ASSERT_TRUE(image.Load("Toys\\small.png"));
    // The last pass leaves out a single byte of the file, and even that is refused. Length 0
    // covers the empty file.
    for (int32_t length = 0; length < png.mCount; ++length) {
        ASSERT_TRUE(mTree.WriteBytes("Toys\\cut.png", png.mItems, static_cast<size_t>(length)));
        Image cut;
        ASSERT_FALSE(cut.Load("Toys\\cut.png")) << length;
        ASSERT_EQ(cut.mPixels.mCount, 0) << length;
        // A loaded image keeps its picture.
        ASSERT_FALSE(image.Load("Toys\\cut.png")) << length;
        ASSERT_EQ(image.mName, "Toys\\small.png") << length;
    }
    // A chunk length pointing past the end of the file.
    png[33] = 0x7F;
    // The 8 signature bytes and the 25 of the header chunk put the next chunk's length at byte 33.
    // With 0x7F as its top byte it claims over two billion bytes.
    ASSERT_TRUE(mTree.WriteBytes("Toys\\long.png", png.mItems, static_cast<size_t>(png.mCount)));
    EXPECT_FALSE(image.Load("Toys\\long.png"));
}

// The limit applies to each side, not to the area: 4097 x 1 is refused although it has few pixels.
// 4096 itself is still accepted.
TEST_F(ImageFileTest, PicturesAbove4096PixelsASideAreRefused) {
    PicturePixels wide(4097, 1);
    wide.Fill(0, 0, 4097, 1, 1, 2, 3, 255);
    ASSERT_TRUE(mTree.WritePicture("Big\\wide.png", wide));
    PicturePixels tall(1, 4097);
    tall.Fill(0, 0, 1, 4097, 1, 2, 3, 255);
    ASSERT_TRUE(mTree.WritePicture("Big\\tall.jpg", tall, false));
    PicturePixels widest(4096, 1);
    widest.Fill(0, 0, 4096, 1, 1, 2, 3, 255);
    ASSERT_TRUE(mTree.WritePicture("Big\\fits.png", widest));

    for (const char* name : {"Big\\wide.png", "Big\\tall.jpg"}) {
        Image image;
        EXPECT_FALSE(image.Load(name)) << name;
        EXPECT_EQ(image.mPixels.mCount, 0) << name;
        EXPECT_EQ(image.mLoadFailed, 1) << name;
    }
    Image fits;
    EXPECT_TRUE(fits.Load("Big\\fits.png"));
    EXPECT_EQ(fits.mKeptWidth, 4096);
}

TEST_F(ImageFileTest, NamesOutsideTheTextureTreeAreRefused) {
    // A real picture beside the texture folder, reachable only through "..".
    PicturePixels pixels(2, 2);
    pixels.Fill(0, 0, 2, 2, 1, 1, 1, 255);
    ASSERT_TRUE(mTree.WritePicture("Toys\\ok.png", pixels));
    // As this file exists, a failed load of "..\secret.png" comes from its name and not from a
    // missing picture.
    ASSERT_TRUE(mTree.WritePicture("..\\secret.png", pixels));

    // Both slashes separate folders, and ".." is refused as a whole path part, even in "Toys\..",
    // which would not leave the tree. Dots within a name, as in "a..b.png", are fine. A leading
    // slash, a drive letter and an empty name are refused.
    struct Case {
        const char* name;
        bool inside;
    } cases[] = {
        {"Toys\\ok.png", true},        {"Toys/ok.png", true},         {"a..b.png", true},
        {"..\\secret.png", false},     {"../secret.png", false},      {"Toys\\..\\..\\secret.png", false},
        {"Toys\\..", false},           {"\\etc\\passwd", false},      {"/etc/passwd", false},
        {"C:\\secret.png", false},     {"c:secret.png", false},       {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPictureNameInsideTree(c.name), c.inside);
        // Names inside the tree are checked by the function alone, since "a..b.png" has no file to
        // load.
        if (c.inside) continue;
        Image image;
        EXPECT_FALSE(image.Load(c.name));
        EXPECT_EQ(mTree.Cache().Get(c.name), nullptr);
    }
    Image ok;
    EXPECT_TRUE(ok.Load("Toys\\ok.png"));
    // A direct Load does not enter the cache, and refused names add nothing to it.
    EXPECT_EQ(mTree.Cache().mImages.mCount, 0);
}

TEST_F(ImageFileTest, SaveScaledWritesBottomRowFirstPixelsScaledByTheExtension) {
    // Rows bottom first: the first row given is the bottom row of the file.
    const uint8_t rows[] = {
        0,   0,   255, 255, 0,   0,   255, 255,  // bottom: blue
        255, 0,   0,   255, 255, 0,   0,   255,  // top: red
    };
    Image writer;
    // SaveScaled takes a full path in the form FromNativePath returns, while Load takes a name
    // relative to the tree. Both reach the same file.
    std::string path = FromNativePath(mTree.NativePath("Saved\\frame.png"));
    ASSERT_EQ(std::system(("mkdir -p '" + mTree.NativePath("Saved") + "'").c_str()), 0);
    // Target sizes of 0 keep the source size of 2 x 2.
    ASSERT_TRUE(writer.SaveScaled(path, 2, 2, true, 0, 0, rows));
    Image read;
    ASSERT_TRUE(read.Load("Saved\\frame.png"));
    EXPECT_EQ(read.mKeptWidth, 2);
    // Red was the second row given and comes back as the top row, because Load returns rows from
    // top to bottom.
    ExpectPixel(Kept(read, 0, 0), 255, 0, 0, 255);
    ExpectPixel(Kept(read, 1, 1), 0, 0, 255, 255);


    // Scaled 2 x 2 -> 4 x 6 as RGB JPEG, and bilinear PNG scaling keeps flat colours.
    const uint8_t grey[12] = {128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128};
    std::string jpeg = FromNativePath(mTree.NativePath("Saved\\shot.jpg"));
    // Without alpha the source has three bytes a pixel, so 2 x 2 pixels take the 12 bytes of grey.
    ASSERT_TRUE(writer.SaveScaled(jpeg, 2, 2, false, 4, 6, grey));
    ASSERT_TRUE(read.Load("Saved\\shot.jpg"));
    EXPECT_EQ(read.mKeptWidth, 4);
    EXPECT_EQ(read.mKeptHeight, 6);
    for (int32_t i = 0; i < read.mPixels.mCount; i += 4) {
        // JPEG may shift a grey value slightly, hence the margin of 3; alpha is not stored in the
        // file and must be exactly 255.
        ASSERT_NEAR(read.mPixels[i], 128, 3);
        ASSERT_EQ(read.mPixels[i + 3], 255);
    }
    const uint8_t flat[16] = {200, 10, 20, 255, 200, 10, 20, 255, 200, 10, 20, 255, 200, 10, 20, 255};
    std::string scaled = FromNativePath(mTree.NativePath("Saved\\thumb.png"));
    ASSERT_TRUE(writer.SaveScaled(scaled, 2, 2, true, 8, 8, flat));
    ASSERT_TRUE(read.Load("Saved\\thumb.png"));
    EXPECT_EQ(read.mKeptWidth, 8);
    // Blending equal pixels gives the same value again, so the scaled PNG can be compared exactly.
    ExpectPixel(Kept(read, 4, 4), 200, 10, 20, 255);

    // Refused in turn are a zero width, missing pixels and an extension that names no supported
    // picture format.
    EXPECT_FALSE(writer.SaveScaled(scaled, 0, 2, true, 0, 0, flat));
    EXPECT_FALSE(writer.SaveScaled(scaled, 2, 2, true, 0, 0, nullptr));
    EXPECT_FALSE(writer.SaveScaled(FromNativePath(mTree.NativePath("Saved\\none.xyz")), 2, 2, true, 0, 0, flat));
}

TEST_F(ImageFileTest, SavingReplacesAPictureOnlyWhenTheNewOneIsWrittenWhole) {
    ASSERT_EQ(std::system(("mkdir -p '" + mTree.NativePath("Saved") + "'").c_str()), 0);
    const std::string native = mTree.NativePath("Saved\\thumb.png");
    const std::string path = FromNativePath(native);
    const uint8_t red[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    Image writer;
    ASSERT_TRUE(writer.SaveScaled(path, 2, 2, true, 0, 0, red));
    // Sets a known mode, so that a replacement file created with default permissions can be told
    // apart below.
    ASSERT_EQ(chmod(native.c_str(), 0640), 0);

    // An existing file is replaced and keeps its permissions.
    const uint8_t blue[16] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    ASSERT_TRUE(writer.SaveScaled(path, 2, 2, true, 0, 0, blue));
    Image read;
    ASSERT_TRUE(read.Load("Saved\\thumb.png"));
    ExpectPixel(Kept(read, 0, 0), 0, 0, 255, 255);
    struct stat info;
    ASSERT_EQ(stat(native.c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode holds next to the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // On a full disk the save reports failure: the old picture stays, a new
    // one leaves no file, and no temporary file is left behind.
    std::vector<uint8_t> noise(64 * 64 * 4);
    // Multiplying by a large odd number scatters the bytes so that they barely compress. A flat
    // picture could shrink below the 200 byte limit and be saved after all.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    for (const char* name : {"Saved\\thumb.png", "Saved\\frame.jpg"}) {
        SCOPED_TRACE(name);
        bool saved = true;
        {
            // The limit object lives in this inner block, so it is gone before the checks below
            // run.
            ZRK::test::FileSizeLimit full(200);
            ASSERT_TRUE(full.IsSet());
            saved = writer.SaveScaled(FromNativePath(mTree.NativePath(name)), 64, 64, true, 0, 0, noise.data());
        }
        EXPECT_FALSE(saved);
    }
    ASSERT_TRUE(read.Load("Saved\\thumb.png"));
    // A width of 2 and not 64 shows that this is the blue picture from before the failed save.
    EXPECT_EQ(read.mFullWidth, 2);
    ExpectPixel(Kept(read, 0, 0), 0, 0, 255, 255);
    DIR* folder = opendir(mTree.NativePath("Saved").c_str());
    ASSERT_NE(folder, nullptr);
    std::vector<std::string> names;
    while (dirent* entry = readdir(folder))
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(folder);
    // Besides a leftover temporary file, this would also catch a frame.jpg, which did not exist
    // before its save failed.
    EXPECT_EQ(names, std::vector<std::string>{"thumb.png"});
}
