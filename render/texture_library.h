// The global list of every texture of the texture folder tree. It scans
// "..\Textures" below the program's folder as it is created (pictures must lie
// in sub-folders), decodes a picture only when a texture of it is first loaded,
// and rescans on request: changed pictures are reloaded, new ones added and
// vanished ones unloaded. Textures are never removed from the list.
#pragma once

#include <string>

#include "foundation/array.h"
#include "foundation/files.h"
#include "render/texture.h"

namespace ZRK {

class TextureLibrary {
public:
    PtrArray<Texture> mTextures;        // growth 256; never shrinks
    PtrArray<Texture> mCreatedTextures; // growth 32; the dynamic textures of CreateTexture
    std::string mFolder;                // the scanned root
    FolderScan mPreviousScan;
    FolderScan mNewScan;
    StringArray mMasks;                 // "*.png", "*.jpg", "*.jpeg"
    std::string mSelectedName;

    // Scans GetModuleDirectory() + "..\Textures".
    TextureLibrary();
    // Scans the given folder (an engine path) instead.
    explicit TextureLibrary(const std::string& folder);
    ~TextureLibrary();
    TextureLibrary(const TextureLibrary&) = delete;
    TextureLibrary& operator=(const TextureLibrary&) = delete;

    // Appends a new, not loaded texture of that name (no duplicate check); null
    // for a name whose file lies outside the texture tree.
    Texture* AddTexture(const std::string& name);
    // The last texture whose full name equals name, or null.
    Texture* FindTexture(const std::string& name) const;
    // The texture of that full name, added when missing and loaded when not yet
    // loaded; null when it is not loaded afterwards.
    Texture* GetLoadedTexture(const std::string& name);
    // Decodes the cached picture of that file again and reloads every texture
    // of it (their uploads and cached shapes dropped); nothing when the picture
    // was never decoded.
    void ReloadTexture(const std::string& fileName);
    // Resets the cached picture of that file and every texture of it.
    void UnloadTexture(const std::string& fileName);
    // A new dynamic texture kept in the created list; null when a side is not a
    // power of two (of at most 4096).
    Texture* CreateTexture(int32_t width, int32_t height);
    // Scans the folder and adds a texture for every picture found.
    void ScanFolder();
    // Rescans the folder and reloads, adds and unloads as the files changed.
    void Refresh();
    // Makes an existing texture's name the selected one; false otherwise.
    bool SelectTexture(const std::string& name);
    // Every texture of both lists forgets its upload binding (the renderer's
    // bindings are gone, as after a context re-creation); each is uploaded
    // again on its next use.
    void ReleaseBindings();

private:
    void InitMasks();
    void AddIfMissing(const std::string& name);
};

extern TextureLibrary* gTextureLibrary;

}  // namespace ZRK
