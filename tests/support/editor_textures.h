// A texture tree holding the project's font and editor pictures, with its own
// texture library, for tests of the editor windows.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/support/texture_tree.h"

namespace ZRK {
namespace test {

class EditorTextures {
public:
    EditorTextures() {
        if (!mTree.IsValid()) return;
        // One copy of both folders: the font and every editor picture.
        const std::string from = std::string(ZRK_SOURCE_DIR) + "/data/Textures/";
        const std::string to = mTree.Pictures().NativePath("");
        const std::string command = "cp -r '" + from + "Fonts' '" + from + "Editor' '" + to + "'";
        if (std::system(command.c_str()) != 0) return;
        mTree.Library();
        mValid = true;
    }
    bool IsValid() const { return mValid; }
    TextureLibrary& Library() { return mTree.Library(); }

private:
    TextureTree mTree;
    bool mValid = false;
};

}  // namespace test
}  // namespace ZRK
