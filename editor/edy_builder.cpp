/*
 * Models the control pages of the editor builder and turns them into script calls, saved records
 * and back. EdyBuilder holds the pages, a page holds its controls in order, and a control holds
 * one value text for each parameter slot of its type. The type table drives it all: it gives the
 * constructor, the number of slots and their order for new, converted and loaded controls. Edits
 * act on the selected control of the selected page, so an insertion must select the new control
 * before its values are set. Values are kept as raw script text, quotes included, which is why ids
 * are compared with their quotes on.
 */
#include "editor/edy_builder.h"

#include <new>
#include <utility>

#include "editor/edit_window_manager.h"
#include "foundation/byte_stream.h"
#include "foundation/text.h"

namespace ZRK {

namespace {

// One control type: its name, its constructor in the page script and its
// parameter names in slot order (slot 0 is the id, except for "javascript").
struct EdyTypeInfo {
    // Also the type text written to records, so renaming one makes saved controls of that type
    // unknown on loading.
    const char* mName;
    // Empty for "javascript", whose slot 0 is itself the code.
    const char* mConstructor;
    // Slots a row does not fill are null, and CountParams finds the end by that.
    const char* mParams[kEdyMaxParams];
};

// The order of the names in a row is the order of the arguments in the constructor call and of the
// values in a record. A name put in the middle would shift the values of controls already saved.
// The table needs a full kEdyControlTypeCount rows, as a missing one would have a null name that
// FindType then compares with.
const EdyTypeInfo kEdyTypes[kEdyControlTypeCount] = {
    {"block", "add_block",
     {"block ID", "label", "append to obj", "block width", "block height", "align", "color index", "icon",
      "forbid minimize", "forbid autoscroll"}},
    {"slider", "add_slider",
     {"object ID", "current value", "min value", "max value", "step value", "lua onchange", "lua to get value",
      "hint", "append to obj", "end with new line", "width"}},
    {"label", "add_label",
     {"object ID", "label string", "lua to get value", "hint", "append to obj", "end with new line", "label width"}},
    {"checkbox", "add_checkbox",
     {"object ID", "label string", "is checked", "lua on check", "lua on uncheck", "lua to get value", "hint",
      "append to obj", "end with new line"}},
    {"radio", "add_radio",
     {"object ID", "checkbox group", "label string", "value", "lua on click", "lua to get value", "hint",
      "append to obj", "end with new line"}},
    {"button", "add_button",
     {"object ID", "label string", "button width", "button height", "lua on click", "lua to get value", "hint",
      "append to obj", "end with new line", "lua visibility script", "jscript on click", "icon image", "margin"}},
    {"number", "add_number",
     {"object ID", "current value", "min value", "max value", "step value", "accept float number", "lua onchange",
      "lua to get value", "hint", "append to obj", "end with new line", "width", "height"}},
    {"stringbox", "add_stringbox",
     {"object ID", "current value", "lua onchange", "lua to get value", "hint", "append to obj", "end with new line",
      "width", "height", "max string length"}},
    {"color", "add_color",
     {"object ID", "label string", "width", "height", "lua onchange", "lua to get value", "hint", "append to obj",
      "end with new line"}},
    {"textbox", "add_textbox",
     {"object ID", "current value", "rows count", "box width", "lua onchange", "lua to get value", "hint",
      "append to obj", "end with new line"}},
    {"listbox", "add_listbox",
     {"object ID", "lines cnt", "box width", "box height", "lua onselect", "get selected option script",
      "lua to get value", "hint", "bg color", "append to obj", "end with new line", "lua_copy", "lua_paste"}},
    {"texture", "add_texture",
     {"object ID", "tex fn", "max show width", "max show height", "lua to get value", "hint", "append to obj",
      "end with new line", "border", "hide texture label", "lua_update_rect"}},
    {"luabox", "add_luabox",
     {"object ID", "current value", "box width", "box height", "lua onchange", "lua to get value", "hint",
      "append to obj", "end with new line"}},
    {"table", "add_table",
     {"object ID", "table width", "table height", "margin", "border", "cell padding", "cell spacing", "bg color",
      "hint", "append to obj", "end with new line"}},
    {"tr", "add_table_tr", {"object ID", "tr height", "v align", "bg color", "hint", "append to obj"}},
    {"td", "add_table_td",
     {"object ID", "width", "height", "col span", "row span", "hint", "border", "bg color", "append to obj"}},
    {"br", "add_new_line", {"object ID", "append to obj"}},
    {"javascript", "", {"javascript"}},
};

// Matches the whole name, with case. The result points into the constant table, so it never needs
// freeing and stays valid.
const EdyTypeInfo* FindType(const std::string& type) {
    for (const EdyTypeInfo& info : kEdyTypes)
        if (type == info.mName) return &info;
    return nullptr;
}

int32_t CountParams(const EdyTypeInfo& info) {
    // The limit is tested first, since a row that fills all its slots has no null to stop at.
    int32_t n = 0;
    while (n < kEdyMaxParams && info.mParams[n]) ++n;
    return n;
}

// Two quote characters, the script's empty string. ToJavaScript writes it for an empty value and
// MyConvert turns it back into one.
const char* const kEmptyLiteral = "\"\"";

std::string TrimSpaces(const std::string& text) {
    // Only spaces are trimmed; tabs and line ends stay. Text of nothing but spaces gives the empty
    // text.
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The index of the ")" that closes the call whose "(" stands just before
// `start`, or npos when the text ends first. Quotes and brackets are skipped
// as by SplitEdyArguments.
size_t FindClosingParenthesis(const std::string& text, size_t start) {
    // Counts open brackets of all three kinds together, without checking that they pair up. In
    // add_new_line(f(1), ")") the inner call raises and lowers the depth, the quoted one is
    // skipped, and the last one, met at depth 0, is the result.
    int32_t depth = 0;
    char quote = 0;
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'' || c == '`') {
            quote = c;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            // At depth 0 only a ")" ends the call; a stray "]" or "}" is passed over.
            if (depth == 0 && c == ')') return i;
            if (depth > 0) --depth;
        }
    }
    return std::string::npos;
}

}  // namespace

