// The texts of the calls that answer the editor pages: one value of the engine
// turned into one JavaScript call of the pages' contract, and the list of a
// library's folder scan as the calls that rebuild a library page. Ids and
// label texts are escaped for a JavaScript string (a plain id is unchanged),
// texts that a page decodes itself are percent-encoded, numbers have four
// decimals without a zero fraction (0.5 gives 0.5000, 2 gives 2).
#pragma once

#include <string>

#include "foundation/array.h"
#include "foundation/color.h"
#include "foundation/files.h"
#include "foundation/rect.h"
#include "foundation/vector.h"

namespace ZRK {

// A number as the update calls send it: four decimals, no zero fraction.
std::string EdyNumberText(float value);

// The value texts of the label updates, one per value type.
std::string EdyLabelText(bool value);                // "Yes" or "No"
std::string EdyLabelText(const std::string& value);  // the text, escaped for a JavaScript string
std::string EdyLabelText(float value);
std::string EdyLabelText(const VectorF& value);      // x,y
std::string EdyLabelText(const VectorI& value);      // x,y
std::string EdyLabelText(const ColorRGB& value);     // red,green,blue
std::string EdyLabelText(const ColorRGBA& value);    // red,green,blue,alpha
std::string EdyLabelText(const ColorRGBAF& value);   // the four floats
std::string EdyLabelText(const IntervalI& value);    // min..max
std::string EdyLabelText(const IntervalF& value);    // min..max
std::string EdyLabelText(const RectI& value);        // x1,y1..x2,y2
std::string EdyLabelText(const RectF& value);        // x1,y1..x2,y2
std::string EdyLabelText(const Line& value);         // x1,y1..x2,y2
std::string EdyLabelText(const Timex& value);        // current/total

// function + "('" + escaped id + "');", as "enable_button('b1');".
std::string EdyIdCall(const char* function, const std::string& id);
// function + "('" + escaped id + "','" + value + "');": the value is inserted
// as it is, so it must already be safe inside a quoted JavaScript string.
std::string EdyIdValueCall(const char* function, const std::string& id, const std::string& value);
// "update_color('id','red','green','blue');".
std::string EdyColorCall(const std::string& id, const ColorRGB& color);
// "update_listbox('id'," + list + "," + selected + ");": the list text is a
// JavaScript array literal made by the engine and is inserted as it is.
std::string EdyListBoxCall(const std::string& id, const std::string& list, int32_t selected);
// "pick_color_start_rgba('id','r','g','b','a');".
std::string EdyPickColorCall(const std::string& id, const ColorRGBA& color);
// "pick_color_start_rgb('id','r','g','b');".
std::string EdyPickColorCall(const std::string& id, const ColorRGB& color);

// The calls that rebuild a library page from a folder scan, appended to
// calls one by one: prefix + "_cleanup();", for each folder prefix +
// "_add_dir('name','name',first,count);", then for each folder's files in
// order prefix + "_add_file('name','encoded name','index');", last prefix +
// "_update_finish();". The prefix is "texlib" or "robotlib".
void EdyLibraryListCalls(const char* prefix, const FolderScan& scan, StringArray& calls);

}  // namespace ZRK
