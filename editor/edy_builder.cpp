#include "editor/edy_builder.h"

#include "editor/edit_window_manager.h"

namespace ZRK {

EdyBuilder::EdyBuilder() {
    for (int32_t i = 0; i < kEdyPageCount; ++i) {
        EdyPage* page = mPages.AddNew();
        if (page) page->mName = EditKindPageName(i);
    }
    mPages.mCurrent = mPages.mCount > 0 ? 0 : -1;
}

void EdyBuilder::SetSelectedPage(int32_t i) {
    if (i >= 0 && i < mPages.mCount) mPages.mCurrent = i;
}

// The controls' scripts arrive with the builder's editing operations.
std::string EdyBuilder::GetPageScript(int32_t) const { return std::string(); }

}  // namespace ZRK
