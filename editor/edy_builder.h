// The model of the edit pages' controls: one page per edit mode, each an
// ordered list of typed controls whose parameter values are JavaScript
// literal texts. A page becomes one "reload_edy_page(" call of its window.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"

namespace ZRK {

// The number of edit pages, one per edit mode 0..10.
constexpr int32_t kEdyPageCount = 11;

class EdyControl {
public:
    std::string mType;        // one of the eighteen control type names; empty for a new control
    uint8_t mEnabled = 1;     // a disabled control produces no constructor call
    StringArray mValues;      // one JavaScript literal per parameter, in slot order
    StringArray mParamNames;  // the type's parameter names, in slot order
};

class EdyPage {
public:
    PtrArray<EdyControl> mControls{32};  // the current index is the selected control
    std::string mName;                   // "zrk_edit_scene" ... "zrk_edit_tests"
};

class EdyBuilder {
public:
    PtrArray<EdyPage> mPages{32};  // the current index is the selected page
    EdyControl mClipboard;
    uint8_t mChanged = 0;

    // Eleven pages named after the edit modes, without controls; page 0 selected.
    EdyBuilder();

    int32_t GetPageCount() const { return mPages.mCount; }
    // The selected page, or null.
    EdyPage* GetSelectedPage() const { return mPages.Current(); }
    int32_t GetSelectedPageIndex() const { return mPages.mCurrent; }
    // Selects page i when it exists.
    void SetSelectedPage(int32_t i);
    // Page i's controls as the script of its "reload_edy_page(" call; empty
    // for an index outside the pages.
    std::string GetPageScript(int32_t i) const;
};

}  // namespace ZRK