std::string EdyConstructorName(const std::string& type) {
    const EdyTypeInfo* info = FindType(type);
    // An unknown type and "javascript" both give the empty text, so the result alone does not tell
    // them apart.
    return info ? info->mConstructor : std::string();
}

std::string EdyTypeOfConstructor(const std::string& constructor) {
    // Without this test the empty text would match the empty constructor of "javascript".
    if (constructor.empty()) return std::string();
    for (const EdyTypeInfo& info : kEdyTypes)
        if (constructor == info.mConstructor) return info.mName;
    return std::string();
}

// Splits at commas that lie outside strings and brackets; the pieces keep their quotes. The text
// "a,b", f(1,2), 3 gives three pieces: "a,b" with its quotes, f(1,2) and 3.
void SplitEdyArguments(const std::string& text, StringArray& pieces) {
    pieces.Resize(0, 0);
    int32_t depth = 0;
    char quote = 0;
    std::string piece;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            piece += c;
            // A backslash takes the next character along, so an escaped quote stays inside the
            // string. A backslash at the very end of the text is kept alone.
            if (c == '\\' && i + 1 < text.size()) {
                piece += text[++i];
            } else if (c == quote) {
                quote = 0;
            }
            continue;
        }
        if (c == ',' && depth == 0) {
            pieces.Add(TrimSpaces(piece));
            piece.clear();
            continue;
        }
        if (c == '"' || c == '\'' || c == '`') quote = c;
        if (c == '(' || c == '[' || c == '{') ++depth;
        if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
        piece += c;
    }
    // The last piece has no comma after it and is added here, even when empty. Empty text
    // therefore gives one empty piece, and text ending in a comma gives an empty last one.
    pieces.Add(TrimSpaces(piece));
}

// ---------------------------------------------------------------------------
// EdyControl

bool EdyControl::SetType(const std::string& type) {
    // The lookup comes before any change, so an unknown type leaves the control as it was. A known
    // one clears all values, even if it is the type the control already has.
    const EdyTypeInfo* info = FindType(type);
    if (!info) return false;
    SetParamNames(info->mParams, CountParams(*info));
    mType = info->mName;
    return true;
}

