// The global list of every texture of the texture folder tree.
#pragma once

namespace ZRK {

class TextureLibrary {
public:
    TextureLibrary();
    ~TextureLibrary();
};

extern TextureLibrary* gTextureLibrary;

}  // namespace ZRK
