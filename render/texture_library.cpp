#include "render/texture_library.h"

namespace ZRK {

TextureLibrary* gTextureLibrary = nullptr;

TextureLibrary::TextureLibrary() { gTextureLibrary = this; }

TextureLibrary::~TextureLibrary() {
    if (gTextureLibrary == this) gTextureLibrary = nullptr;
}

}  // namespace ZRK