void EdyControl::SetParamNames(const char* const* names, int32_t count) {
    mParamNames.Resize(0, 0);
    mValues.Resize(0, 0);
    // Names and values are added in pairs, so both lists have the same length and one index serves
    // both. With a count of 0 the names pointer is never read, which lets Read pass null.
    for (int32_t i = 0; i < count && i < kEdyMaxParams && names[i] && names[i][0]; ++i) {
        mParamNames.Add(names[i]);
        mValues.Add(std::string());
    }
}

std::string EdyControl::GetValue(int32_t i) const {
    return i >= 0 && i < mValues.mCount ? mValues[i] : std::string();
}

std::string EdyControl::GetParamName(int32_t i) const {
    return i >= 0 && i < mParamNames.mCount ? mParamNames[i] : std::string();
}

void EdyControl::SetValue(int32_t i, const std::string& text) {
    // An index beyond the type's slots is dropped silently. Read and MyConvert count on this when
    // they meet more values than the type has.
    if (i >= 0 && i < mValues.mCount) mValues[i] = text;
}

std::string EdyControl::GetDisplayName() const {
    // Tested first because slot 0 of this type is a whole script, not an id.
    if (mType == "javascript") return "script";
    if (mValues.mCount > 0 && !mValues[0].empty()) return mValues[0];
    return "( unnamed )";
}

std::string EdyControl::ToJavaScript() const {
    if (!mEnabled) return std::string();
    // Raw code is passed on as it stands, with no call around it and no semicolon added.
    if (mType == "javascript") return GetValue(0);
    // A control whose type the page has no constructor for makes no call.
    const EdyTypeInfo* info = FindType(mType);
    if (!info) return std::string();
    std::string text = std::string(info->mConstructor) + "(";
    for (int32_t i = 0; i < mValues.mCount; ++i) {
        if (i > 0) text += ",";
        // Values go in as script text without added quotes, so a string value must carry its own.
        // Empty slots are written too, which keeps later arguments in place: a "br" whose id is
        // "b1" in quotes and whose second slot is empty gives add_new_line("b1","");
        text += mValues[i].empty() ? kEmptyLiteral : mValues[i];
    }
    return text + ");";
}

bool EdyControl::CopyTo(EdyControl& target) const {
    // Copying onto itself must stop here, since SetType below would clear the very values to be
    // copied. The result is still the one a real copy would give.
    if (&target == this) return FindType(mType) != nullptr;
    if (!target.SetType(mType)) return false;
    target.mEnabled = mEnabled;
    target.mParamNames.Assign(mParamNames);
    target.mValues.Assign(mValues);
    return true;
}

// ---------------------------------------------------------------------------
// EdyPage

std::string EdyPage::ToScriptArray() const {
    std::string text = "[";
    // The first written item is tracked by a flag, not by the index, because leading controls may
    // be skipped. For the same reason an item's place in the array can differ from its control's
    // index.
    bool first = true;
    for (const EdyControl* control : mControls) {
        // Only a type the page knows (or raw JavaScript) has an item; a
        // disabled one has the empty item.
        if (control->mType != "javascript" && !FindType(control->mType)) continue;
        if (!first) text += ",";
        first = false;
        text += "'" + UrlEncode(control->ToJavaScript()) + "'";
    }
    return text + "]";
}

bool EdyPage::HasControlId(const std::string& id) const {
    // Compares the raw text, so an id with quotes does not match the same id without them. The
    // empty text matches a control whose id is still unset.
    for (const EdyControl* control : mControls)
        if (control->GetValue(0) == id) return true;
    return false;
}

void EdyPage::SelectControlById(const std::string& id) {
    if (id.empty()) return;
    // Ids are normally stored with their quotes, so both forms are accepted: grav finds a control
    // whose slot 0 is grav in quotes. The first match wins, and without one the selection stays.
    const std::string quoted = "\"" + id + "\"";
    for (int32_t i = 0; i < mControls.mCount; ++i) {
        const std::string value = mControls[i]->GetValue(0);
        if (value == id || value == quoted) {
            mControls.mCurrent = i;
            return;
        }
    }
}

EdyControl* EdyPage::AppendControl() { return mControls.AddNew(); }

