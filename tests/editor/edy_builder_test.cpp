/*
 * Checks the editor page builder: pages of controls whose values turn into JavaScript constructor
 * calls, and the binary file that stores them. Most tests edit a builder through its selected page
 * and control, then compare the generated calls, the ids or the written bytes. Typed calls take
 * the opposite way, from text through the argument splitter to a control. The last parts feed the
 * reader cut and oversized data, which must leave the old builder untouched, and save to a
 * temporary folder to check backups and the changed flag. Adding or converting a control selects
 * it, and the helpers rely on that.
 */
#include "editor/edy_builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/edy_builder_file.h"
#include "foundation/byte_stream.h"
#include "foundation/files.h"
#include "foundation/os_files.h"
#include "foundation/text.h"
#include "tests/support/temp_data_tree.h"

using namespace ZRK;

namespace {

// The selected page's controls as their constructor calls, one a line.
std::string Calls(const EdyBuilder& builder) {
    // Unlike the page script this includes disabled controls in full and applies no URL encoding,
    // so values can be compared as typed.
    std::string text;
    const EdyPage* page = builder.GetSelectedPage();
    if (!page) return text;
    for (const EdyControl* control : page->mControls) text += control->ToJavaScript() + "\n";
    return text;
}

// The selected page's control ids joined by spaces.
std::string Ids(const EdyBuilder& builder) {
    // Value 0 is the id in the types used here. The selected page is not checked for null, so call
    // this only while one is selected.
    std::string text;
    for (const EdyControl* control : builder.GetSelectedPage()->mControls)
        text += (text.empty() ? "" : " ") + control->GetValue(0);
    return text;
}

// A builder whose selected page holds br controls with the ids a, b, c.
void AddThree(EdyBuilder& builder) {
    // A failed ASSERT in a helper leaves just the helper; the calling test goes on and fails at
    // its next comparison.
    for (const char* id : {"a", "b", "c"}) {
        ASSERT_TRUE(builder.AddNewControl("br"));
        // Sets the id of the control just added, which is the selected one.
        builder.SetControlParam(0, id);
    }
}

std::vector<uint8_t> Bytes(EdyBuilder& builder) {
    ByteStream stream;
    builder.Write(stream);
    // After writing, the cursor stands behind the last byte, so it gives the length.
    return std::vector<uint8_t>(stream.mData, stream.mData + stream.mCursor);
}

// Reads bytes into the builder as a load does.
bool ReadBytes(EdyBuilder& builder, const std::vector<uint8_t>& bytes) {
    ByteStream stream;
    // The extra byte keeps the allocation above zero for empty input, where malloc may return
    // null. The truncation test starts with exactly that case.
    stream.mData = static_cast<uint8_t*>(std::malloc(bytes.size() + 1));
    std::copy(bytes.begin(), bytes.end(), stream.mData);
    // The size is the real byte count without the extra byte, so the reader has to stop there.
    stream.mSize = static_cast<int32_t>(bytes.size());
    return builder.Read(stream);
}

std::string AllScripts(const EdyBuilder& builder) {
    std::string all;
    // Page names and scripts in one string, a quick way to see whether anything visible changed. A
    // disabled control shows up only as an empty item, so its values need a comparison of the
    // bytes.
    for (int32_t i = 0; i < builder.GetPageCount(); ++i) all += builder.mPages[i]->mName + builder.GetPageScript(i);
    return all;
}

TEST(EdyBuilder, AsConstructedElevenEmptyPagesAndTheirFile) {
    EdyBuilder builder;
    ASSERT_EQ(builder.GetPageCount(), 11);
    EXPECT_EQ(builder.GetSelectedPageIndex(), 0);
    EXPECT_EQ(builder.GetSelectedPageName(), "zrk_edit_scene");
    EXPECT_EQ(builder.mPages[10]->mName, "zrk_edit_tests");
    // A page without controls gives an empty list, while an index outside the pages gives an empty
    // string. The two must stay distinct.
    EXPECT_EQ(builder.GetPageScript(3), "[]");
    EXPECT_EQ(builder.GetPageScript(11), "");
    EXPECT_EQ(builder.GetPageScript(-1), "");
    EXPECT_EQ(builder.GetControlsList(), "[]");
    EXPECT_FALSE(builder.GetChanged());
    // One leading byte and a 4-byte page count, then for each page one byte, a 4-byte name length,
    // the name and a 4-byte control count of zero.
    size_t expected = 1 + 4;
    for (const EdyPage* page : builder.mPages) expected += 1 + 4 + page->mName.size() + 4;
    EXPECT_EQ(Bytes(builder).size(), expected);
}

TEST(EdyBuilder, NewControlsAndUnknownTypes) {
    EdyBuilder builder;
    ASSERT_TRUE(builder.AddNewControl("slider"));
    EXPECT_TRUE(builder.GetChanged());
    EXPECT_EQ(builder.GetSelectedControlIndex(), 0);
    EXPECT_EQ(builder.GetControlType(), "slider");
    // A new control already has a value for each parameter of its type, all empty. Parameter names
    // run from 0 to 10 here, and an index past them gives an empty name.
    EXPECT_EQ(builder.GetSelectedPage()->GetSelectedControl()->GetValueCount(), 11);
    EXPECT_EQ(builder.GetControlParamName(10), "width");
    EXPECT_EQ(builder.GetControlParamName(11), "");
    EXPECT_EQ(builder.GetControlName(), "( unnamed )");
    // Every value empty: each is written as "".
    EXPECT_EQ(Calls(builder), "add_slider(\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\");\n");

    builder.mChanged = 0;
    // The name has to match a type exactly. The refusal adds nothing and keeps the selection, but
    // the changed flag is raised all the same.
    EXPECT_FALSE(builder.AddNewControl("sliders"));
    EXPECT_TRUE(builder.GetChanged());
    EXPECT_EQ(builder.GetSelectedPage()->mControls.mCount, 1);
    EXPECT_EQ(builder.GetSelectedControlIndex(), 0);

    // Each type's constructor and parameter count.
    const struct {
        const char* mType;
        const char* mConstructor;
        int32_t mParams;
    } kTypes[] = {{"block", "add_block", 10},     {"slider", "add_slider", 11},     {"label", "add_label", 7},
                  {"checkbox", "add_checkbox", 9}, {"radio", "add_radio", 9},       {"button", "add_button", 13},
                  {"number", "add_number", 13},   {"stringbox", "add_stringbox", 10}, {"color", "add_color", 9},
                  {"textbox", "add_textbox", 9},   {"listbox", "add_listbox", 13},  {"texture", "add_texture", 11},
                  {"luabox", "add_luabox", 9},     {"table", "add_table", 11},      {"tr", "add_table_tr", 6},
                  {"td", "add_table_td", 9},       {"br", "add_new_line", 2},       {"javascript", "", 1}};
    for (const auto& type : kTypes) {
        EdyControl control;
        ASSERT_TRUE(control.SetType(type.mType)) << type.mType;
        EXPECT_EQ(control.GetValueCount(), type.mParams) << type.mType;
        EXPECT_EQ(EdyConstructorName(type.mType), type.mConstructor);
        // The reverse lookup is skipped for javascript. An empty constructor name must give no
        // type, not javascript, which the check after the loop confirms.
        if (type.mConstructor[0]) {
            EXPECT_EQ(EdyTypeOfConstructor(type.mConstructor), type.mType);
        }
    }
    EXPECT_EQ(EdyTypeOfConstructor(""), "");
}

TEST(EdyBuilder, PageScriptOfEnabledDisabledRawAndUnknownControls) {
    EdyBuilder builder;
    ASSERT_TRUE(builder.AddNewControl("br"));
    builder.SetControlParam(0, "\"x\"");
    ASSERT_TRUE(builder.AddNewControl("label"));
    // Cleared so that only the enable switch can raise the flag again.
    builder.mChanged = 0;
    builder.SetControlEnabled(false);
    EXPECT_FALSE(builder.GetControlEnabled());
    // The flag is written with the control: switching it is a change to save.
    EXPECT_TRUE(builder.GetChanged());
    ASSERT_TRUE(builder.AddNewControl("javascript"));
    builder.SetControlParam(0, "f(1);");
    EXPECT_EQ(builder.GetControlName(), "script");
    // A control of a type that no constructor makes (from a file) has no item.
    EdyControl* unknown = builder.GetSelectedPage()->AppendControl();
    unknown->mType = "gauge";
    EXPECT_EQ(unknown->ToJavaScript(), "");
    // The disabled label keeps an empty item, so the controls after it hold their place. The
    // unknown control at the end has none, which gives three items for four controls.
    EXPECT_EQ(builder.GetPageScript(0), "['" + UrlEncode("add_new_line(\"x\",\"\");") + "','','" + UrlEncode("f(1);") +
                                            "']");
    // The list shows all four controls, the disabled and the unknown one too. An id is shown with
    // the quotes it was typed with, and a control without an id as ( unnamed ), both URL encoded.
    EXPECT_EQ(builder.GetControlsList(), "['%22x%22','%28%20unnamed%20%29','script','%28%20unnamed%20%29']");
}

TEST(EdyBuilder, OperationsAtTheEndsOfAPage) {
    // Every operation on an empty page and at both ends: nothing moves
    // outside the page, the selection stays on a control.
    EdyBuilder builder;
    builder.MoveSelectedControlUp();
    builder.MoveSelectedControlDown();
    builder.CopySelectedControl();
    builder.PasteSelectedControl();  // the clipboard was never filled
    builder.DeleteSelectedControl();
    EXPECT_EQ(builder.GetSelectedPage()->mControls.mCount, 0);
    EXPECT_EQ(builder.GetSelectedControlIndex(), -1);
    EXPECT_EQ(builder.mClipboard.mType, "");

    AddThree(builder);
    builder.SetSelectedControlIndex(0);
    builder.mChanged = 0;
    // Already at the top: the order stays, but the call still counts as a change.
    builder.MoveSelectedControlUp();
    EXPECT_EQ(Ids(builder), "a b c");
    EXPECT_TRUE(builder.GetChanged());
    builder.SetSelectedControlIndex(2);
    builder.MoveSelectedControlDown();
    EXPECT_EQ(Ids(builder), "a b c");
    EXPECT_EQ(builder.GetSelectedControlIndex(), 2);
    // The selection travels with the control: b goes from place 2 to 1 and stays selected.
    builder.MoveSelectedControlUp();
    EXPECT_EQ(Ids(builder), "a c b");
    EXPECT_EQ(builder.GetSelectedControlIndex(), 1);
    builder.SetSelectedControlIndex(7);  // out of range: kept
    EXPECT_EQ(builder.GetSelectedControlIndex(), 1);

    // Copy the last control, paste it after the first.
    builder.SetSelectedControlIndex(2);
    builder.CopySelectedControl();
    builder.SetSelectedControlIndex(0);
    // The copy goes in behind the selected control and becomes the selected one, here at place 1.
    builder.PasteSelectedControl();
    EXPECT_EQ(Ids(builder), "a b c b");
    EXPECT_EQ(builder.GetSelectedControlIndex(), 1);
    // A new control goes after the selected one.
    ASSERT_TRUE(builder.AddNewControl("br"));
    builder.SetControlParam(0, "n");
    EXPECT_EQ(Ids(builder), "a b n c b");

    // Deleting the first control selects the new first; the last, the one before.
    builder.SetSelectedControlIndex(0);
    builder.DeleteSelectedControl();
    EXPECT_EQ(Ids(builder), "b n c b");
    EXPECT_EQ(builder.GetSelectedControlIndex(), 0);
    // Place 3 is the last of four controls. With nothing behind it to move up, the selection steps
    // back to 2.
    builder.SetSelectedControlIndex(3);
    builder.DeleteSelectedControl();
    EXPECT_EQ(builder.GetSelectedControlIndex(), 2);
    while (builder.GetSelectedPage()->mControls.mCount > 0) builder.DeleteSelectedControl();
    EXPECT_EQ(builder.GetSelectedControlIndex(), -1);

    // Without a selected page everything reads as empty and changes nothing.
    builder.mPages.mCurrent = -1;
    builder.mChanged = 0;
    EXPECT_FALSE(builder.AddNewControl("br"));
    builder.DeleteSelectedControl();
    builder.MoveSelectedControlUp();
    builder.PasteSelectedControl();
    builder.MyConvert("add_new_line(\"z\")");
    EXPECT_EQ(builder.GetSelectedPageName(), "");
    EXPECT_EQ(builder.GetControlsList(), "[]");
    // This gives 0, while an empty selected page gives -1, so the index alone does not tell
    // whether a control is selected.
    EXPECT_EQ(builder.GetSelectedControlIndex(), 0);
    // The result is an empty JavaScript string with its quotes, not an empty C++ string.
    EXPECT_EQ(builder.MakeUniqueId(), "\"\"");
    EXPECT_EQ(builder.mPages[0]->mControls.mCount, 0);
}

TEST(EdyBuilder, SelectControlByIdTakesTheIdWithOrWithoutQuotes) {
    EdyBuilder builder;
    // Ids are stored as they stand in the call, so a string id normally includes its quotes. The
    // search has to match both forms against an id given without them.
    for (const char* id : {"\"grav\"", "plain"}) {
        builder.AddNewControl("br");
        builder.SetControlParam(0, id);
    }
    builder.SelectControlByID("grav");
    EXPECT_EQ(builder.GetSelectedControlIndex(), 0);
    builder.SelectControlByID("plain");
    EXPECT_EQ(builder.GetSelectedControlIndex(), 1);
    // Neither an empty nor an unknown id clears the selection.
    builder.SelectControlByID("");
    builder.SelectControlByID("none");
    EXPECT_EQ(builder.GetSelectedControlIndex(), 1);
}

TEST(EdyBuilder, ArgumentsSplitOnlyAtTopLevelCommas) {
    // Commas count only outside strings and brackets, and an escaped quote does not end its
    // string. In "(1, 2)), 3" the surplus bracket must not hide the comma behind it, so the pieces
    // are "(1, 2))" and "3". Blank text gives one empty piece, not none, and "a,,b," gives four,
    // the last one empty.
    const struct {
        const char* mText;
        std::vector<std::string> mPieces;
    } kCases[] = {
        {"\"a\", 1", {"\"a\"", "1"}},
        {"\"x, y\", 'p,q'", {"\"x, y\"", "'p,q'"}},
        {"\"say \\\"a, b\\\"\", 2", {"\"say \\\"a, b\\\"\"", "2"}},
        {"'it\\'s, so', 3", {"'it\\'s, so'", "3"}},
        {"\"zrk:SetToySubPlayEnabled(3,true)\", f(1, [2, 3], {a = 4, b = 5})",
         {"\"zrk:SetToySubPlayEnabled(3,true)\"", "f(1, [2, 3], {a = 4, b = 5})"}},
        {"(1, 2)), 3", {"(1, 2))", "3"}},
        {"  ", {""}},
        {"a,,b,", {"a", "", "b", ""}},
    };
    for (const auto& c : kCases) {
        StringArray pieces;
        SplitEdyArguments(c.mText, pieces);
        // Checked as fatal, because the loop below would otherwise index past the shorter list.
        ASSERT_EQ(pieces.mCount, static_cast<int32_t>(c.mPieces.size())) << c.mText;
        for (int32_t i = 0; i < pieces.mCount; ++i) EXPECT_EQ(pieces[i], c.mPieces[i]) << c.mText;
    }
}

TEST(EdyBuilder, ConvertingTypedCalls) {
    // Arguments left out are filled with empty strings up to the type's parameter count: the
    // button has five typed values and gets eight more, which makes 13. An id typed as a pair of
    // quotes asks for a generated one, whereas no argument at all makes no control.
    const struct {
        const char* mLine;
        const char* mCall;  // the control made, "" for none
    } kCases[] = {
        // Commas inside strings and calls stay in their value.
        {"add_button(\"b\", \"ON, OFF\", 0, 0, \"zrk:SetToySubPlayEnabled(3,true)\")",
         "add_button(\"b\",\"ON, OFF\",0,0,\"zrk:SetToySubPlayEnabled(3,true)\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\");"},
        {"  add_label ( \"l\", \"it\\\"s, \\\\ fine\", \"\", \"h\" ) ;  ",
         "add_label(\"l\",\"it\\\"s, \\\\ fine\",\"\",\"h\",\"\",\"\",\"\");"},
        // A call cut short: the rest less one ";" and one ")".
        {"add_new_line(\"n\", \"blk\");", "add_new_line(\"n\",\"blk\");"},
        {"add_new_line(\"n\", \"blk\"", "add_new_line(\"n\",\"blk\");"},
        {"add_table_td(\"td1\", 40)", "add_table_td(\"td1\",40,\"\",\"\",\"\",\"\",\"\",\"\",\"\");"},
        // Values beyond the type's parameters are dropped; a last empty one is not set.
        {"add_new_line(\"n\", \"p\", \"extra\", 7)", "add_new_line(\"n\",\"p\");"},
        {"add_new_line(\"n\", )", "add_new_line(\"n\",\"\");"},
        // An empty id becomes the first free mlab_ id.
        {"add_new_line(\"\")", "add_new_line(\"mlab_1\",\"\");"},
        // Nothing for what is not a constructor call, and for an id taken, also a single one.
        {"", ""},
        {"add_slider", ""},
        {"add_gauge(\"g\")", ""},
        {"javascript(\"x\")", ""},
        {"add_new_line(\"dup\")", ""},
        {"add_label(\"dup\", \"again\")", ""},
        {"add_new_line()", ""},
    };
    for (const auto& c : kCases) {
        // A fresh page for each case, with mlab_0 and dup taken. That is why the generated id is
        // mlab_1 and why a call with the id dup is refused.
        EdyBuilder builder;
        ASSERT_TRUE(builder.AddNewControl("br"));
        builder.SetControlParam(0, "\"mlab_0\"");
        ASSERT_TRUE(builder.AddNewControl("br"));
        builder.SetControlParam(0, "\"dup\"");
        builder.SetControlParam(1, "\"keep\"");
        builder.MyConvert(c.mLine);
        // Both controls must come through unchanged. The value keep would show it if a refused
        // duplicate had overwritten the existing control.
        const std::string before = "add_new_line(\"mlab_0\",\"\");\nadd_new_line(\"dup\",\"keep\");\n";
        EXPECT_EQ(Calls(builder), before + (c.mCall[0] ? std::string(c.mCall) + "\n" : "")) << c.mLine;
    }
}

TEST(EdyBuilder, ConvertedIdsAreUniqueOnThePage) {
    EdyBuilder builder;
    builder.MyConvert("add_slider(\"\", 0, 0, 1)");
    builder.MyConvert("add_slider(\"\", 0, 0, 1)");
    // A typed id takes a number out of the sequence: the next generated one finds 0, 1 and 2 in
    // use and becomes mlab_3.
    builder.MyConvert("add_slider(\"mlab_2\", 0, 0, 1)");
    builder.MyConvert("add_slider(\"\", 0, 0, 1)");
    EXPECT_EQ(Ids(builder), "\"mlab_0\" \"mlab_1\" \"mlab_2\" \"mlab_3\"");
    // Another page has its own ids.
    builder.SetSelectedPage(4);
    builder.MyConvert("add_new_line(\"\")");
    EXPECT_EQ(Ids(builder), "\"mlab_0\"");
}

// A builder of three pages with a few controls of every kind a file can hold.
void SmallBuilder(EdyBuilder& builder) {
    builder.SetSelectedPage(0);
    // All 11 slider values are given, among them numbers, a string with a call in it and a bare
    // true.
    builder.MyConvert("add_slider(\"grav\", 1000, 0, 3000, 10, \"zrk:SetGravity($v)\", \"\", \"\", \"\", true, 80)");
    builder.MyConvert("add_label(\"off\", \"x\")");
    // Applies to the label just converted, which puts a disabled control into the file.
    builder.SetControlEnabled(false);
    builder.SetSelectedPage(2);
    builder.MyConvert("add_new_line(\"n\", \"\")");
    while (builder.GetPageCount() > 3) builder.mPages.RemoveAt(builder.GetPageCount() - 1);
    // Page 0 becomes the selected one again, as it is after a read.
    builder.SetSelectedPage(0);
}

TEST(EdyBuilder, FileRoundTrip) {
    EdyBuilder builder;
    SmallBuilder(builder);
    builder.mChanged = 1;
    std::vector<uint8_t> bytes = Bytes(builder);
    EdyBuilder read;
    // Gives the target a control and a raised changed flag, so the checks show that reading
    // replaces the content and clears the flag.
    read.AddNewControl("br");
    ASSERT_TRUE(ReadBytes(read, bytes));
    EXPECT_FALSE(read.GetChanged());
    EXPECT_EQ(read.GetPageCount(), 3);
    EXPECT_EQ(read.GetSelectedPageIndex(), 0);
    EXPECT_EQ(AllScripts(read), AllScripts(builder));
    EXPECT_EQ(read.GetPageScript(5), "");
    EXPECT_FALSE(read.mPages[0]->mControls[1]->mEnabled);
    // Comparing the bytes also covers what the scripts leave out, such as the values of the
    // disabled label.
    EXPECT_EQ(Bytes(read), bytes);

    // The committed file reads whole and writes back to its own bytes.
    ByteStream stream;
    ASSERT_TRUE(stream.LoadFromFile(FromNativePath(ZRK_SOURCE_DIR "/data/Editor/zrk_editor_builder.zrk")));
    const std::vector<uint8_t> committed(stream.mData, stream.mData + stream.mSize);
    EdyBuilder shipped;
    ASSERT_TRUE(ReadBytes(shipped, committed));
    EXPECT_EQ(shipped.GetPageCount(), 11);
    for (int32_t i = 0; i < 11; ++i) {
        // The page names must match those of a freshly constructed builder in the same order,
        // since pages are addressed by index.
        EXPECT_EQ(shipped.mPages[i]->mName, EdyBuilder().mPages[i]->mName);
        EXPECT_GT(shipped.mPages[i]->mControls.mCount, 3) << i;
    }
    // Holds only if reading loses nothing, so a change to the file format or to a type's parameter
    // count shows up here.
    EXPECT_EQ(Bytes(shipped), committed);
}

TEST(EdyBuilder, EveryTruncationIsRefusedAndKeepsTheOldBuilder) {
    EdyBuilder source;
    SmallBuilder(source);
    const std::vector<uint8_t> bytes = Bytes(source);
    EdyBuilder builder;
    // Something to lose: if a failed read had already replaced pages, the scripts would no longer
    // match.
    builder.AddNewControl("slider");
    builder.mChanged = 1;
    const std::string before = AllScripts(builder);
    // Tries every prefix, from no bytes to all but the last. A read therefore has to take effect
    // only once everything has been parsed, and it must not touch the changed flag before that.
    for (size_t n = 0; n < bytes.size(); ++n) {
        ASSERT_FALSE(ReadBytes(builder, std::vector<uint8_t>(bytes.begin(), bytes.begin() + n))) << n;
        ASSERT_EQ(builder.GetPageCount(), 11);
        ASSERT_EQ(AllScripts(builder), before);
        ASSERT_TRUE(builder.GetChanged());
    }
    // The whole data is accepted by the same builder, so the refusals above left it usable.
    EXPECT_TRUE(ReadBytes(builder, bytes));
}

TEST(EdyBuilder, CountsAndValuesThatDoNotFit) {
    // Builds a string as the file stores it: a 4-byte length, then the characters without an
    // ending zero.
    auto text = [](const std::string& s) {
        std::vector<uint8_t> out(4);
        const int32_t n = static_cast<int32_t>(s.size());
        std::memcpy(out.data(), &n, 4);
        out.insert(out.end(), s.begin(), s.end());
        return out;
    };
    auto number = [](int32_t n) {
        std::vector<uint8_t> out(4);
        std::memcpy(out.data(), &n, 4);
        return out;
    };
    auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // The leading byte found in front of the builder, each page and each control.
    const std::vector<uint8_t> v{1};
    const std::vector<uint8_t> on{1};
    // One page with one control: a br of 20 values, a slider of 1, a gauge.
    auto file = [&](const std::string& type, int32_t values) {
        std::vector<uint8_t> control = join({v, text(type), on, number(values)});
        for (int32_t i = 0; i < values; ++i) control = join({control, text("v" + std::to_string(i))});
        return join({v, number(1), v, text("zrk_edit_scene"), number(1), control});
    };
    EdyBuilder builder;
    // Of the 20 values only the two that a br has are kept. They appear as v0 and v1 without
    // quotes, because values are written into the call as they are.
    ASSERT_TRUE(ReadBytes(builder, file("br", 20)));
    EXPECT_EQ(builder.GetPageCount(), 1);
    EXPECT_EQ(builder.GetPageScript(0), "['" + UrlEncode("add_new_line(v0,v1);") + "']");
    ASSERT_TRUE(ReadBytes(builder, file("slider", 1)));
    EdyControl* slider = builder.mPages[0]->mControls[0];
    // The one stored value is kept and the other ten are filled in empty.
    EXPECT_EQ(slider->GetValueCount(), 11);
    EXPECT_EQ(slider->GetValue(0), "v0");
    EXPECT_EQ(slider->GetValue(1), "");
    // An unknown type does not make the file unreadable. The control stays with its type name but
    // without values, and adds nothing to the script.
    ASSERT_TRUE(ReadBytes(builder, file("gauge", 2)));
    EXPECT_EQ(builder.mPages[0]->mControls[0]->mType, "gauge");
    EXPECT_EQ(builder.mPages[0]->mControls[0]->GetValueCount(), 0);
    EXPECT_EQ(builder.GetPageScript(0), "[]");

    // Counts larger than the bytes left can hold are refused at once.
    for (const std::vector<uint8_t>& bad :
         {join({v, number(0x7fffffff)}), join({v, number(-1)}),
          join({v, number(1), v, text("p"), number(0x7fffffff)}),
          join({v, number(1), v, text("p"), number(1), v, text("br"), on, number(0x40000000)})}) {
        // A count has to be checked against the bytes left before anything is allocated.
        // Multiplying is not enough: 0x40000000 strings of at least 4 bytes each need 0x100000000
        // bytes, which wraps to 0 in 32 bits.
        EdyBuilder kept;
        EXPECT_FALSE(ReadBytes(kept, bad));
        EXPECT_EQ(kept.GetPageCount(), 11);
    }
}

class EdyBuilderFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mTree.IsValid());
        // The save does not create the Editor folder itself, as the last case of the test shows,
        // so it is made here.
        ASSERT_EQ(std::system(("mkdir -p '" + mTree.GetPath("Editor") + "'").c_str()), 0);
        mPath = FromNativePath(mTree.GetPath("Editor/zrk_editor_builder.zrk"));
    }
    // Counts the files kept so far. A backups folder that does not exist yet counts as none.
    int Backups() {
        FolderListing listing;
        SearchFolder(FromNativePath(mTree.GetPath("Editor/backups/")) + "*.zrk", listing);
        return listing.mNames.mCount;
    }
    test::TempDataTree mTree;
    // The path in the form the file functions take, converted from the native one.
    std::string mPath;
};

