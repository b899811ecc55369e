/*
 * Keeps a list of textures in step with a folder tree. Construction scans the tree and adds an
 * undecoded entry for each picture; GetLoadedTexture decodes on first request. Refresh compares a
 * new scan with the previous one, reloads, adds or unloads by file name and time, and then keeps
 * the new scan as the next baseline. Decoded pictures are shared through gImageCache, so a reload
 * or unload changes the cached image first and then every texture cut from that file. Dynamic
 * textures sit in their own list, outside the scans.
 */
#include "render/texture_library.h"

#include "render/image.h"
#include "render/image_cache.h"

namespace ZRK {

TextureLibrary* gTextureLibrary = nullptr;

namespace {

// Growth steps handed to the two lists by the constructor.
const int32_t kTextureGrowBy = 256;
const int32_t kCreatedTextureGrowBy = 32;

// The index of a file of the previous scan's folder range, or -1.
int32_t FindFileInRange(const FolderScan& scan, const FileRange& range, const std::string& name) {
    // The range is half open: mLast is one past the folder's last file, so an empty range gives
    // -1.
    for (int32_t i = range.mFirst; i < range.mLast; ++i)
        if (scan.mFiles[i] == name) return i;
    return -1;
}

}  // namespace

TextureLibrary::TextureLibrary() : TextureLibrary(GetModuleDirectory() + "..\\Textures") {}

TextureLibrary::TextureLibrary(const std::string& folder)
    : mTextures(kTextureGrowBy), mCreatedTextures(kCreatedTextureGrowBy), mFolder(folder) {
    gTextureLibrary = this;
    // The masks must be in place before the scan, which picks files by them.
    InitMasks();
    ScanFolder();
}

TextureLibrary::~TextureLibrary() {
    // A library created later has taken over the pointer; destroying the older one must leave it
    // alone.
    if (gTextureLibrary == this) gTextureLibrary = nullptr;
}

void TextureLibrary::InitMasks() {
    mMasks.Free();
    mMasks.Add("*.png");
    mMasks.Add("*.jpg");
    mMasks.Add("*.jpeg");
}

Texture* TextureLibrary::AddTexture(const std::string& name) {
    Texture* texture = new Texture();
    // The name is set before the checks because mFileName comes out of it. Until Add succeeds the
    // texture belongs to this function, so a refusal deletes it.
    texture->SetName(name);
    if (!IsPictureNameInsideTree(name) || !IsPictureNameInsideTree(texture->mFileName) || !mTextures.Add(texture)) {
        delete texture;
        return nullptr;
    }
    return texture;
}

Texture* TextureLibrary::FindTexture(const std::string& name) const {
    // Searching from the end lets the newest of several equal names win.
    for (int32_t i = mTextures.mCount - 1; i >= 0; --i)
        if (mTextures[i]->mFullName == name) return mTextures[i];
    return nullptr;
}

Texture* TextureLibrary::GetLoadedTexture(const std::string& name) {
    Texture* texture = FindTexture(name);
    if (!texture) texture = AddTexture(name);
    if (!texture) return nullptr;
    // A failed load leaves the entry listed but not loaded, so the next request tries again.
    if (!texture->mLoaded) texture->Load();
    return texture->mLoaded ? texture : nullptr;
}

void TextureLibrary::ReloadTexture(const std::string& fileName) {
    Image* image = gImageCache ? gImageCache->Find(fileName) : nullptr;
    if (!image) return;
    image->Load(fileName);  // a failed decode keeps the picture it had
    for (int32_t i = mTextures.mCount - 1; i >= 0; --i) {
        Texture* texture = mTextures[i];
        // Matching the file name rather than the full name catches every crop: "a.png" and
        // "a.png:0,0,32,32" are both reloaded for "a.png".
        if (texture->mFileName != fileName) continue;
        texture->mBinding = nullptr;  // uploaded again when next drawn
        texture->ClearPictureCaches();
        texture->Load();
    }
}

void TextureLibrary::UnloadTexture(const std::string& fileName) {
    Image* image = gImageCache ? gImageCache->Find(fileName) : nullptr;
    if (!image) return;
    image->Reset();
    for (int32_t i = mTextures.mCount - 1; i >= 0; --i)
        if (mTextures[i]->mFileName == fileName) mTextures[i]->Reset();
}

Texture* TextureLibrary::CreateTexture(int32_t width, int32_t height) {
    Texture* texture = new Texture();
    // The size is tested first, so a refused texture never enters the list.
    if (!texture->CreateBlank(width, height) || !mCreatedTextures.Add(texture)) {
        delete texture;
        return nullptr;
    }
    return texture;
}

void TextureLibrary::ScanFolder() {
    ScanFolderTree(mMasks, mPreviousScan, mFolder, false);
    // Room for all files is reserved at once: 10 textures and 300 files ask for 310.
    int32_t wanted = mTextures.mCount + mPreviousScan.mFiles.mCount;
    if (wanted > mTextures.mCapacity) mTextures.Resize(wanted, mTextures.mCount);
    for (int32_t i = 0; i < mPreviousScan.mFiles.mCount; ++i) AddTexture(mPreviousScan.mFiles[i]);
}

void TextureLibrary::AddIfMissing(const std::string& name) {
    if (!FindTexture(name)) AddTexture(name);
}

void TextureLibrary::Refresh() {
    ScanFolderTree(mMasks, mNewScan, mFolder, false);

    for (int32_t folder = 0; folder < mNewScan.mFolders.mCount; ++folder) {
        const FileRange& range = mNewScan.mRanges[folder];
        int32_t previous = mPreviousScan.mFolders.IndexOf(mNewScan.mFolders[folder]);
        for (int32_t file = range.mFirst; file < range.mLast; ++file) {
            const std::string& name = mNewScan.mFiles[file];
            int32_t before = previous >= 0 ? FindFileInRange(mPreviousScan, mPreviousScan.mRanges[previous], name) : -1;
            if (before >= 0) {
                // Any difference in time counts, so a file replaced by an older copy is reloaded
                // too.
                if (mPreviousScan.mTimes[before] != mNewScan.mTimes[file]) ReloadTexture(name);
                continue;
            }
            // A file that vanished and came back may still have a cached image, which this
            // refreshes; for a picture never decoded it does nothing.
            ReloadTexture(name);
            AddIfMissing(name);
        }
    }

    for (int32_t folder = 0; folder < mPreviousScan.mFolders.mCount; ++folder) {
        const FileRange& range = mPreviousScan.mRanges[folder];
        int32_t now = mNewScan.mFolders.IndexOf(mPreviousScan.mFolders[folder]);
        for (int32_t file = range.mFirst; file < range.mLast; ++file) {
            const std::string& name = mPreviousScan.mFiles[file];
            // A negative folder index means the whole folder is gone, so each of its files is
            // unloaded.
            if (now < 0 || FindFileInRange(mNewScan, mNewScan.mRanges[now], name) < 0) UnloadTexture(name);
        }
    }

    // Must come last: both passes above still read the old scan.
    mPreviousScan = mNewScan;
}

bool TextureLibrary::SelectTexture(const std::string& name) {
    if (!FindTexture(name)) return false;
    mSelectedName = name;
    return true;
}

void TextureLibrary::ReleaseBindings() {
    for (Texture* texture : mTextures) texture->mBinding = nullptr;
    for (Texture* texture : mCreatedTextures) texture->mBinding = nullptr;
}

}  // namespace ZRK
