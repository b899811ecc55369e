// A texture tree holding the project's font and editor pictures, with its own
// texture library, for tests of the editor windows.
#pragma once

#include "tests/support/texture_tree.h"

namespace ZRK {
namespace test {

class EditorTextures {
public:
    EditorTextures() {
        if (!mTree.IsValid()) return;
        for (const char* name : {"Fonts\\FontWhite.png", "Editor\\EditWindowFrameStuff.png", "Editor\\white.png",
                                 "Editor\\button1a.png", "Editor\\button1b.png", "Editor\\button2a.png",
                                 "Editor\\button2b.png", "Editor\\button3a.png", "Editor\\button3b.png",
                                 "Editor\\timeline_bar1.png", "Editor\\timeline_bar2.png"})
            if (!mTree.Pictures().CopyProjectPicture(name)) return;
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