TEST_F(EdyBuilderFile, SaveKeepsABackupAndClearsChangedOnlyWhenWritten) {
    EdyBuilder builder;
    builder.AddNewControl("br");
    // With no old file there is nothing to back up, and the save succeeds without a backups
    // folder.
    ASSERT_TRUE(SaveEdyBuilderTo(builder, mPath));
    EXPECT_FALSE(builder.GetChanged());
    EXPECT_EQ(Backups(), 0);  // nothing to keep yet

    // The next save keeps the old file in the backups folder, made when it was missing.
    builder.AddNewControl("label");
    ASSERT_TRUE(SaveEdyBuilderTo(builder, mPath));
    EXPECT_EQ(Backups(), 1);
    ByteStream saved;
    ASSERT_TRUE(saved.LoadFromFile(mPath));
    EdyBuilder read;
    ASSERT_TRUE(read.Read(saved));
    // The file holds the new content, label included; the earlier one is in the backup.
    EXPECT_EQ(AllScripts(read), AllScripts(builder));

    // A backup that cannot be made: the old file stays and the builder stays changed.
    ASSERT_EQ(std::system(("rm -rf '" + mTree.GetPath("Editor/backups") + "' && touch '" +
                           mTree.GetPath("Editor/backups") + "'").c_str()),
              0);
    builder.AddNewControl("slider");
    // The backup comes before the write. When it fails nothing is written, so the last good file
    // is not lost, and the flag stays raised so that the user can try again.
    EXPECT_FALSE(SaveEdyBuilderTo(builder, mPath));
    EXPECT_TRUE(builder.GetChanged());
    ByteStream kept;
    ASSERT_TRUE(kept.LoadFromFile(mPath));
    EXPECT_EQ(kept.mSize, saved.mSize);
    // The same bytes again need no backup.
    EXPECT_TRUE(SaveEdyBuilderTo(read, mPath));

    // A file that cannot be written at all.
    EdyBuilder other;
    other.mChanged = 1;
    // The parent folder does not exist, so the write fails and the changed flag has to survive.
    EXPECT_FALSE(SaveEdyBuilderTo(other, FromNativePath(mTree.GetPath("Missing/zrk_editor_builder.zrk"))));
    EXPECT_TRUE(other.GetChanged());
    EXPECT_EQ(WindowsLayoutFileName(3), "Editor\\windows_layout_3.zrk");
    // The number goes into the name as it is, with no range check, so a negative one keeps its
    // sign.
    EXPECT_EQ(WindowsLayoutFileName(-2), "Editor\\windows_layout_-2.zrk");
}

}  // namespace