EdyControl* EdyPage::InsertControl(int32_t index) {
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > mControls.mCount) return nullptr;
    EdyControl* control = new (std::nothrow) EdyControl();
    if (!control) return nullptr;
    const int32_t selected = mControls.mCurrent;
    const bool wasEmpty = mControls.mCount == 0;
    // The list owns the control only after a successful insertion; until then it must be deleted
    // here.
    if (!mControls.InsertAt(index, control)) {
        delete control;
        return nullptr;
    }
    // Keeps the same control selected when one is put at or before its place: with 2 selected, an
    // insertion at 1 makes it 3. On a page that was empty there is no earlier selection to keep.
    if (!wasEmpty && selected >= index) mControls.mCurrent = selected + 1;
    return control;
}

bool EdyPage::RemoveControl(int32_t index) { return mControls.RemoveAt(index); }

// ---------------------------------------------------------------------------
// EdyBuilder

EdyBuilder::EdyBuilder() {
    for (int32_t i = 0; i < kEdyPageCount; ++i) {
        EdyPage* page = mPages.AddNew();
        // Page i belongs to edit mode i and takes its name from there.
        if (page) page->mName = EditKindPageName(i);
    }
    mPages.mCurrent = mPages.mCount > 0 ? 0 : -1;
}

void EdyBuilder::SetSelectedPage(int32_t i) {
    // An index out of range keeps the present selection.
    if (i >= 0 && i < mPages.mCount) mPages.mCurrent = i;
}

std::string EdyBuilder::GetPageScript(int32_t i) const {
    if (i < 0 || i >= mPages.mCount) return std::string();
    return mPages[i]->ToScriptArray();
}

std::string EdyBuilder::GetSelectedPageName() const {
    const EdyPage* page = GetSelectedPage();
    return page ? page->mName : std::string();
}

std::string EdyBuilder::GetControlsList() const {
    const EdyPage* page = GetSelectedPage();
    std::string text = "[";
    if (page) {
        // Unlike the script array, this lists each control, disabled ones and unknown types
        // included, so an entry's place is the index SetSelectedControlIndex expects.
        for (int32_t i = 0; i < page->mControls.mCount; ++i) {
            if (i > 0) text += ",";
            text += "'" + UrlEncode(page->mControls[i]->GetDisplayName()) + "'";
        }
    }
    return text + "]";
}

int32_t EdyBuilder::GetSelectedControlIndex() const {
    const EdyPage* page = GetSelectedPage();
    return page ? page->mControls.mCurrent : 0;
}

void EdyBuilder::SetSelectedControlIndex(int32_t i) {
    EdyPage* page = GetSelectedPage();
    if (page && i >= 0 && i < page->mControls.mCount) page->mControls.mCurrent = i;
}

void EdyBuilder::SelectControlByID(const std::string& id) {
    if (EdyPage* page = GetSelectedPage()) page->SelectControlById(id);
}

std::string EdyBuilder::GetControlType() const {
    const EdyPage* page = GetSelectedPage();
    const EdyControl* control = page ? page->GetSelectedControl() : nullptr;
    return control ? control->mType : std::string();
}

std::string EdyBuilder::GetControlName() const {
    const EdyPage* page = GetSelectedPage();
    const EdyControl* control = page ? page->GetSelectedControl() : nullptr;
    return control ? control->GetDisplayName() : std::string();
}

std::string EdyBuilder::GetControlParamName(int32_t i) const {
    const EdyPage* page = GetSelectedPage();
    // The getters for the selected control share this pattern: a missing page, a missing selection
    // and an index out of range all end in the empty text.
    const EdyControl* control = page ? page->GetSelectedControl() : nullptr;
    return control ? control->GetParamName(i) : std::string();
}

std::string EdyBuilder::GetControlParam(int32_t i) const {
    const EdyPage* page = GetSelectedPage();
    const EdyControl* control = page ? page->GetSelectedControl() : nullptr;
    return control ? control->GetValue(i) : std::string();
}

void EdyBuilder::SetControlParam(int32_t i, const std::string& text) {
    EdyPage* page = GetSelectedPage();
    EdyControl* control = page ? page->GetSelectedControl() : nullptr;
    if (!control) return;
    // Set even when the new text equals the old one; only a missing control leaves it alone.
    mChanged = 1;
    control->SetValue(i, text);
}

