// Decodes arbitrary bytes as a picture of the texture tree, the way textures
// load them, and runs the steps that follow a load.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/array.h"
#include "foundation/rect.h"
#include "render/image.h"

namespace {

// A data directory of the fuzzer's own: bin/ to work from, Textures/ beside it.
bool EnterTree() {
    static bool entered = false;
    if (entered) return true;
    char pattern[] = "/tmp/zrk-fuzz-XXXXXX";
    const char* root = mkdtemp(pattern);
    if (!root) return false;
    std::string base = root;
    if (mkdir((base + "/bin").c_str(), 0700) != 0 || mkdir((base + "/Textures").c_str(), 0700) != 0) return false;
    entered = chdir((base + "/bin").c_str()) == 0;
    return entered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ZRK;
    if (!EnterTree() || size > (1 << 20)) return 0;
    FILE* file = std::fopen("../Textures/input.png", "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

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
