// The model of the edit pages' controls: one page per edit mode, each an
// ordered list of typed controls whose parameter values are JavaScript
// literal texts. A page becomes one "reload_edy_page(" call of its window.
// The editor builder window edits the model through the builder's Lua-bound
// operations; the builder file keeps it between runs.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"

namespace ZRK {

class ByteStream;

// The number of edit pages, one per edit mode 0..10.
constexpr int32_t kEdyPageCount = 11;
// The control types and the most parameters a control can have.
constexpr int32_t kEdyControlTypeCount = 18;
constexpr int32_t kEdyMaxParams = 16;
// The version byte of the builder, page and control records.
constexpr uint8_t kEdyRecordVersion = 1;

// The constructor of a control type in the page script ("add_slider");
// empty for "javascript" and for a name that is none of the eighteen.
std::string EdyConstructorName(const std::string& type);
// The control type whose constructor this is ("add_table_tr" -> "tr"); empty
// when none has it.
std::string EdyTypeOfConstructor(const std::string& constructor);

class EdyControl {
public:
    std::string mType;        // one of the eighteen control type names; empty for a new control
    uint8_t mEnabled = 1;     // a disabled control produces no constructor call
    StringArray mValues;      // one JavaScript literal per parameter, in slot order
    StringArray mParamNames;  // the type's parameter names, in slot order

    // For one of the eighteen names: the type, its parameter names and as
    // many empty values; true. Any other name: false, nothing changed.
    bool SetType(const std::string& type);
    // The names up to the first empty one (at most 16), and as many empty values.
    void SetParamNames(const char* const* names, int32_t count);
    const std::string& GetType() const { return mType; }
    // Value or parameter name i; empty outside the list.
    std::string GetValue(int32_t i) const;
    std::string GetParamName(int32_t i) const;
    // Value i, when i is in the list.
    void SetValue(int32_t i, const std::string& text);
    int32_t GetValueCount() const { return mValues.mCount; }
    // "script" for a "javascript" control, else its id (value 0), else "( unnamed )".
    std::string GetDisplayName() const;
    // The control's constructor call: empty when disabled or of an unknown
    // type, value 0 as it is for "javascript", otherwise the constructor, the
    // values joined by "," (an empty value as "") and ");".
    std::string ToJavaScript() const;
    // Makes target a copy of this control; false (target unchanged) when this
    // control has none of the eighteen types.
    bool CopyTo(EdyControl& target) const;

    // The control record: version, type, enabled, value count and values.
    void Write(ByteStream& stream) const;
    // Reads a control record; false when the bytes ran out inside it.
    bool Read(ByteStream& stream);
};

class EdyPage {
public:
    PtrArray<EdyControl> mControls{32};  // the current index is the selected control
    std::string mName;                   // "zrk_edit_scene" ... "zrk_edit_tests"

    const std::string& GetName() const { return mName; }
    // The page script: a JavaScript array literal of the percent-encoded
    // constructor calls, one item per control ('' for a disabled one).
    std::string ToScriptArray() const;
    // True when some control's id (value 0) is exactly the text.
    bool HasControlId(const std::string& id) const;
    // Selects the first control whose id is the text or the text in double
    // quotes; nothing for an empty text or no match.
    void SelectControlById(const std::string& id);
    // A new control at the end (selected when it is the first); null when it cannot be made.
    EdyControl* AppendControl();
    // A new control at index 0..count; the selection moves up with the
    // controls after it. Null for another index.
    EdyControl* InsertControl(int32_t index);
    // Deletes control index; the selection moves down with the controls after
    // it (to -1 on an empty page, 0 when it fell below). False outside the list.
    bool RemoveControl(int32_t index);
    EdyControl* GetSelectedControl() const { return mControls.Current(); }

    // The page record: version, name, control count and controls.
    void Write(ByteStream& stream) const;
    // Reads a page record into this (empty) page; false when the bytes ran
    // out inside it or its count is more than the bytes left can hold.
    bool Read(ByteStream& stream);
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

    // The Lua-bound operations (the selected control is the selected page's).
    // The selected page's name; empty without one.
    std::string GetSelectedPageName() const;
    // The display names of the selected page's controls as a JavaScript array
    // of percent-encoded texts in single quotes; "[]" without a page.
    std::string GetControlsList() const;
    // The selected control's index (-1 for none); 0 without a page.
    int32_t GetSelectedControlIndex() const;
    // Selects control i when it exists.
    void SetSelectedControlIndex(int32_t i);
    void SelectControlByID(const std::string& id);
    // The selected control's type, display name, parameter name i and value
    // i; empty without one.
    std::string GetControlType() const;
    std::string GetControlName() const;
    std::string GetControlParamName(int32_t i) const;
    std::string GetControlParam(int32_t i) const;
    // Value i of the selected control (marks the builder changed).
    void SetControlParam(int32_t i, const std::string& text);
    // The selected control's enabled flag; false without one.
    bool GetControlEnabled() const;
    // Switches the selected control on or off; a change marks the builder changed.
    void SetControlEnabled(bool enabled);
    // A new control of that type directly after the selected one (or at the
    // end), selected; false (page unchanged) for an unknown type or without a
    // page. Always marks the builder changed.
    bool AddNewControl(const std::string& type);
    void DeleteSelectedControl();
    // The selected control into the clipboard; nothing without one.
    void CopySelectedControl();
    // A copy of the clipboard directly after the selected control, selected;
    // nothing when the clipboard was never filled.
    void PasteSelectedControl();
    // Swaps the selected control with the one before (after) it; nothing at
    // the first (last) place, without a selection or on an empty page.
    void MoveSelectedControlUp();
    void MoveSelectedControlDown();
    // Parses one typed constructor call ("add_slider(...)") into a new
    // control after the selected one; see the file for the rules.
    void MyConvert(const std::string& line);
    bool GetChanged() const { return mChanged != 0; }

    // Not bound: true when the selected page has a control with that id.
    bool SelectedPageHasId(const std::string& id) const;
    // The first free id "mlab_<i>" (i = 0 .. 9999) of the selected page as a
    // double-quoted JavaScript string; "" when none is free or there is no page.
    std::string MakeUniqueId() const;

    // The builder record; clears changed.
    void Write(ByteStream& stream);
    // Reads a builder record. The pages are replaced only when the whole
    // record was there; otherwise the builder is unchanged and the result
    // false. Clears changed on success.
    bool Read(ByteStream& stream);

private:
    // Where a new or pasted control goes: directly after the selection, or at
    // the end; the new control is selected. Null without a page.
    EdyControl* InsertAfterSelection();
};

// Splits the argument text of a constructor call at its top-level commas:
// commas inside quoted strings (with backslash escapes) and inside (), []
// and {} do not split. Each piece is trimmed of spaces.
void SplitEdyArguments(const std::string& text, StringArray& pieces);

}  // namespace ZRK