bool EdyBuilder::GetControlEnabled() const {
    const EdyPage* page = GetSelectedPage();
    const EdyControl* control = page ? page->GetSelectedControl() : nullptr;
    return control && control->mEnabled != 0;
}

void EdyBuilder::SetControlEnabled(bool enabled) {
    EdyPage* page = GetSelectedPage();
    EdyControl* control = page ? page->GetSelectedControl() : nullptr;
    if (!control) return;
    // The flag is saved with the control, so a change of it is a change to save.
    if (control->mEnabled != (enabled ? 1 : 0)) mChanged = 1;
    control->mEnabled = enabled ? 1 : 0;
}

EdyControl* EdyBuilder::InsertAfterSelection() {
    EdyPage* page = GetSelectedPage();
    if (!page) return nullptr;
    PtrArray<EdyControl>& controls = page->mControls;
    const int32_t selected = controls.mCurrent;
    // Goes right behind the selection, or to the end when nothing valid is selected. With 1
    // selected of three controls the new one lands at 2; on an empty page it lands at 0.
    const int32_t position = controls.mCount > 0 && selected >= 0 && selected < controls.mCount ? selected + 1
                                                                                                 : controls.mCount;
    EdyControl* control = page->InsertControl(position);
    // AddNewControl, MyConvert and PasteSelectedControl rely on the new control being the selected
    // one afterwards.
    if (control) controls.mCurrent = position;
    return control;
}

bool EdyBuilder::AddNewControl(const std::string& type) {
    mChanged = 1;
    // An unknown type leaves the page as it was.
    if (!FindType(type)) return false;
    EdyControl* control = InsertAfterSelection();
    // The type was checked above, so a false result here means the control could not be inserted.
    return control && control->SetType(type);
}

void EdyBuilder::DeleteSelectedControl() {
    EdyPage* page = GetSelectedPage();
    if (!page) return;
    mChanged = 1;
    page->RemoveControl(page->mControls.mCurrent);
}

void EdyBuilder::CopySelectedControl() {
    const EdyPage* page = GetSelectedPage();
    const EdyControl* control = page ? page->GetSelectedControl() : nullptr;
    // The clipboard belongs to the builder, not to a page, so a control can be pasted onto another
    // page. A control of unknown type is not copied and the clipboard keeps what it had.
    if (control) control->CopyTo(mClipboard);
}

void EdyBuilder::PasteSelectedControl() {
    EdyPage* page = GetSelectedPage();
    if (!page) return;
    mChanged = 1;
    // A clipboard that was never filled pastes nothing.
    if (!FindType(mClipboard.mType)) return;
    EdyControl* control = InsertAfterSelection();
    // The new control is the selected one, so a failed copy removes just that one again. A
    // successful paste copies the id as well, so on the same page the two controls share it until
    // one is changed.
    if (control && !mClipboard.CopyTo(*control)) page->RemoveControl(page->mControls.mCurrent);
}

void EdyBuilder::MoveSelectedControlUp() {
    EdyPage* page = GetSelectedPage();
    if (!page) return;
    mChanged = 1;
    PtrArray<EdyControl>& controls = page->mControls;
    const int32_t i = controls.mCurrent;
    // The first control cannot go higher, and a selection out of range moves nothing.
    if (i <= 0 || i >= controls.mCount) return;
    // Only the pointers change places, so pointers to the controls stay good. The selection
    // follows the moved one: from 2 it goes to 1.
    std::swap(controls.mItems[i - 1], controls.mItems[i]);
    controls.mCurrent = i - 1;
}

void EdyBuilder::MoveSelectedControlDown() {
    EdyPage* page = GetSelectedPage();
    if (!page) return;
    mChanged = 1;
    PtrArray<EdyControl>& controls = page->mControls;
    const int32_t i = controls.mCurrent;
    // The last control stays where it is, since there is no neighbour at i + 1 to change places
    // with.
    if (i < 0 || i + 1 >= controls.mCount) return;
    std::swap(controls.mItems[i], controls.mItems[i + 1]);
    controls.mCurrent = i + 1;
}

