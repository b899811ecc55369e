/*
 * Checks how textures get from a name to pixels, using real picture files in a tree of their own
 * and no graphics device. Write puts a picture in the tree, Library scans the folder on first use,
 * and GetLoadedTexture then finds or adds a texture, loads its crop and rounds the size up to
 * powers of two for GetPixels. Pictures meant for the first scan must therefore be written before
 * Library is called; later changes on disk are taken in by Refresh. Tests that need no files work
 * on a bare Texture: name parsing, blank textures and particle links.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "render/image_cache.h"
#include "render/texture.h"
#include "render/texture_library.h"
#include "scene/picture_shape.h"
#include "tests/support/picture_tree.h"

using namespace ZRK;
using ZRK::test::PicturePixels;
using ZRK::test::PictureTree;

namespace {

// A picture tree with a texture library of its own on its texture folder; the
// global library is put back afterwards.
class TextureTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mTree.IsValid());
        mSavedLibrary = gTextureLibrary;
    }
    // Deleting a null pointer is harmless, so tests that never asked for a library end here as
    // well. The global is restored after the delete, so it does not keep pointing at the destroyed
    // library.
    void TearDown() override {
        delete mLibrary;
        gTextureLibrary = mSavedLibrary;
    }
    // Created at the first call rather than in SetUp, because construction scans the folder and
    // each test first writes the pictures it wants found.
    TextureLibrary& Library() {
        if (!mLibrary) mLibrary = new TextureLibrary(mTree.TexturesFolder());
        return *mLibrary;
    }
    // A w x h picture, opaque in [x0, x1) x [y0, y1), with one colour.
    bool Write(const std::string& name, int32_t w, int32_t h, RectI opaque, uint8_t red = 200) {
        PicturePixels pixels(w, h);
        pixels.Fill(opaque.mP1.mX, opaque.mP1.mY, opaque.mP2.mX, opaque.mP2.mY, red, 20, 30, 255);
        // The format follows from the last four characters, compared with case: "Fonts\\a.jpg" is
        // written with png false. The length test also keeps compare from starting before the
        // beginning of a short name.
        bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
        return mTree.WritePicture(name, pixels, png);
    }
    // A fake upload binding; only its address is ever used.
    TextureBinding* FakeBinding() { return reinterpret_cast<TextureBinding*>(&mBindingStandIn); }

    PictureTree mTree;
    TextureLibrary* mLibrary = nullptr;
    TextureLibrary* mSavedLibrary = nullptr;
    // Its address is the same at each call of FakeBinding within a test, so a test can compare
    // against it later to see whether a texture's binding was left alone.
    int mBindingStandIn = 0;
};

}  // namespace

// Each side is rounded up by itself: 3 gives 4, 65 gives 128 and 64 stays. Zero and negative sides
// give 1. Above 4096 the answer is 0, which marks a size that cannot be had, and INT_MAX must
// reach that without overflowing.
TEST(TextureSizeTest, NextPowerOfTwoSizeTable) {
    struct Case {
        int32_t w, h, pw, ph;
    } cases[] = {
        {1, 0, 1, 1},   {3, 200, 4, 256}, {4097, 8, 0, 8},    {4096, 2, 4096, 2},
        {-7, 5, 1, 8},  {2, 17, 2, 32},   {64, 65, 64, 128},  {INT_MAX, 1, 0, 1},
    };
    for (const Case& c : cases) {
        VectorI size = NextPowerOfTwoSize(c.w, c.h);
        EXPECT_EQ(size, VectorI(c.pw, c.ph)) << c.w << " x " << c.h;
    }
}

// The name is split at the colon into a file and up to four numbers. Text that is no number reads
// as 0, a fifth number is dropped and huge ones stop at the int limits. Negative values are kept
// here, since clamping waits until the picture's size is known at load.
TEST(TextureNameTest, NamesSplitIntoFileAndCrop) {
    struct Case {
        const char* name;
        const char* file;
        int32_t x, y, w, h;
    } cases[] = {
        {"Editor\\EditWindowFrameStuff.png:0,0,64,64", "Editor\\EditWindowFrameStuff.png", 0, 0, 64, 64},
        {"Particles\\rock.png", "Particles\\rock.png", 0, 0, 0, 0},
        {"a.png:4,-3,16,8", "a.png", 4, -3, 16, 8},
        {"a.png:1,2", "a.png", 1, 2, 0, 0},  // missing numbers are 0
        {"a.png:x,y,7,q", "a.png", 0, 0, 7, 0},
        {"a.png:1,2,3,4,5", "a.png", 1, 2, 3, 4},
        {"a.png:", "a.png", 0, 0, 0, 0},
        {"a.png:99999999999,-99999999999,1,1", "a.png", INT_MAX, INT_MIN, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture texture;
        texture.SetName(c.name);
        EXPECT_EQ(texture.mFullName, c.name);
        EXPECT_EQ(texture.mFileName, c.file);
        EXPECT_EQ(texture.mCropX, c.x);
        EXPECT_EQ(texture.mCropY, c.y);
        EXPECT_EQ(texture.mCropWidth, c.w);
        EXPECT_EQ(texture.mCropHeight, c.h);
    }
}

TEST_F(TextureTreeTest, CropsAreClampedToThePicture) {
    ASSERT_TRUE(Write("Toys\\a.png", 10, 10, RectI(0, 0, 10, 10)));
    ASSERT_TRUE(Write("Toys\\b.png", 20, 12, RectI(5, 4, 9, 10)));  // kept: (4, 3)-(9, 10)
    TextureLibrary& library = Library();

    // The 16 x 16 crop is cut to the 10 x 10 picture, which is then placed in a 16 x 16 texture.
    // So the UV extent is 10 / 16 = 0.625, the centre half of that, and mInverseSize 1 / 0.625 =
    // 1.6.
    Texture* clamped = library.GetLoadedTexture("Toys\\a.png:0,0,16,16");
    ASSERT_NE(clamped, nullptr);
    EXPECT_EQ(clamped->mSourceRect.mP1, VectorI(0, 0));
    EXPECT_EQ(clamped->mSourceRect.mP2, VectorI(10, 10));
    EXPECT_EQ(clamped->mCropSize, VectorI(10, 10));
    EXPECT_EQ(clamped->mTextureSize, VectorI(16, 16));
    EXPECT_FLOAT_EQ(clamped->mUVExtent.mX, 0.625f);
    EXPECT_FLOAT_EQ(clamped->mUVExtent.mY, 0.625f);
    EXPECT_EQ(clamped->mCorners[2], VectorF(0.625f, 0.625f));
    EXPECT_EQ(clamped->mCentre, VectorF(0.3125f, 0.3125f));
    EXPECT_FLOAT_EQ(clamped->mInverseSize.mX, 1.6f);
    EXPECT_FLOAT_EQ(clamped->mDiagonalAngle, 2.0f * std::atan2(10.0f, 10.0f));
    EXPECT_EQ(clamped->GetSizeF(), VectorF(10.0f, 10.0f));
    // 5.5 maps to 5 / 16 = 0.3125, not to 5.5 / 16, and 0 stays at 0 instead of going negative.
    VectorF uv = clamped->PointToUV(5.5f, 0.0f);
    EXPECT_FLOAT_EQ(uv.mX, 0.3125f);
    EXPECT_FLOAT_EQ(uv.mY, 0.0f);

    // With no crop, or a zero one, the texture shows the opaque part.
    for (const char* name : {"Toys\\b.png", "Toys\\b.png:0,0,0,0", "Toys\\b.png:3,3,-1,5"}) {
        SCOPED_TRACE(name);
        Texture* whole = library.GetLoadedTexture(name);
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(whole->mPictureSize, VectorI(20, 12));
        EXPECT_EQ(whole->mPictureRect.mP1, VectorI(4, 3));
        EXPECT_EQ(whole->mSourceRect.mP1, VectorI(4, 3));
        EXPECT_EQ(whole->mSourceRect.mP2, VectorI(9, 10));
        EXPECT_EQ(whole->mCropSize, VectorI(5, 7));
        EXPECT_EQ(whole->mTextureSize, VectorI(8, 8));
    }

    // A crop beyond the picture shows nothing, without a negative size.
    Texture* outside = library.GetLoadedTexture("Toys\\b.png:30,-5,8,8");
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->mSourceRect.mP1, VectorI(30, 0));
    EXPECT_EQ(outside->mCropSize, VectorI(0, 3));
    EXPECT_EQ(outside->mTextureSize, VectorI(1, 4));
    EXPECT_EQ(outside->mInverseSize.mX, 0.0f);
    Array<uint8_t> pixels;
    int32_t w = 0, h = 0, channels = 0;
    ASSERT_TRUE(outside->GetPixels(pixels, w, h, channels));
    for (int32_t i = 0; i < pixels.mCount; ++i) EXPECT_EQ(pixels[i], 0);
}

TEST_F(TextureTreeTest, PicturePixelsFillTheTopLeftOfAPowerOfTwoBuffer) {
    ASSERT_TRUE(Write("Toys\\b.png", 20, 12, RectI(5, 4, 9, 10), 77));  // kept: (4, 3)-(9, 10)
    // The crop covers picture pixels (2, 2) to (8, 8), so texture pixel (x, y) is picture pixel (x
    // + 2, y + 2). Its 6 x 6 pixels go into an 8 x 8 buffer, whose last two rows and columns stay
    // empty.
    Texture* texture = Library().GetLoadedTexture("Toys\\b.png:2,2,6,6");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->mTextureSize, VectorI(8, 8));
    Array<uint8_t> pixels;
    int32_t w = 0, h = 0, channels = 0;
    ASSERT_TRUE(texture->GetPixels(pixels, w, h, channels));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(channels, 4);
    ASSERT_EQ(pixels.mCount, 8 * 8 * 4);
    auto at = [&](int32_t x, int32_t y) { return pixels.mItems + (y * 8 + x) * 4; };
    EXPECT_EQ(at(3, 2)[0], 77);   // picture pixel (5, 4)
    EXPECT_EQ(at(3, 2)[3], 255);
    EXPECT_EQ(at(5, 5)[3], 255);  // picture pixel (7, 7)
    EXPECT_EQ(at(2, 2)[3], 0);    // the trimmed-away column and row are transparent
    EXPECT_EQ(at(0, 0)[3], 0);    // outside the kept part
    EXPECT_EQ(at(7, 7)[3], 0);    // beyond the crop
}

TEST_F(TextureTreeTest, TexturesThatCannotLoad) {
    // 4100 is above the limit of 4096, so the scan lists this picture but its load fails.
    ASSERT_TRUE(Write("Big\\huge.png", 4100, 2, RectI(0, 0, 4100, 2)));
    // This file really exists, so the refusals further down come from the name and not from a
    // missing file.
    ASSERT_TRUE(Write("..\\outside.png", 4, 4, RectI(0, 0, 4, 4)));
    TextureLibrary& library = Library();
    int32_t scanned = library.mTextures.mCount;
    EXPECT_EQ(scanned, 1);  // only Big\huge.png lies in a sub-folder of the tree

    Texture blank;
    EXPECT_FALSE(blank.Load());

    Texture* huge = library.FindTexture("Big\\huge.png");
    ASSERT_NE(huge, nullptr);
    EXPECT_FALSE(huge->Load());
    EXPECT_EQ(huge->mLoaded, 0);
    EXPECT_EQ(huge->mTextureSize, VectorI(0, 0));
    Array<uint8_t> pixels;
    int32_t w = 0, h = 0, channels = 0;
    EXPECT_FALSE(huge->GetPixels(pixels, w, h, channels));
    EXPECT_EQ(library.GetLoadedTexture("Big\\huge.png"), nullptr);

    // A missing picture is added (and stays unloaded); names outside the tree are not added at all.
    EXPECT_EQ(library.GetLoadedTexture("Toys\\missing.png"), nullptr);
    EXPECT_NE(library.FindTexture("Toys\\missing.png"), nullptr);
    // Taken after the missing picture was added, so the final comparison measures the refused
    // names alone.
    int32_t count = library.mTextures.mCount;
    for (const char* name : {"..\\outside.png", "Toys\\..\\..\\outside.png:0,0,2,2", "\\tmp\\x.png", "/tmp/x.png",
                             "D:\\x.png", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(library.AddTexture(name), nullptr);
        EXPECT_EQ(library.GetLoadedTexture(name), nullptr);
        // A texture made without the library must refuse the name as well, so the check cannot
        // live in AddTexture alone.
        Texture direct;
        direct.SetName(name);
        EXPECT_FALSE(direct.Load());
    }
    EXPECT_EQ(library.mTextures.mCount, count);
    EXPECT_EQ(mTree.Cache().mImages.mCount, 0);
}

TEST(TextureDynamicTest, BlankTexturesUploadOnlyWhenDirty) {
    Texture texture;
    ASSERT_TRUE(texture.CreateBlank(64, 32));
    EXPECT_EQ(texture.mDynamic, 1);
    EXPECT_EQ(texture.mTextureSize, VectorI(64, 32));
    EXPECT_EQ(texture.mCropSize, VectorI(64, 32));
    EXPECT_EQ(texture.mUVExtent, VectorF(1.0f, 1.0f));
    EXPECT_EQ(texture.mCentre, VectorF(0.5f, 0.5f));
    EXPECT_EQ(texture.mCorners[1], VectorF(1.0f, 0.0f));
    // The sides differ here, which fixes the order of the arguments as width, then height; the
    // square crop in the earlier test would not notice a swap.
    EXPECT_FLOAT_EQ(texture.mDiagonalAngle, 2.0f * std::atan2(64.0f, 32.0f));
    ASSERT_EQ(texture.mRGBABuffer.mCount, 64 * 32);
    EXPECT_EQ(texture.mRGBABuffer[0], 0x64646464u);

    Array<uint8_t> pixels;
    int32_t w = 0, h = 0, channels = 0;
    EXPECT_FALSE(texture.GetPixels(pixels, w, h, channels));  // not dirty: no upload
    // The value is read back byte by byte. On a little-endian machine the lowest byte comes first,
    // so 0x04 lands at pixels[4], the start of the second pixel.
    texture.mRGBABuffer[1] = 0x01020304u;
    texture.mDirty = 1;
    ASSERT_TRUE(texture.GetPixels(pixels, w, h, channels));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(channels, 4);
    ASSERT_EQ(pixels.mCount, 64 * 32 * 4);
    EXPECT_EQ(pixels[4], 0x04);
    EXPECT_EQ(pixels[0], 100);
    // GetPixels clears the flag itself, so the buffer is handed out once per change. Code that
    // writes to mRGBABuffer has to set mDirty again.
    EXPECT_EQ(texture.mDirty, 0);
    EXPECT_FALSE(texture.GetPixels(pixels, w, h, channels));

    // Refused in turn for a side that is no power of two, a zero side, a side above 4096 and a
    // negative side.
    for (VectorI size : {VectorI(48, 32), VectorI(0, 8), VectorI(8192, 8), VectorI(-4, 4)})
        EXPECT_FALSE(texture.CreateBlank(size.mX, size.mY)) << size.mX << " x " << size.mY;
}

TEST_F(TextureTreeTest, LibraryListsAndSelection) {
    ASSERT_TRUE(Write("Fonts\\b.png", 2, 2, RectI(0, 0, 2, 2)));
    ASSERT_TRUE(Write("Fonts\\a.jpg", 2, 2, RectI(0, 0, 2, 2)));
    ASSERT_TRUE(Write("Fonts\\c.jpeg", 2, 2, RectI(0, 0, 2, 2)));
    ASSERT_TRUE(Write("Fonts\\Deep\\d.png", 2, 2, RectI(0, 0, 2, 2)));
    ASSERT_TRUE(Write("Toys\\e.png", 2, 2, RectI(0, 0, 2, 2)));
    ASSERT_TRUE(Write("loose.png", 2, 2, RectI(0, 0, 2, 2)));  // directly in Textures: not found
    const char text[] = "notes";
    ASSERT_TRUE(mTree.WriteBytes("Toys\\notes.txt", text, sizeof(text)));

    TextureLibrary& library = Library();
    EXPECT_EQ(gTextureLibrary, &library);
    // The order is part of the check: within a folder .png files come first, then .jpg, then
    // .jpeg, and after them the sub-folders. That is why b.png stands before a.jpg. The text file
    // is left out.
    const char* expected[] = {"Fonts\\b.png", "Fonts\\a.jpg", "Fonts\\c.jpeg", "Fonts\\Deep\\d.png", "Toys\\e.png"};
    ASSERT_EQ(library.mTextures.mCount, 5);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(library.mTextures[i]->mFullName, expected[i]);
        EXPECT_EQ(library.mTextures[i]->mLoaded, 0);  // decoded only when first needed
    }
    EXPECT_EQ(mTree.Cache().mImages.mCount, 0);

    // AddTexture does not look for an existing entry, so the same name gives two textures, and
    // FindTexture then returns the one added last.
    Texture* first = library.AddTexture("Toys\\e.png");
    Texture* second = library.AddTexture("Toys\\e.png");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(library.FindTexture("Toys\\e.png"), second);
    EXPECT_EQ(library.FindTexture("Toys\\none.png"), nullptr);

    EXPECT_TRUE(library.SelectTexture("Fonts\\a.jpg"));
    // A name that is not found leaves the earlier selection in place.
    EXPECT_FALSE(library.SelectTexture("Fonts\\zzz.png"));
    EXPECT_EQ(library.mSelectedName, "Fonts\\a.jpg");

    Texture* page = library.CreateTexture(256, 128);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(library.mCreatedTextures.mCount, 1);
    EXPECT_EQ(library.CreateTexture(100, 128), nullptr);
    EXPECT_EQ(library.mCreatedTextures.mCount, 1);

    // One texture comes from CreateTexture and the other from the scanned list's side, so both of
    // the library's lists must be walked for the bindings to be dropped.
    page->mBinding = FakeBinding();
    first->mBinding = FakeBinding();
    library.ReleaseBindings();
    EXPECT_EQ(page->mBinding, nullptr);
    EXPECT_EQ(first->mBinding, nullptr);
}

TEST_F(TextureTreeTest, RescanReloadsChangedAddsNewAndUnloadsRemovedPictures) {
    ASSERT_TRUE(Write("Toys\\changed.png", 8, 8, RectI(0, 0, 8, 8)));
    ASSERT_TRUE(Write("Toys\\same.png", 4, 4, RectI(0, 0, 4, 4)));
    ASSERT_TRUE(Write("Toys\\removed.png", 4, 4, RectI(0, 0, 4, 4)));
    ASSERT_TRUE(Write("Gone\\old.png", 4, 4, RectI(0, 0, 4, 4)));
    // Fixed times make the later change to 2000000 certain to be noticed, however quickly the test
    // runs.
    for (const char* name : {"Toys\\changed.png", "Toys\\same.png", "Toys\\removed.png", "Gone\\old.png"})
        ASSERT_TRUE(mTree.SetWriteTime(name, 1000000));
    TextureLibrary& library = Library();
    ASSERT_EQ(library.mTextures.mCount, 4);

    Texture* changed = library.GetLoadedTexture("Toys\\changed.png");
    Texture* changedCrop = library.GetLoadedTexture("Toys\\changed.png:0,0,4,4");
    Texture* same = library.GetLoadedTexture("Toys\\same.png");
    Texture* removed = library.GetLoadedTexture("Toys\\removed.png");
    Texture* old = library.GetLoadedTexture("Gone\\old.png");
    ASSERT_TRUE(changed && changedCrop && same && removed && old);
    EXPECT_EQ(changed->mCropSize, VectorI(8, 8));
    PictureShape request;
    PictureShape* holder = &request;
    // Fills the shape and mask caches from the old picture. Both must be empty after the reload,
    // or they would describe the 8 x 8 picture while the texture shows a 16 x 8 one.
    ASSERT_TRUE(PictureShape::GetOrBuild(holder, 0, 0, 0, 0, changed->mImage, changed->mPictureShapes));
    ASSERT_NE(PictureMaskCache::GetOrBuild(VectorI(2, 2), changed->mPictureMasks, changed->mImage), nullptr);
    char linkOwner = 0, linkSystem = 0;
    removed->SetLinkedParticles(reinterpret_cast<Scene*>(&linkOwner), reinterpret_cast<ParticleSystem*>(&linkSystem));
    for (Texture* texture : {changed, changedCrop, same, removed}) texture->mBinding = FakeBinding();

    // Touched and resized, one picture new, one removed, one folder gone.
    ASSERT_TRUE(Write("Toys\\changed.png", 16, 8, RectI(0, 0, 16, 8)));
    ASSERT_TRUE(mTree.SetWriteTime("Toys\\changed.png", 2000000));
    ASSERT_TRUE(Write("Toys\\new.png", 4, 4, RectI(0, 0, 4, 4)));
    ASSERT_TRUE(mTree.Remove("Toys\\removed.png"));
    ASSERT_TRUE(mTree.Remove("Gone\\old.png"));
    // rmdir removes empty folders only, so the picture in it has to go first.
    ASSERT_EQ(rmdir(mTree.NativePath("Gone").c_str()), 0);
    library.Refresh();

    EXPECT_EQ(changed->mLoaded, 1);
    EXPECT_EQ(changed->mBinding, nullptr);
    EXPECT_EQ(changed->mCropSize, VectorI(16, 8));
    EXPECT_EQ(changed->mPictureShapes.mCount, 0);
    EXPECT_EQ(changed->mPictureMasks.mCount, 0);
    EXPECT_EQ(changedCrop->mBinding, nullptr);
    EXPECT_EQ(changedCrop->mLoaded, 1);
    EXPECT_EQ(same->mBinding, FakeBinding());  // unchanged: not reloaded

    Texture* added = library.FindTexture("Toys\\new.png");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->mLoaded, 0);

    // The texture object survives the loss of its file, so pointers held elsewhere stay valid; it
    // loses its image, binding, size and particle links instead.
    EXPECT_EQ(library.FindTexture("Toys\\removed.png"), removed);  // unloaded, still listed
    EXPECT_EQ(removed->mLoaded, 0);
    EXPECT_EQ(removed->mBinding, nullptr);
    EXPECT_EQ(removed->mImage, nullptr);
    EXPECT_EQ(removed->mTextureSize, VectorI(0, 0));
    EXPECT_EQ(removed->FindLinkedParticles(reinterpret_cast<Scene*>(&linkOwner)), nullptr);
    EXPECT_EQ(old->mLoaded, 0);
    Image* removedImage = mTree.Cache().Find("Toys\\removed.png");
    ASSERT_NE(removedImage, nullptr);
    EXPECT_EQ(removedImage->mLoaded, 0);

    // A second rescan without changes reloads nothing.
    changed->mBinding = FakeBinding();
    library.Refresh();
    EXPECT_EQ(changed->mBinding, FakeBinding());

    // The removed picture comes back: reloaded, and no second texture.
    int32_t count = library.mTextures.mCount;
    // No write time is set this time: the file was absent from the previous scan, and its return
    // is enough to trigger the load.
    ASSERT_TRUE(Write("Toys\\removed.png", 6, 2, RectI(0, 0, 6, 2)));
    library.Refresh();
    EXPECT_EQ(library.mTextures.mCount, count);
    EXPECT_EQ(removed->mLoaded, 1);
    EXPECT_EQ(removed->mCropSize, VectorI(6, 2));
    // The files are changed, same, new and the returned removed; with Gone deleted, Toys is the
    // one folder left.
    EXPECT_EQ(library.mPreviousScan.mFiles.mCount, 4);
    EXPECT_EQ(library.mPreviousScan.mFolders.mCount, 1);
}

TEST_F(TextureTreeTest, AReloadThatFailsKeepsThePictureTheTexturesHad) {
    ASSERT_TRUE(Write("Toys\\a.png", 8, 8, RectI(0, 0, 8, 8)));
    ASSERT_TRUE(mTree.SetWriteTime("Toys\\a.png", 1000000));
    TextureLibrary& library = Library();
    Texture* texture = library.GetLoadedTexture("Toys\\a.png");
    ASSERT_NE(texture, nullptr);

    // Starts with the PNG signature, so the file looks like a PNG at first and fails in what
    // follows.
    const char garbage[] = "\x89PNG\r\n\x1a\n broken";
    ASSERT_TRUE(mTree.WriteBytes("Toys\\a.png", garbage, sizeof(garbage)));
    ASSERT_TRUE(mTree.SetWriteTime("Toys\\a.png", 2000000));
    library.Refresh();
    EXPECT_EQ(texture->mLoaded, 1);
    EXPECT_EQ(texture->mCropSize, VectorI(8, 8));
    Image* image = mTree.Cache().Find("Toys\\a.png");
    ASSERT_NE(image, nullptr);
    // The old 8 x 8 pixels stay in the cached image and mLoadFailed records the failure beside
    // them, so the texture can still be uploaded.
    EXPECT_EQ(image->mPixels.mCount, 8 * 8 * 4);
    EXPECT_EQ(image->mLoadFailed, 1);
    Array<uint8_t> pixels;
    int32_t w = 0, h = 0, channels = 0;
    EXPECT_TRUE(texture->GetPixels(pixels, w, h, channels));
    EXPECT_EQ(w, 8);
    EXPECT_TRUE(texture->Load());

    // Mended on disk: the next rescan loads it again.
    ASSERT_TRUE(Write("Toys\\a.png", 4, 4, RectI(0, 0, 4, 4)));
    ASSERT_TRUE(mTree.SetWriteTime("Toys\\a.png", 3000000));
    library.Refresh();
    EXPECT_EQ(texture->mLoaded, 1);
    EXPECT_EQ(texture->mCropSize, VectorI(4, 4));
}

TEST(TextureLinkTest, OneParticleSystemPerOwner) {
    // Plain bytes lend their addresses as distinct owners and systems; the link functions are
    // expected to compare these pointers and not look behind them.
    char owners[2], systems[3];
    Scene* sceneA = reinterpret_cast<Scene*>(&owners[0]);
    Scene* sceneB = reinterpret_cast<Scene*>(&owners[1]);
    ParticleSystem* rocks = reinterpret_cast<ParticleSystem*>(&systems[0]);
    ParticleSystem* dust = reinterpret_cast<ParticleSystem*>(&systems[1]);
    ParticleSystem* shards = reinterpret_cast<ParticleSystem*>(&systems[2]);

    Texture texture;
    texture.SetLinkedParticles(nullptr, rocks);
    texture.SetLinkedParticles(sceneA, nullptr);
    // A link needs both an owner and a system; with either one null the call adds nothing.
    EXPECT_EQ(texture.mLinkedOwners.mCount, 0);
    texture.SetLinkedParticles(sceneA, rocks);
    texture.SetLinkedParticles(sceneB, dust);
    texture.SetLinkedParticles(sceneA, shards);  // replaces
    EXPECT_EQ(texture.mLinkedOwners.mCount, 2);
    EXPECT_EQ(texture.FindLinkedParticles(sceneA), shards);
    EXPECT_EQ(texture.FindLinkedParticles(sceneB), dust);
    EXPECT_EQ(texture.FindLinkedParticles(nullptr), nullptr);
    // Removal goes by the system, not by the owner, and must take the entry out of both the
    // owners' and the systems' list so that they keep matching; scene B still finds dust
    // afterwards.
    texture.RemoveLinkedParticles(shards);
    EXPECT_EQ(texture.FindLinkedParticles(sceneA), nullptr);
    EXPECT_EQ(texture.FindLinkedParticles(sceneB), dust);
    EXPECT_EQ(texture.mLinkedParticles.mCount, 1);
    texture.Reset();
    EXPECT_EQ(texture.FindLinkedParticles(sceneB), nullptr);
}
