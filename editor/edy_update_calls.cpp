/*
 * Builds the JavaScript call texts by plain string joining, without shared state. A value first
 * becomes text through the EdyLabelText overload for its type, and that text then goes into a call
 * builder such as EdyIdValueCall. Ids are escaped inside the builders, so callers pass them raw.
 * The library list yields several calls, which depend on being run in the order they were added.
 */
#include "editor/edy_update_calls.h"

#include "foundation/text.h"

namespace ZRK {

namespace {

// Float texts here all go through EdyNumberText, so this one constant sets their precision.
const uint8_t kEdyDecimals = 4;

// Decimal text of an unsigned counter (Timex counts past the int range).
std::string UnsignedToString(uint32_t value) {
    std::string digits;
    // Digits come out lowest first, so each goes in at the front: 305 grows as "5", "05", "305".
    // Testing after the body makes 0 give "0" instead of an empty text.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

std::string Channel(uint8_t value) { return IntToString(value); }

// a,b..c,d of four numbers.
std::string CornersText(const std::string& x1, const std::string& y1, const std::string& x2, const std::string& y2) {
    return x1 + "," + y1 + ".." + x2 + "," + y2;
}

// Each channel becomes its own quoted argument, unlike the ColorRGB label text, which is one
// unquoted list meant to sit inside a single argument.
std::string QuotedChannels(const ColorRGB& color) {
    return "'" + Channel(color.mRed) + "','" + Channel(color.mGreen) + "','" + Channel(color.mBlue) + "'";
}

}  // namespace

std::string EdyNumberText(float value) { return FloatToString(kEdyDecimals, value, false); }

// A string literal or char pointer passed to EdyLabelText lands here, because C++ prefers pointer
// to bool over building a std::string; wrap such text in std::string first.
std::string EdyLabelText(bool value) { return BoolToYesNo(value); }

// The escaping for a text value happens here because EdyIdValueCall adds none to its value.
std::string EdyLabelText(const std::string& value) { return EscapeJsString(value); }

std::string EdyLabelText(float value) { return EdyNumberText(value); }

std::string EdyLabelText(const VectorF& value) { return EdyNumberText(value.mX) + "," + EdyNumberText(value.mY); }

std::string EdyLabelText(const VectorI& value) { return IntToString(value.mX) + "," + IntToString(value.mY); }

std::string EdyLabelText(const ColorRGB& value) {
    return Channel(value.mRed) + "," + Channel(value.mGreen) + "," + Channel(value.mBlue);
}

std::string EdyLabelText(const ColorRGBA& value) {
    return Channel(value.mRed) + "," + Channel(value.mGreen) + "," + Channel(value.mBlue) + "," +
           Channel(value.mAlpha);
}

std::string EdyLabelText(const ColorRGBAF& value) {
    return EdyNumberText(value.mRed) + "," + EdyNumberText(value.mGreen) + "," + EdyNumberText(value.mBlue) + "," +
           EdyNumberText(value.mAlpha);
}

std::string EdyLabelText(const IntervalI& value) { return IntToString(value.mMin) + ".." + IntToString(value.mMax); }

std::string EdyLabelText(const IntervalF& value) {
    return EdyNumberText(value.mMin) + ".." + EdyNumberText(value.mMax);
}

std::string EdyLabelText(const RectI& value) {
    return CornersText(IntToString(value.mP1.mX), IntToString(value.mP1.mY), IntToString(value.mP2.mX),
                       IntToString(value.mP2.mY));
}

std::string EdyLabelText(const RectF& value) {
    return CornersText(EdyNumberText(value.mP1.mX), EdyNumberText(value.mP1.mY), EdyNumberText(value.mP2.mX),
                       EdyNumberText(value.mP2.mY));
}

std::string EdyLabelText(const Line& value) { return EdyLabelText(RectF(value.mP1, value.mP2)); }

std::string EdyLabelText(const Timex& value) {
    return UnsignedToString(value.mCurrent) + "/" + UnsignedToString(value.mTotal);
}

std::string EdyIdCall(const char* function, const std::string& id) {
    return std::string(function) + "('" + EscapeJsString(id) + "');";
}

std::string EdyIdValueCall(const char* function, const std::string& id, const std::string& value) {
    return std::string(function) + "('" + EscapeJsString(id) + "','" + value + "');";
}

std::string EdyColorCall(const std::string& id, const ColorRGB& color) {
    return "update_color('" + EscapeJsString(id) + "'," + QuotedChannels(color) + ");";
}

std::string EdyListBoxCall(const std::string& id, const std::string& list, int32_t selected) {
    return "update_listbox('" + EscapeJsString(id) + "'," + list + "," + IntToString(selected) + ");";
}

// Alpha is split off and appended as a fourth quoted argument: id c with 10,20,30,255 gives
// pick_color_start_rgba('c','10','20','30','255');
std::string EdyPickColorCall(const std::string& id, const ColorRGBA& color) {
    return "pick_color_start_rgba('" + EscapeJsString(id) + "'," +
           QuotedChannels(ColorRGB(color.mRed, color.mGreen, color.mBlue)) + ",'" + Channel(color.mAlpha) + "');";
}

std::string EdyPickColorCall(const std::string& id, const ColorRGB& color) {
    return "pick_color_start_rgb('" + EscapeJsString(id) + "'," + QuotedChannels(color) + ");";
}

void EdyLibraryListCalls(const char* prefix, const FolderScan& scan, StringArray& calls) {
    const std::string p(prefix);
    calls.Add(p + "_cleanup();");
    // The smaller count keeps index j valid in both lists; a folder without a range, or a range
    // without a folder, is left out.
    const int32_t folders = scan.mFolders.mCount < scan.mRanges.mCount ? scan.mFolders.mCount : scan.mRanges.mCount;
    for (int32_t j = 0; j < folders; ++j) {
        const std::string folder = EscapeJsString(scan.mFolders[j]);
        const FileRange& range = scan.mRanges[j];
        // mLast is one past the folder's last file: first 3 and last 5 give a count of 2, files 3
        // and 4.
        calls.Add(p + "_add_dir('" + folder + "','" + folder + "'," + IntToString(range.mFirst) + "," +
                  IntToString(range.mLast - range.mFirst) + ");");
    }
    // A second pass, so that all folders are announced before the first file.
    for (int32_t j = 0; j < folders; ++j) {
        const FileRange& range = scan.mRanges[j];
        // The second bound stops a range that reaches past the end of the file list.
        for (int32_t k = range.mFirst; k < range.mLast && k < scan.mFiles.mCount; ++k) {
            const std::string& file = scan.mFiles[k];
            // k is the position in the whole scan and does not restart per folder.
            calls.Add(p + "_add_file('" + EscapeJsString(file) + "','" + UrlEncode(file) + "','" + IntToString(k) +
                      "');");
        }
    }
    // Added even for an empty scan, which then gives just the cleanup and finish calls.
    calls.Add(p + "_update_finish();");
}

}  // namespace ZRK
