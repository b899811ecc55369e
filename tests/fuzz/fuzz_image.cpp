// Decodes arbitrary bytes as a picture of the texture tree, the way textures
// load them, and runs the steps that follow a load. Each input is written into
// a picture folder of its own that is removed again at once, so that a run
// leaves nothing behind and never changes the working directory (a corpus
// given by a relative path stays where it was).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/array.h"
#include "foundation/os_files.h"
#include "foundation/rect.h"
#include "render/image.h"

namespace {

// A temporary picture folder holding one picture, removed when it goes.
class OnePictureFolder {
public:
    OnePictureFolder(const uint8_t* data, size_t size) {
        char pattern[] = "/tmp/zrk-fuzz-image-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) return;
        mFolder = made;
        FILE* file = std::fopen((mFolder + "/input.png").c_str(), "wb");
        if (!file) return;
        const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
        mValid = std::fclose(file) == 0 && written;
    }
    ~OnePictureFolder() {
        if (mFolder.empty()) return;
        std::remove((mFolder + "/input.png").c_str());
        rmdir(mFolder.c_str());
    }
    OnePictureFolder(const OnePictureFolder&) = delete;
    OnePictureFolder& operator=(const OnePictureFolder&) = delete;

    bool IsValid() const { return mValid; }
    std::string EnginePath() const { return ZRK::FromNativePath(mFolder); }

private:
    std::string mFolder;
    bool mValid = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ZRK;
    if (size > (1 << 20)) return 0;
    OnePictureFolder folder(data, size);
    if (!folder.IsValid()) return 0;
    SetPictureFolder(folder.EnginePath());

    Image image;
    image.Load("input.png");
    if (image.mLoaded) {
        Array<VectorF> outline;
        image.TraceOutline(outline, 128, RectI(0, 0, image.mFullWidth, image.mFullHeight));
        Array<uint8_t> copy;
        image.CopyRect(16, 16, copy, RectI(0, 0, 16, 16));
    }
    return 0;
}