bool EdyBuilder::SelectedPageHasId(const std::string& id) const {
    const EdyPage* page = GetSelectedPage();
    return page && page->HasControlId(id);
}

std::string EdyBuilder::MakeUniqueId() const {
    const EdyPage* page = GetSelectedPage();
    if (!page) return kEmptyLiteral;
    for (int32_t i = 0; i < 10000; ++i) {
        // The quotes are part of the candidate because HasControlId compares raw text. On a page
        // that has mlab_0 and mlab_1 in quotes, the result is mlab_2 in quotes. Other pages are
        // not searched, so the id is unique on this page only.
        const std::string candidate = "\"mlab_" + IntToString(i) + "\"";
        if (!page->HasControlId(candidate)) return candidate;
    }
    // With all 10000 names taken, the caller gets the empty script string instead of an id.
    return kEmptyLiteral;
}

// A typed call such as add_slider("grav", 1000, 0, 5000, 10, "zrk:SetGravity($v)", ...)
// becomes a new control of the call's type after the selected one:
//  - the text before the first "(" (spaces trimmed) names the constructor;
//    "javascript" has none and cannot be converted;
//  - the arguments run to the ")" that closes the call (or to the end, less
//    one trailing ";" and ")"), and split at top-level commas only, so that
//    commas inside strings and brackets stay in their value;
//  - the first argument is the id: when the page already has a control with
//    that id (the new control's own empty id counts, so an empty first
//    argument matches too) nothing is added; "" becomes a fresh "mlab_<i>";
//  - a later argument "" becomes the empty value; a last argument that is
//    empty is not set.
void EdyBuilder::MyConvert(const std::string& typed) {
    if (typed.empty()) return;
    const std::string line = TrimSpaces(typed);
    const size_t open = line.find('(');
    if (open == std::string::npos) return;
    // Trimmed again, so spaces between the name and its parenthesis do no harm.
    const std::string type = EdyTypeOfConstructor(TrimSpaces(line.substr(0, open)));
    if (type.empty()) return;
    // From here on the new control is selected, and SetControlParam below writes into it. For
    // example add_new_line("", "obj") makes a "br" whose slot 0 becomes a fresh id and whose slot
    // 1 is "obj" with its quotes.
    if (!AddNewControl(type)) return;

    std::string arguments;
    const size_t close = FindClosingParenthesis(line, open + 1);
    if (close != std::string::npos) {
        // Whatever follows the closing parenthesis, such as a semicolon, is left out.
        arguments = line.substr(open + 1, close - open - 1);
    } else {
        arguments = TrimSpaces(line.substr(open + 1));
        // The semicolon goes before the parenthesis, as it stands behind it. In add_new_line("b1",
        // [1); the open "[" uses up the only ")", so no closing one is found; the two steps then
        // leave "b1", [1 as the arguments.
        if (!arguments.empty() && arguments.back() == ';') arguments = TrimSpaces(arguments.substr(0, arguments.size() - 1));
        if (!arguments.empty() && arguments.back() == ')') arguments = TrimSpaces(arguments.substr(0, arguments.size() - 1));
    }
    StringArray pieces;
    SplitEdyArguments(arguments, pieces);
    for (int32_t i = 0; i < pieces.mCount; ++i) {
        std::string piece = pieces[i];
        if (i == 0) {
            // Tested before the id is stored. The new control is still the selected one, so the
            // deletion takes back what AddNewControl did.
            if (SelectedPageHasId(piece)) {
                DeleteSelectedControl();
                return;
            }
            if (piece == kEmptyLiteral) piece = MakeUniqueId();
        } else {
            if (piece == kEmptyLiteral) piece.clear();
            // Nothing is lost by stopping, since SetType has already made each slot empty.
            if (i == pieces.mCount - 1 && piece.empty()) break;
        }
        // Arguments beyond the slots of the type are dropped in SetValue.
        SetControlParam(i, piece);
    }
}

// ---------------------------------------------------------------------------
// Records

