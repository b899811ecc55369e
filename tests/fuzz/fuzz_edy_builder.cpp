// Reads arbitrary bytes as the editor builder file, as a load does: a file
// that is not a whole builder leaves the builder as it was; one that is
// writes back the bytes it was read from (up to its unread tail) and reads
// back to the same builder. Then the builder page's operations run on it.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "editor/edy_builder.h"
#include "foundation/byte_stream.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

std::string PageScripts(const ZRK::EdyBuilder& builder) {
    std::string all;
    for (int32_t i = 0; i < builder.GetPageCount(); ++i) all += builder.GetPageScript(i) + "\n";
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ZRK;
    ByteStream stream;
    if (!LoadFuzzInput(data, size, stream)) return 0;
    EdyBuilder builder;
    builder.AddNewControl("slider");
    const std::string before = PageScripts(builder);
    if (!builder.Read(stream)) {
        if (PageScripts(builder) != before || builder.GetPageCount() != kEdyPageCount) std::abort();
        return 0;
    }
    if (stream.mCursor < 0 || stream.mCursor > stream.mSize) std::abort();
    // Every page and control took bytes of the file.
    int64_t records = builder.GetPageCount();
    for (const EdyPage* page : builder.mPages) records += page->mControls.mCount;
    if (records > static_cast<int64_t>(size)) std::abort();

    ByteStream out;
    builder.Write(out);
    ByteStream in;
    if (!LoadFuzzInput(out.mData, static_cast<size_t>(out.mCursor), in)) std::abort();
    EdyBuilder again;
    if (!again.Read(in) || PageScripts(again) != PageScripts(builder)) std::abort();

    // The builder page's operations on whatever was loaded.
    for (int32_t page = 0; page < builder.GetPageCount(); ++page) {
        builder.SetSelectedPage(page);
        builder.GetControlsList();
        builder.MoveSelectedControlUp();
        builder.MoveSelectedControlDown();
        builder.CopySelectedControl();
        builder.PasteSelectedControl();
        builder.SetControlParam(0, builder.GetControlParam(1));
        builder.MyConvert(builder.GetControlParam(0));
        builder.DeleteSelectedControl();
    }
    return 0;
}