namespace {

// The smallest records: a control (version, empty type, enabled, no values)
// and a page (version, empty name, no controls).
const int32_t kMinControlRecord = 1 + 4 + 1 + 4;
// Least sizes, not exact ones: a control takes at least 10 bytes and a page at least 9. They
// change along with the record layout.
const int32_t kMinPageRecord = 1 + 4 + 4;

// A count that the bytes left can hold records of that least size for.
bool ReadCount(ByteStream& stream, int32_t leastRecord, int32_t& count) {
    count = 0;
    if (!stream.ReadInt(count) || count < 0) return false;
    // Stops a damaged count before a long loop starts: with 100 bytes left and at least 10 per
    // control, 11 is refused. Dividing the bytes left, not multiplying the count, keeps a huge
    // count from overflowing.
    return count <= stream.GetBytesLeft() / leastRecord;
}

}  // namespace

void EdyControl::Write(ByteStream& stream) const {
    stream.WriteByte(kEdyRecordVersion);
    // The type goes before the values because Read needs it to set up the slots they are put into.
    // The parameter names are not written, since the type table supplies them.
    stream.WriteString(mType);
    stream.WriteByte(mEnabled);
    stream.WriteInt(mValues.mCount);
    for (int32_t i = 0; i < mValues.mCount; ++i) stream.WriteString(mValues[i]);
}

bool EdyControl::Read(ByteStream& stream) {
    uint8_t version = 0;
    std::string type;
    uint8_t enabled = 1;
    if (!stream.ReadByte(version) || !stream.ReadString(type) || !stream.ReadByte(enabled)) return false;
    // A type that is none of the eighteen keeps its name, with no parameters.
    if (!SetType(type)) {
        mType = type;
        SetParamNames(nullptr, 0);
    }
    mEnabled = enabled;
    int32_t count = 0;
    // Four bytes is the least a string takes, that of an empty one.
    if (!ReadCount(stream, 4, count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        std::string value;
        // Each value must be read even if no slot will take it, or the next control would start in
        // the wrong place of the stream.
        if (!stream.ReadString(value)) return false;
        // Surplus values are read and dropped; missing ones stay empty.
        SetValue(i, value);
    }
    return true;
}

void EdyPage::Write(ByteStream& stream) const {
    stream.WriteByte(kEdyRecordVersion);
    stream.WriteString(mName);
    stream.WriteInt(mControls.mCount);
    for (const EdyControl* control : mControls) control->Write(stream);
}

bool EdyPage::Read(ByteStream& stream) {
    uint8_t version = 0;
    // Fields are stored straight into the page, so a failure leaves it partly filled.
    // EdyBuilder::Read copes by reading into pages it can drop.
    if (!stream.ReadByte(version) || !stream.ReadString(mName)) return false;
    int32_t count = 0;
    if (!ReadCount(stream, kMinControlRecord, count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        // Controls are appended to those already there, so the page is expected to be empty
        // beforehand.
        EdyControl* control = AppendControl();
        if (!control || !control->Read(stream)) return false;
    }
    return true;
}

void EdyBuilder::Write(ByteStream& stream) {
    stream.WriteByte(kEdyRecordVersion);
    // The number of pages is stored and Read takes that number over, whatever the constructor had
    // made.
    stream.WriteInt(mPages.mCount);
    for (const EdyPage* page : mPages) page->Write(stream);
}

bool EdyBuilder::Read(ByteStream& stream) {
    // The pages are read into a list of their own and replace the builder's
    // only when the whole record was there.
    PtrArray<EdyPage> pages(32);
    uint8_t version = 0;
    int32_t count = 0;
    if (!stream.ReadByte(version) || !ReadCount(stream, kMinPageRecord, count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        EdyPage* page = pages.AddNew();
        // Leaving here keeps the builder's own pages, its selection and mChanged as they were.
        if (!page || !page->Read(stream)) return false;
    }
    // The three fields are exchanged together because they describe one block of memory. The old
    // pages end up in the local list, so no page is copied.
    std::swap(mPages.mItems, pages.mItems);
    std::swap(mPages.mCount, pages.mCount);
    std::swap(mPages.mCapacity, pages.mCapacity);
    // The old selection may not exist among the new pages, so the first is selected, or none when
    // the record held no pages.
    mPages.mCurrent = mPages.mCount > 0 ? 0 : -1;
    // What was just read has no edits yet, so there is nothing to save.
    mChanged = 0;
    return true;
}

}  // namespace ZRK
