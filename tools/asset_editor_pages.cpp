/*
 * Fills the editor's edit pages with controls and saves them as a builder file. A control is a
 * type name plus a row of numbered text values; many of these are JavaScript literals that hold
 * Lua for changing a value or reading it back. WriteEditorBuilder makes the builder,
 * AuthorEditPages gives each page its own PageAuthor and calls the page's function, and that
 * function opens blocks and adds controls to them. Order carries meaning: values go in by
 * position, a control joins the block opened last, and page functions, mode names and page numbers
 * must line up. The Lua is plain text here, so the compiler does not check the method names inside
 * it.
 */
#include "tools/asset_editor_pages.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "editor/edy_builder.h"
#include "foundation/byte_stream.h"

namespace ZRK {
namespace assets {

namespace {

// A text as a double-quoted JavaScript string literal.
std::string Js(const std::string& text) {
    // The quotes are part of the result, because the value is JavaScript source: the five letters
    // reset come out as seven characters. Single quotes need no escape inside double quotes, so
    // the '$id' in the Lua texts passes through as it is.
    std::string out = "\"";
    for (char c : text) {
        // A bare double quote would end the literal early and a bare backslash would swallow the
        // character after it. The three characters a"b therefore come out as a\"b between quotes,
        // six characters in all.
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            // A double-quoted JavaScript literal may not run over a line end, so the newline
            // becomes a backslash and the letter n.
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A number as a JavaScript literal, without needless digits.
std::string Num(double value) {
    // Thirty-two characters hold the longest %.6g result: sign, six digits, point and exponent.
    // Six significant digits survive, so 0.001 and 8192 come out exactly, while 1234567 becomes
    // 1.23457e+06, still a JavaScript number but rounded. An infinity would print as inf, which is
    // not a JavaScript literal, so it has to be filtered out before the call, as Number does.
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", value);
    return text;
}

// These go into a control's values without Js. Quoted, they would be JavaScript strings, and there
// the string "false" counts as true.
const std::string kTrue = "true";
const std::string kFalse = "false";
// Stands in a slot for which the control has nothing to say. It still takes up a place in the
// list, so the values after it keep their slot numbers.
const std::string kNone = "";

std::string Flag(bool on) { return on ? kTrue : kFalse; }

// Lua that runs the statement with o bound to the object, when there is one.
std::string With(const std::string& object, const std::string& statement) {
    // The object expression is evaluated once and held in o, so the test and the statement see the
    // same object. With("scene:ST()", "o:NullMeasuredStuff()") gives: local o = scene:ST() if o
    // then o:NullMeasuredStuff() end. When the expression is nil the statement is skipped, so a
    // read script built this way leaves the control showing its last value.
    return "local o = " + object + " if o then " + statement + " end";
}

// Widths that fit the 256-pixel edit page: a label column, then the control.
const int kLabelWidth = 84;
// Placed after a caption, a slider ends at 84 + 64 = 148 pixels and a number box at 84 + 88 = 172,
// both inside the page's 256.
const int kSliderWidth = 64;
const int kNumberWidth = 88;
// For controls that have a row to themselves. After a caption it would reach 84 + 196 = 280
// pixels, so the captioned string boxes pass 104 or 80 instead.
const int kWideWidth = 196;

// Writes the controls of one page, each appended to the block made last.
class PageAuthor {
public:
    // Keeps a reference to the page, which must outlive the author. Block has to be called before
    // any other control is added, because until then mBlock names no block; the page functions see
    // to this by calling ModeButtons first.
    explicit PageAuthor(EdyPage& page) : mPage(page) {}

    // A new block; the controls after it go into it. A folded block starts closed.
    void Block(const std::string& id, const std::string& label, int color, bool folded = false) {
        // The colour is a small number in slot 6, not an RGB value; the pages here use 0 to 5.
        Add("block", {Js(id), Js(label), kNone, kNone, kNone, kNone, Num(color), kNone, kFalse, kFalse});
        // Set after the block's own control has been added. From here on the other controls write
        // this id into their values, and that is what ties them to the block, until the next call
        // replaces it.
        mBlock = id;
        // The fold is a script control of its own, added after the block so that it follows the
        // block it names. The id goes through Js because it stands as a string inside the
        // JavaScript.
        if (folded) Script("zrk_fold_block(" + Js(id) + ");");
    }

    // A text; with a read, "lua to get value" may change it.
    void Label(const std::string& text, bool newLine = false, int width = 0, const std::string& read = "",
               const std::string& id = "") {
        // Without an id the label gets a counted one such as text_3. Labels with a read script
        // pass an id of their own in these pages, which stays the same when captions are added
        // above them. A width of 0 means that no width is given.
        Add("label", {Js(id.empty() ? NextId("text") : id), Js(text), Js(read), kNone, Js(mBlock), Flag(newLine),
                      width > 0 ? Num(width) : kNone});
    }

    // A label of the label column.
    void Caption(const std::string& text) { Label(text, false, kLabelWidth); }

    // Both ends of the range must be finite: unlike Number, this writes them straight through Num.
    void Slider(const std::string& id, double low, double high, double step, const std::string& onChange,
                const std::string& read, const std::string& hint, int width = kSliderWidth) {
        // The low end goes in twice, first into slot 1, which Number leaves at kNone, and then as
        // the lower limit in slot 2. The fixed kTrue near the end is the new-line flag, so a
        // slider closes its row.
        Add("slider", {Js(id), Num(low), Num(low), Num(high), Num(step), Js(onChange), Js(read), Js(hint),
                       Js(mBlock), kTrue, Num(width)});
    }

    // Pass -INFINITY or INFINITY for a side without a limit.
    void Number(const std::string& id, double low, double high, bool floats, const std::string& onChange,
                const std::string& read, const std::string& hint, int width = kNumberWidth, bool newLine = true) {
        // Each limit is tested on its own, so one side may be open: a low of 0.001 with an
        // infinite high fills slot 2 and leaves slot 3 at kNone. Without the test the page would
        // hold the word inf, which JavaScript would take for a variable name.
        Add("number", {Js(id), kNone, std::isfinite(low) ? Num(low) : kNone,
                       std::isfinite(high) ? Num(high) : kNone, kNone, Flag(floats), Js(onChange), Js(read), Js(hint),
                       Js(mBlock), Flag(newLine), Num(width), kNone});
    }

    // Ticking and unticking have a script each, so neither needs the $v placeholder. The checked
    // argument is the state the box starts with; it matters most for boxes with no read script,
    // since nothing corrects it there.
    void Check(const std::string& id, const std::string& label, bool checked, const std::string& onCheck,
               const std::string& onUncheck, const std::string& read, const std::string& hint) {
        Add("checkbox", {Js(id), Js(label), Flag(checked), Js(onCheck), Js(onUncheck), Js(read), Js(hint), Js(mBlock),
                         kTrue});
    }

    void Radio(const std::string& id, const std::string& group, const std::string& label, int value,
               const std::string& onClick, const std::string& read, const std::string& hint, bool newLine) {
        Add("radio", {Js(id), Js(group), Js(label), Num(value), Js(onClick), Js(read), Js(hint), Js(mBlock),
                      Flag(newLine)});
    }

    // With newLine set, the button is the last one in its row. The visibility argument is Lua too:
    // UNDO and REDO pass a script there that shows or hides the button according to CanUndo() and
    // CanRedo().
    void Button(const std::string& id, const std::string& label, const std::string& onClick, const std::string& hint,
                bool newLine = false, const std::string& visibility = "", const std::string& read = "") {
        Add("button", {Js(id), Js(label), kNone, kNone, Js(onClick), Js(read), Js(hint), Js(mBlock), Flag(newLine),
                       Js(visibility), kNone, kNone, kNone});
    }

    // A maxLength of 0 means that no limit is written. The name boxes pass 16, while the
    // scenario's file name box leaves it at 0.
    void StringBox(const std::string& id, const std::string& onChange, const std::string& read,
                   const std::string& hint, int width = kWideWidth, int maxLength = 0) {
        Add("stringbox", {Js(id), kNone, Js(onChange), Js(read), Js(hint), Js(mBlock), kTrue, Num(width), kNone,
                          maxLength > 0 ? Num(maxLength) : kNone});
    }

    void TextBox(const std::string& id, int rows, const std::string& onChange, const std::string& read,
                 const std::string& hint) {
        // The row count comes before the width here, while LuaBox puts the width first and then a
        // height. The two lists look alike but cannot be swapped.
        Add("textbox", {Js(id), kNone, Num(rows), Num(kWideWidth), Js(onChange), Js(read), Js(hint), Js(mBlock),
                        kTrue});
    }

    void LuaBox(const std::string& id, int height, const std::string& onChange, const std::string& read,
                const std::string& hint) {
        Add("luabox", {Js(id), kNone, Num(kWideWidth), Num(height), Js(onChange), Js(read), Js(hint), Js(mBlock),
                       kTrue});
    }

    void Color(const std::string& id, const std::string& label, const std::string& onChange, const std::string& read,
               const std::string& hint) {
        Add("color", {Js(id), Js(label), Num(28), Num(14), Js(onChange), Js(read), Js(hint), Js(mBlock), kTrue});
    }

    // The copy and paste scripts are optional; of the lists here, only the robot's objects and
    // joints pass them.
    void ListBox(const std::string& id, int lines, const std::string& onSelect, const std::string& read,
                 const std::string& hint, const std::string& luaCopy = "", const std::string& luaPaste = "") {
        Add("listbox", {Js(id), Num(lines), Num(kWideWidth), kNone, Js(onSelect), kNone, Js(read), Js(hint), kNone,
                        Js(mBlock), kTrue, Js(luaCopy), Js(luaPaste)});
    }

    // Without onClick the picture is for looking at, as on the terrain and object pages. The robot
    // page passes a script, so there a click changes the object's picture.
    void Texture(const std::string& id, const std::string& read, const std::string& hint,
                 const std::string& onClick = "") {
        Add("texture", {Js(id), kNone, Num(kWideWidth), Num(96), Js(read), Js(hint), Js(mBlock), kTrue, kTrue,
                        kFalse, Js(onClick)});
    }

    // Ends a row of buttons that were added in a loop, where no single button carries the new-line
    // flag.
    void NewLine() { Add("br", {Js(NextId("br")), Js(mBlock)}); }

    // The text is written as code, not as a quoted literal, so the caller must quote the strings
    // inside it, as Block does with Js(id).
    void Script(const std::string& javascript) { Add("javascript", {javascript}); }

private:
    // The order of the list is the slot layout of the control type: the first text goes into slot
    // 0, the next into slot 1. Adding or dropping a value in the middle moves the later ones into
    // the wrong slots, so put kNone where a slot has nothing.
    void Add(const char* type, std::initializer_list<std::string> values) {
        EdyControl* control = mPage.AppendControl();
        // If the page gives no control or the type is refused, the values are dropped without a
        // message and the caller goes on with the next control.
        if (!control || !control->SetType(type)) return;
        int32_t slot = 0;
        for (const std::string& value : values) control->SetValue(slot++, value);
    }

    // One counter serves every kind, so a caption followed by a line break gives text_1 and br_2.
    // It starts again with each PageAuthor, so these ids are unique within one page and not across
    // pages.
    std::string NextId(const char* kind) { return std::string(kind) + "_" + std::to_string(++mCounter); }

    // Not owned; AuthorEditPages passes a page that belongs to the builder.
    EdyPage& mPage;
    // Id of the block opened last, written into the controls that follow it.
    std::string mBlock;
    int mCounter = 0;
};

// ---------------------------------------------------------------------------
// Rows: a caption and the control that edits one value of an object (a Lua
// expression that may be nil, such as scene:ST()).

void FloatRow(PageAuthor& a, const std::string& caption, const std::string& id, const std::string& object,
              const std::string& getter, const std::string& setter, double low, double high, double step,
              const std::string& hint) {
    // The caption does not end the row, so the slider lands beside it.
    a.Caption(caption);
    // The setter and getter are bare method names that are pasted into Lua. For toy_slippery the
    // change script becomes: local o = scene:ST() if o then o:SetSlippery($v) end. The
    // placeholders $v and $id stay in the text as they are; nothing in this code replaces them.
    a.Slider(id, low, high, step, With(object, "o:" + setter + "($v)"),
             With(object, "zrk:EdyUpdateSlider('$id', o:" + getter + "())"), hint);
}

// The limits default to infinities, which Number turns into open sides, so a row without limits
// accepts either sign. Pass floats as false for counts and layers.
void NumberRow(PageAuthor& a, const std::string& caption, const std::string& id, const std::string& object,
               const std::string& getter, const std::string& setter, bool floats, const std::string& hint,
               double low = -INFINITY, double high = INFINITY) {
    a.Caption(caption);
    a.Number(id, low, high, floats, With(object, "o:" + setter + "($v)"),
             With(object, "zrk:EdyUpdateNumber('$id', o:" + getter + "())"), hint);
}

// The box starts unticked and the read script puts in the object's real state. A switch without a
// getter cannot use this row and has to call Check itself, as the toy's balancer does.
void FlagRow(PageAuthor& a, const std::string& label, const std::string& id, const std::string& object,
             const std::string& getter, const std::string& setter, const std::string& hint) {
    a.Check(id, label, false, With(object, "o:" + setter + "(true)"), With(object, "o:" + setter + "(false)"),
            With(object, "zrk:EdyUpdateCheckbox('$id', o:" + getter + "())"), hint);
}

// A value shown as a label (read only); the expression is Lua on o.
void ShowRow(PageAuthor& a, const std::string& caption, const std::string& id, const std::string& object,
             const std::string& expression) {
    a.Caption(caption);
    // Unlike With, this script updates the label even when the object is nil, so the row falls
    // back to '-'. The and/or form also shows '-' for an expression that is nil or false, so
    // yes/no values must be turned into words first, in brackets: without them a missing toy would
    // give 'No' instead of '-'. A zero counts as true in Lua and is shown as 0.
    a.Label("-", true, 0, "local o = " + object + " zrk:EdyUpdateLabel('$id', o and " + expression + " or '-')", id);
}

// The buttons that switch the edit mode, on every page.
void ModeButtons(PageAuthor& a) {
    // The position in the list is the number sent to EdyRequestEditWhat, and it must match the
    // order of kPages in AuthorEditPages. Surplus names would not compile, but a missing one would
    // leave a null pointer that the loop below turns into a string.
    static const char* const kModes[kEdyPageCount] = {"SCENE",  "TERRAIN", "OBJECT", "JOINT", "ROBOT",    "PARTICLES",
                                                      "LIGHT",  "LAYERS",  "WATER",  "SCENARIO", "TESTS"};
    a.Block("modes", "EDIT", 5);
    for (int i = 0; i < kEdyPageCount; ++i)
        a.Button("mode_" + std::to_string(i), kModes[i], "zrk:EdyRequestEditWhat(" + std::to_string(i) + ")",
                 std::string("edit ") + kModes[i]);
}

// ---------------------------------------------------------------------------
// The pages

void ScenePage(PageAuthor& a) {
    // Comes first on the page because it opens a block; the page's own Block call then takes over
    // for the controls after it.
    ModeButtons(a);
    a.Block("physics", "PHYSICS", 0);
    a.Caption("gravity");
    // These scripts call zrk directly instead of going through With, so they carry no test for
    // nil.
    a.Slider("gravity", 0, 3000, 10, "zrk:SetGravity($v)", "zrk:EdyUpdateSlider('$id', zrk:GetGravity())",
             "downward acceleration, world units per second squared (1000)");
    a.Caption("ticks/second");
    a.Number("frequency", 30, 1000, false, "zrk:SetPhysicsFrequency($v)",
             "zrk:EdyUpdateNumber('$id', zrk:GetPhysicsFrequency())", "physics ticks per second (210)");
    a.Caption("vel. passes");
    a.Number("vel_iterations", 1, 1000, false, "zrk:SetVelIterations($v)",
             "zrk:EdyUpdateNumber('$id', zrk:GetVelIterations())", "most velocity passes per island and tick (100)");
    a.Caption("joint SSP");
    a.Slider("joints_ssp", 0, 1, 0.01, "zrk:SetJoints_SSP($v)", "zrk:EdyUpdateSlider('$id', zrk:GetJoints_SSP())",
             "how much of a joint's drift is corrected each tick (0.14)");
    a.Caption("MaxvABPSq");
    // The low end is 0 and the high end is open, so only the lower limit is written to the
    // control.
    a.Number("maxvabp", 0, INFINITY, true, "zrk:SetMaxvABPSquared($v)",
             "zrk:EdyUpdateNumber('$id', zrk:GetMaxvABPSquared())",
             "MaxvABPSquared: the velocity passes stop below this squared approach velocity (40)");
    a.Check("sleeping", "toys may fall asleep", true, "zrk:SetSleepingEnabled(true)", "zrk:SetSleepingEnabled(false)",
            "zrk:EdyUpdateCheckbox('$id', zrk:GetSleepingEnabled())", "sleeping toys are not stepped");
    a.Label("to every toy (set only, not read back):", true);
    a.Caption("restitution");
    // The empty read script goes with the label above: the value is sent to the toys and the box
    // is not refreshed from them.
    a.Number("restitution_all", 0, 1, true, "zrk:SetRestitutionToAllObjects($v)", "",
             "written into every toy of the scene; each toy keeps its own afterwards");
    a.Caption("elasticity");
    a.Number("elasticity_all", 0, INFINITY, true, "zrk:SetElasticityToAllObjects($v)", "",
             "written into every toy of the scene; each toy keeps its own afterwards");

    // One row of the table below: the control id, the label, the zrk setter that is called with
    // true or false, and the state the box shows at first.
    struct Switch {
        const char* mId;
        const char* mLabel;
        const char* mSetter;
        bool mOn;
    };
    // Keep mOn equal to the state the engine starts with. With no getter to ask, a wrong value
    // here would show a wrong tick until somebody clicks the box.
    static const Switch kSolver[] = {
        {"solve_pnt", "point contacts toy-toy", "SetSolvePntColToyToy", true},
        {"solve_line", "line contacts toy-toy", "SetSolveLineColToyToy", true},
        {"solve_pen", "penetration contacts", "SetSolvePenContacts", true},
        {"solve_joints", "joints", "SetSolveJoints", true},
        {"unpenetrate", "unpenetrate", "SetUnPenetrate", true},
        {"immediate", "immediate impulses", "SetImmediateImpulses", true},
        {"angle_morph", "vector angle morph", "SetVectorAngleMorph", false},
        {"normals1", "normalize response normals 1", "SetNormalizeResponseNormals1", true},
        {"normals2", "normalize response normals 2", "SetNormalizeResponseNormals2", false},
        {"normal2_negate", "col normal 2 negate", "SetColNormal2Negate", false},
        {"old_response", "old response functions", "SetOldResponseFunctions", false},
    };
    a.Block("solver", "SOLVER SWITCHES", 1, true);
    a.Label("Set only: the engine cannot read these back, so a box shows what was set here last (or the start "
            "value).",
            true);
    // For solve_pnt the scripts are zrk:SetSolvePntColToyToy(true) and
    // zrk:SetSolvePntColToyToy(false). The read script stays empty, and the label and hint tell
    // the user so.
    for (const Switch& s : kSolver)
        a.Check(s.mId, std::string(s.mLabel) + " (set only)", s.mOn, std::string("zrk:") + s.mSetter + "(true)",
                std::string("zrk:") + s.mSetter + "(false)", "", "sets the switch; it cannot be read back");

    // The first text is the field name as Lua sees it and is used for the id, the scripts and the
    // hint; the second is only the label. Renaming a field in the engine means changing it here
    // and in the shorter table of LayersPage.
    static const char* const kDrawOptions[][2] = {
        {"mGrid", "grid"},
        {"mTerrain", "terrain"},
        {"mAllTerrainObjsVectorBorder", "all terrain: borders"},
        {"mAllTerrainObjsBoundBox", "all terrain: boxes"},
        {"mAllTerrainObjsTriangles", "all terrain: triangles"},
        {"mAllTerrainObjsBeziers", "all terrain: beziers"},
        {"mAllTerrainObjsBezierVectors", "all terrain: bezier vectors"},
        {"mSelTerrainObjsVectorBorder", "selected terrain: borders"},
        {"mSelTerrainObjsBoundBox", "selected terrain: boxes"},
        {"mSelTerrainObjsTriangles", "selected terrain: triangles"},
        {"mSelTerrainObjsBeziers", "selected terrain: beziers"},
        {"mSelTerrainObjsBezierVectors", "selected terrain: bezier vectors"},
        {"mToyPoints", "toy points"},
        {"mToyContacts", "toy contacts"},
        {"mToyDiagonals", "toy diagonals"},
        {"mToyImpulses", "toy impulses"},
        {"mToySprings", "toy springs"},
        {"mToyMoveVectors", "toy move vectors"},
        {"mToyPiles", "penetration piles"},
        {"mJoints", "joints"},
        {"mJointConstraints", "joint constraints"},
        {"mRobotBuilderJoints", "robot editor: joints"},
        {"mRobotBuilderObjects", "robot editor: objects"},
        {"mRobotBuilderTriangles", "robot editor: triangles"},
        {"mRobotBuilderGrid", "robot editor: grid"},
        {"mDoRenderScene", "draw the scene"},
        {"mTestVisible", "test drawing"},
    };
    a.Block("draw", "DRAW OPTIONS", 2, true);
    for (const auto& option : kDrawOptions) {
        // An option is a plain field, so ticking is an assignment such as
        // scene:GetDrawOptions().mGrid = true instead of a setter call, and the same expression
        // serves to read it back.
        const std::string field = std::string("scene:GetDrawOptions().") + option[0];
        a.Check(std::string("draw_") + option[0], option[1], false, field + " = true", field + " = false",
                "zrk:EdyUpdateCheckbox('$id', " + field + ")", std::string("draw option ") + option[0]);
    }

    // The two window numbers store a wanted size and the RESIZE WINDOW button asks for it to be
    // applied, so width and height can both be typed before anything changes.
    a.Block("run", "RUN AND WINDOW", 3, true);
    a.Button("reset", "RESTART", "zrk:Reset()", "start the scene again (a new recorded run)");
    a.Button("replay", "REPLAY", "zrk:Replay()", "replay the recorded run", true);
    a.Caption("fps");
    a.Label("-", true, 0, "zrk:EdyUpdateLabel('$id', zrk:GetCurrentFPS())", "fps");
    a.Caption("window w");
    a.Number("window_w", 256, 8192, false, "zrk:SetWannaResizeWindowSizeX($v)",
             "zrk:EdyUpdateNumber('$id', zrk:GetWannaResizeWindowSizeX())", "the wanted width of the program window");
    a.Caption("window h");
    a.Number("window_h", 256, 8192, false, "zrk:SetWannaResizeWindowSizeY($v)",
             "zrk:EdyUpdateNumber('$id', zrk:GetWannaResizeWindowSizeY())", "the wanted height of the program window");
    a.Button("resize", "RESIZE WINDOW", "zrk:AskToResizeWindow()", "give the program window the size above", true);
    // Layouts are numbered from 1 to 3, and the number goes into the Lua call, the ids and the
    // hints. SAVE leaves the row open and LOAD closes it.
    for (int n = 1; n <= 3; ++n) {
        const std::string number = std::to_string(n);
        a.Caption("layout " + number);
        a.Button("layout_save_" + number, "SAVE", "zrk:SaveWindowsLayout(" + number + ")",
                 "keep the place and size of every editor window as layout " + number);
        a.Button("layout_load_" + number, "LOAD", "zrk:LoadWindowsLayout(" + number + ")",
                 "put the editor windows where layout " + number + " has them", true);
    }
}

void TerrainPage(PageAuthor& a) {
    ModeButtons(a);
    a.Block("sto", "SELECTED TERRAIN OBJECT", 0);
    // With nothing selected the script passes '' as the picture's name, so the control is still
    // updated and does not keep the last object's picture.
    a.Texture("sto_picture", "local o = scene:STO() zrk:EdyUpdateTexture('$id', o and o:GetOrigTextureFn() or '')",
              "the picture of the current terrain object");
    // The expression does not use o, but the row still shows '-' when nothing is selected, because
    // o is tested before the layer is asked for.
    ShowRow(a, "layer", "sto_layer", "scene:STO()", "scene:STO_GetLayer()");

    a.Block("sto_collide", "COLLISIONS", 1);
    // The STO_ calls are methods of the scene, not of the selected object, so these scripts have
    // no o and no test for nil.
    a.Check("sto_collisions", "collides", false, "scene:STO_SetCollisions(true)", "scene:STO_SetCollisions(false)",
            "zrk:EdyUpdateCheckbox('$id', scene:STO_GetCollisions())", "toys bounce off it ([ and ] keys too)");
    a.Check("sto_pass_dynamics", "toys pass", false, "scene:STO_SetPassDynamics(true)",
            "scene:STO_SetPassDynamics(false)", "zrk:EdyUpdateCheckbox('$id', scene:STO_GetPassDynamics())",
            "toys go through it");
    a.Check("sto_pass_particles", "particles pass", false, "scene:STO_SetPassParticles(true)",
            "scene:STO_SetPassParticles(false)", "zrk:EdyUpdateCheckbox('$id', scene:STO_GetPassParticles())",
            "particles go through it");
    a.Caption("slippery");
    a.Slider("sto_slippery", 0, 1, 0.01, "scene:STO_SetSlippery($v)",
             "zrk:EdyUpdateSlider('$id', scene:STO_GetSlippery())", "0 full friction, 1 none");

    // Each of the two colours has two controls that write the same value, so each control reads
    // the current colour first and replaces just its own part. With a fill alpha of 100, picking
    // red stores red with alpha 100. $v is named twice in the picker's script and must mean the
    // same colour both times, or the alpha put back would be lost.
    a.Block("sto_material", "MATERIAL", 2);
    // The picker hands back a whole colour; the alpha of each colour has a slider of its own.
    a.Color("sto_fill", "fill colour",
            "local old = scene:STO_GetFillColor() $v.mAlpha = old.mAlpha scene:STO_SetFillColor($v)",
            "zrk:EdyUpdateColor('$id', scene:STO_GetFillColor())", "the colour the picture is drawn with");
    a.Caption("fill alpha");
    // The mirror of the picker's script: red, green and blue come from the current colour and only
    // mAlpha is replaced before the whole colour is stored.
    a.Slider("sto_fill_alpha", 0, 255, 1,
             "local c = scene:STO_GetFillColor() c.mAlpha = $v scene:STO_SetFillColor(c)",
             "zrk:EdyUpdateSlider('$id', scene:STO_GetFillColor().mAlpha)", "the fill colour's alpha");
    a.Color("sto_fog", "fog colour",
            "local old = scene:STO_GetFogColor() $v.mAlpha = old.mAlpha scene:STO_SetFogColor($v)",
            "zrk:EdyUpdateColor('$id', scene:STO_GetFogColor())", "the colour its depth fog fades to");
    a.Caption("fog alpha");
    a.Slider("sto_fog_alpha", 0, 255, 1, "local c = scene:STO_GetFogColor() c.mAlpha = $v scene:STO_SetFogColor(c)",
             "zrk:EdyUpdateSlider('$id', scene:STO_GetFogColor().mAlpha)", "how much fog (0 none)");
    a.Caption("blender");
    a.Number("sto_blender", 0, 16, false, "scene:STO_SetBlender($v)",
             "zrk:EdyUpdateNumber('$id', scene:STO_GetBlender())", "the blend mode of the fill");
    a.Caption("colour op");
    a.Number("sto_texcolorop", 0, 16, false, "scene:STO_SetTexColorOp($v)",
             "zrk:EdyUpdateNumber('$id', scene:STO_GetTexColorOp())", "how the texture and the colour combine");
    a.Caption("alpha ref");
    a.Number("sto_alphaextrude", 0, 255, false, "scene:STO_SetAlphaExtrude($v)",
             "zrk:EdyUpdateNumber('$id', scene:STO_GetAlphaExtrude())", "the alpha reference of the fill");
    a.Check("sto_lighted", "lit by the lights", true, "scene:STO_SetLighted(true)", "scene:STO_SetLighted(false)",
            "zrk:EdyUpdateCheckbox('$id', scene:STO_GetLighted())", "the scene's lights light it");
    a.Button("sto_default_material", "DEFAULT MATERIAL", "scene:STO_SetDefaultMaterial()",
             "white fill, no fog, plain blending, lit", true);

    a.Block("sto_shape", "MOVE, TURN, SCALE", 3);
    // The four angles are steps added to the present one, two coarse and two fine, so there is no
    // value to read back.
    a.Caption("turn");
    // Adding 100 keeps the minus sign out of the ids: -15 gives sto_rotate_85 and 15 gives
    // sto_rotate_115. The label needs its plus sign added, while std::to_string writes the minus
    // itself.
    for (int degrees : {-15, -1, 1, 15})
        a.Button("sto_rotate_" + std::to_string(degrees + 100), (degrees > 0 ? "+" : "") + std::to_string(degrees),
                 "scene:STO_Rotate(" + std::to_string(degrees) + ")", "turn the selected objects, degrees");
    // The turn buttons leave their row open, so without this the next caption would land beside
    // them.
    a.NewLine();
    a.Caption("scale");
    // The values are percentages, with 100 meaning no change, so 99 and 101 are the fine steps and
    // 90 and 110 the coarse ones.
    for (int percent : {90, 99, 101, 110})
        a.Button("sto_scale_" + std::to_string(percent), std::to_string(percent) + "%",
                 "scene:STO_Scale(" + std::to_string(percent) + ")", "scale the selected objects");
    a.NewLine();
    a.Caption("scale x, y");
    // A value of 100 leaves its axis alone: (110, 100) changes the width and (100, 110) the
    // height.
    a.Button("sto_scale_x", "x 110%", "scene:STO_ScaleXY(110, 100)", "widen the selected objects");
    a.Button("sto_scale_y", "y 110%", "scene:STO_ScaleXY(100, 110)", "heighten the selected objects", true);
    a.Caption("move");
    a.Button("sto_left", "<", "scene:STO_MoveXY(-10, 0)", "move left 10 units");
    a.Button("sto_right", ">", "scene:STO_MoveXY(10, 0)", "move right 10 units");
    // Up is negative because y grows downward in the world.
    a.Button("sto_up", "^", "scene:STO_MoveXY(0, -10)", "move up 10 units");
    a.Button("sto_down", "v", "scene:STO_MoveXY(0, 10)", "move down 10 units", true);
    a.Caption("fragments x");
    // The two numbers are kept in a Lua global because the typing and the button are separate
    // scripts, and a local would be gone by the time the button runs. The first script to run
    // creates the pair as 8, 8. Typing 12 here makes it 12, 8, and SET FRAGMENTS then calls
    // STO_SetFragments(12, 8).
    a.Number("sto_frag_x", 1, 256, false, "ZrkTerrainFragments = ZrkTerrainFragments or {8, 8} ZrkTerrainFragments[1] = $v",
             "", "columns of the bend grid for SET FRAGMENTS");
    a.Caption("fragments y");
    a.Number("sto_frag_y", 1, 256, false, "ZrkTerrainFragments = ZrkTerrainFragments or {8, 8} ZrkTerrainFragments[2] = $v",
             "", "rows of the bend grid for SET FRAGMENTS");
    // Falls back to 8, 8 when neither box has been used. The same default stands in both number
    // scripts, so change all three together.
    a.Button("sto_fragments", "SET FRAGMENTS",
             "local f = ZrkTerrainFragments or {8, 8} scene:STO_SetFragments(f[1], f[2])",
             "give the selected objects a bend grid of that many columns and rows");
    a.Button("sto_default_fragments", "DEFAULT", "scene:STO_SetDefaultFragments()", "the bend grid they started with",
             true);

    a.Block("terrain_keys", "MOUSE AND KEYS", 4, true);
    a.Label("click: pick (again: the one below); Shift+drag: move; Ctrl+drag: turn; Shift+Ctrl+drag: scale; "
            "Tab or Return+drag: bend grid handles; Insert: add the texture library's picture; Ctrl+Insert: copy; "
            "Delete; Page Up/Down: picture; Home/End: order; Ctrl+Home/End: layer; [ ]: collisions off/on",
            true);
}

void ObjectPage(PageAuthor& a) {
    // Used for the rows and for With; the scripts written out in full below repeat the expression,
    // so a change here must be made there too.
    const std::string t = "scene:ST()";
    ModeButtons(a);
    a.Block("toy", "SELECTED TOY", 0);
    a.Texture("toy_picture", "local o = scene:ST() zrk:EdyUpdateTexture('$id', o and o:GetMainTextureFn() or '')",
              "the toy's picture");
    // The setter is skipped when no toy is selected, while the read script still runs and empties
    // the box. The name comes through GetInString() because GetName() of a toy does not return a
    // plain string, unlike the robot definition's GetName().
    a.Caption("name");
    a.StringBox("toy_name", With(t, "o:SetName($v)"),
                "local o = scene:ST() zrk:EdyUpdateStringBox('$id', o and o:GetName():GetInString() or '')",
                "the toy's name, at most 16 characters", 104, 16);
    ShowRow(a, "position", "toy_position", t, "o:GetPosition()");
    ShowRow(a, "orientation", "toy_orientation", t, "o:GetOrientation()");
    ShowRow(a, "velocity", "toy_velocity", t, "o:GetVelocity()");
    ShowRow(a, "spin", "toy_spin", t, "o:GetAngularVelocity()");
    // The brackets keep this and/or pair apart from the one ShowRow puts around it.
    ShowRow(a, "asleep", "toy_sleeping", t, "(o:GetSleeping() and 'Yes' or 'No')");
    // Two statements under one test; Lua needs no separator between them. The turning has to be
    // cleared as well, since the velocity covers only the movement along x and y.
    a.Button("toy_stop", "STOP", With(t, "o:SetVelocity(VectorF(0, 0)) o:SetAngularVelocity(0)"),
             "take the toy's motion away", true);

    a.Block("toy_mass", "MASS", 1);
    // The lower limit of 0.001 keeps zero and negative values out of the box; the upper side stays
    // open.
    NumberRow(a, "density", "toy_density", t, "GetDensity", "SetDensity", true, "mass per area (1)", 0.001);
    NumberRow(a, "volume z", "toy_volume", t, "GetVolumeZ", "SetVolumeZ", true, "depth of the toy (1)", 0.001);
    ShowRow(a, "area", "toy_area", t, "o:GetArea()");
    ShowRow(a, "weight", "toy_weight", t, "o:GetWeight()");
    ShowRow(a, "start weight", "toy_orig_weight", t, "o:GetOrigWeight()");
    ShowRow(a, "inertia", "toy_inertia", t, "o:GetMomentOfInertia()");

    a.Block("toy_material", "SURFACE AND AIR", 2);
    // The numbers in brackets in these hints are only text for the user. The slider takes its
    // value from the getter, so changing a hint changes nothing else.
    FloatRow(a, "restitution", "toy_restitution", t, "GetRestitution", "SetRestitution", 0, 1, 0.01,
             "bounce off toys (0.13)");
    FloatRow(a, "with terrain", "toy_restitution_terrain", t, "GetRestitutionWithTerrain", "SetRestitutionWithTerrain",
             0, 1, 0.01, "bounce off terrain (0.13)");
    FloatRow(a, "slippery", "toy_slippery", t, "GetSlippery", "SetSlippery", 0, 1, 0.01, "0 full friction, 1 none");
    FloatRow(a, "air friction", "toy_air", t, "GetAirFriction", "SetAirFriction", 0, 2, 0.01, "(0.2)");
    FloatRow(a, "air spin", "toy_air_spin", t, "GetAirAngularFriction", "SetAirAngularFriction", 0, 2, 0.01,
             "(0.2)");
    FloatRow(a, "motion blur", "toy_blur", t, "GetMotionBlurIntensity", "SetMotionBlurIntensity", 0, 1, 0.01,
             "the ghosts drawn behind a fast toy (1)");
    FlagRow(a, "does not bounce off toys", "toy_nobounce", t, "GetDontBounceOffToys", "SetDontBounceOffToys",
            "passes through other toys");
    FlagRow(a, "not off its robot's toys", "toy_nobounce_robot", t, "GetDontBounceOffRobotLinked",
            "SetDontBounceOffRobotLinked", "passes through the toys of its own robot");

    a.Block("toy_sleep", "SLEEP", 3, true);
    FlagRow(a, "may sleep", "toy_allow_sleep", t, "GetAllowSleep", "SetAllowSleep", "a resting toy stops being stepped");
    FlagRow(a, "not while jointed", "toy_deny_sleep", t, "GetDenySleepIfJointed", "SetDenySleepIfJointed",
            "a toy with joints stays awake");
    // Built from Check because there is a setter but no getter. The box starts unticked and keeps
    // the last click, even when another toy is selected.
    a.Check("toy_balancer", "balancer (set only)", false, With(t, "o:SetBalancer(true)"),
            With(t, "o:SetBalancer(false)"), "", "keeps the toy upright; cannot be read back");

    a.Block("toy_dents", "DENTS", 4, true);
    FlagRow(a, "dents", "toy_plastic", t, "GetAllowPlasticDeform", "SetAllowPlasticDeform", "hits dent the toy");
    NumberRow(a, "dent power", "toy_deform_power", t, "GetDeformPower", "SetDeformPower", true, "(1)");
    NumberRow(a, "dent impulse", "toy_deform_impulse", t, "GetMinimalImpulseToDeform", "SetMinimalImpulseToDeform",
              true, "(100)");
    NumberRow(a, "vs bullets", "toy_bullet", t, "GetBulletDeformResistance", "SetBulletDeformResistance", true,
              "(1)");
    ShowRow(a, "dented", "toy_deformed", t, "o:GetDeformedHowMuch()");
    ShowRow(a, "dents", "toy_deformed_count", t, "o:GetDeformedCount()");

    a.Block("toy_break", "BREAKING", 5, true);
    NumberRow(a, "hull breaks", "toy_break_hull", t, "GetMinimalImpulseToBreakHull", "SetMinimalImpulseToBreakHull",
              true, "impulse that breaks the hull (1000)");
    NumberRow(a, "core breaks", "toy_break_core", t, "GetMinimalImpulseToBreakCore", "SetMinimalImpulseToBreakCore",
              true, "impulse that breaks the core (10000)");
    FlagRow(a, "core breaks too", "toy_break_core_too", t, "GetBreakToyCoreToo", "SetBreakToyCoreToo",
            "a break may split the core");
    FloatRow(a, "line shifter", "toy_break_shift", t, "GetBreakLineDirectionShifter", "SetBreakLineDirectionShifter",
             0, 1, 0.01, "(0.1)");
    FloatRow(a, "line random", "toy_break_random", t, "GetBreakLineRandomizer", "SetBreakLineRandomizer", 0, 1,
             0.01, "(0.5)");
    // A whole number from 0 to 16, so floats is false and both limits are given.
    NumberRow(a, "more parts", "toy_break_parts", t, "GetBreakToyToMoreParts", "SetBreakToyToMoreParts", false,
              "extra pieces a break makes", 0, 16);

    a.Block("toy_elastic", "ELASTIC", 0, true);
    FlagRow(a, "elastic", "toy_elastic_on", t, "GetAllowElasticDeform", "SetAllowElasticDeform",
            "the toy's mesh springs back");
    // The limit of 1 keeps the step rate from reaching zero.
    NumberRow(a, "frequency", "toy_ed_freq", t, "GetEDFrequency", "SetEDFrequency", true, "spring steps a second (200)",
              1);
    FlagRow(a, "forces min max", "toy_ed_minmax", t, "GetEDForcesDoMinMax", "SetEDForcesDoMinMax", "");
    NumberRow(a, "dist+vel mul", "toy_ed_distvel", t, "GetEDDistPlusVelocityMul", "SetEDDistPlusVelocityMul", true,
              "(1)");
    FlagRow(a, "RK4", "toy_ed_rk4", t, "GetEDEDDoRK4", "SetEDDoRK4", "fourth-order steps");
    FlagRow(a, "vectored springs", "toy_ed_vectored", t, "GetEDVectoredSprings", "SetEDVectoredSprings", "");
    FloatRow(a, "distrib. vel", "toy_ed_distribute", t, "GetEDDistributeVelocities", "SetEDDistributeVelocities", 0,
             1, 0.01, "(0)");
    NumberRow(a, "spring mult", "toy_ed_power", t, "GetEDSpringsPowerMultiplier", "SetEDSpringsPowerMultiplier",
              true, "(1)");
    FloatRow(a, "damping", "toy_ed_damping", t, "GetEDSpringsDumping", "SetEDSpringsDumping", 0, 1, 0.001, "(0.99)");
    FlagRow(a, "keep area", "toy_ed_area", t, "GetEDAreaPreservationDeform", "SetEDAreaPreservationDeform", "");
    NumberRow(a, "hit power", "toy_ed_hit_power", t, "GetEDDeformImpulsePower", "SetEDDeformImpulsePower", true,
              "(0.0005)");
    NumberRow(a, "hit range", "toy_ed_hit_range", t, "GetEDDeformImpulseRange", "SetEDDeformImpulseRange", true, "(50)");
    // A choice among the styles 0, 1, 2 and 3, typed as a whole number.
    NumberRow(a, "hit style", "toy_ed_hit_style", t, "GetEDDeformImpulseStyle", "SetEDDeformImpulseStyle", false,
              "0 to 3", 0, 3);
    ShowRow(a, "springs", "toy_ed_count", t, "o:GetEDSpringsCount()");
    a.Button("toy_ed_reset", "RESET SHAPE", With(t, "o:EDResetDeform()"), "back to the rest shape", true);
    // The ring number ends the switch's name but stands in the middle of the power's name: ring 3
    // uses GetEDDoBorderSprings3 and GetEDBorderSprings3Power. The id carries it too, which keeps
    // the sixteen rows apart.
    for (int ring : {1, 2, 3, 4, 5, 6, 7, 8}) {
        const std::string n = std::to_string(ring);
        FlagRow(a, "border springs " + n, "toy_ed_border_" + n, t, "GetEDDoBorderSprings" + n,
                "SetEDDoBorderSprings" + n, "");
        NumberRow(a, "power", "toy_ed_border_power_" + n, t, "GetEDBorderSprings" + n + "Power",
                  "SetEDBorderSprings" + n + "Power", true, "(0.01)");
    }
    // The reaches are listed one by one because they are not consecutive: after 4 come 8 and 12. A
    // number added here needs four Lua methods with matching names.
    for (int reach : {1, 2, 3, 4, 8, 12}) {
        const std::string n = std::to_string(reach);
        FlagRow(a, "springs " + n, "toy_ed_springs_" + n, t, "GetEDDoSprings" + n, "SetEDDoSprings" + n, "");
        NumberRow(a, "power", "toy_ed_springs_power_" + n, t, "GetEDSprings" + n + "Power",
                  "SetEDSprings" + n + "Power", true, "(0.01)");
    }

    a.Block("toy_measured", "MEASURED", 1, true);
    ShowRow(a, "top speed", "toy_max_speed", t, "o:GetMaxVelocityReached()");
    ShowRow(a, "top impulse", "toy_max_impulse", t, "o:GetMaxConstraintReached()");
    a.Button("toy_null_measured", "RESET", With(t, "o:NullMeasuredStuff()"), "start measuring again", true);

    a.Block("object_keys", "MOUSE AND KEYS", 4, true);
    a.Label("click: select a toy; drag: pull it (Shift: harder); I: move it to the mouse; U: pull every toy; "
            "Insert: add a toy of the texture library's picture",
            true);
}

void JointPage(PageAuthor& a) {
    // May be nil when no joint is selected, so the rows below go through With or ShowRow.
    const std::string j = "scene:SJ()";
    ModeButtons(a);
    a.Block("joint", "SELECTED JOINT", 0);
    a.Caption("name");
    a.StringBox("joint_name", With(j, "o:SetName($v)"),
                "local o = scene:SJ() zrk:EdyUpdateStringBox('$id', o and o:GetName():GetInString() or '')",
                "the joint's name, at most 16 characters", 104, 16);
    // The tests run in order, so a joint that answers yes to both questions is shown as 'world',
    // and 'pin' is what is left when both say no. The outer brackets keep the chain apart from
    // ShowRow's own and/or.
    ShowRow(a, "kind", "joint_kind", j, "(o:IsWorldJoint() and 'world' or (o:IsGearJoint() and 'gear' or 'pin'))");
    ShowRow(a, "of a robot", "joint_robot", j, "(o:IsLinkedToRobot() and 'Yes' or 'No')");
    ShowRow(a, "anchor A", "joint_point_a", j, "o:GetPointA()");
    ShowRow(a, "anchor B", "joint_point_b", j, "o:GetPointB()");

    a.Block("joint_motor", "MOTOR AND BRAKE", 1);
    FlagRow(a, "motor on", "joint_motor_on", j, "GetMotorEnabled", "SetMotorEnabled", "the motor drives the joint");
    NumberRow(a, "motor power", "joint_motor_power", j, "GetMotorPower", "SetMotorPower", true, "(0.4)");
    NumberRow(a, "top speed", "joint_motor_speed", j, "GetMotorMaxSpeed", "SetMotorMaxSpeed", true, "(5)");
    NumberRow(a, "brake power", "joint_brake", j, "GetBrakePower", "SetBrakePower", true, "(1)");
    NumberRow(a, "friction", "joint_friction", j, "GetAngularFriction", "SetAngularFriction", true, "(0)");

    a.Block("joint_spring", "SPRING AND GEAR", 2);
    NumberRow(a, "spring power", "joint_spring_power", j, "GetAngularSpringPower", "SetAngularSpringPower", true, "");
    NumberRow(a, "spring angle", "joint_spring_angle", j, "GetAngularSpringAngle", "SetAngularSpringAngle", true,
              "radians");
    NumberRow(a, "gear ratio", "joint_gear", j, "GetGearRatio", "SetGearRatio", true, "B turns ratio times A");
    NumberRow(a, "breaks at", "joint_break", j, "GetBreakJointMinForce", "SetBreakJointMinForce", true,
              "the force that breaks the joint");

    // Both values are squares, as the SqrL in the getters says, so a shown 400 stands for an
    // impulse of 20.
    a.Block("joint_measured", "MEASURED", 3, true);
    ShowRow(a, "impulse^2", "joint_error", j, "o:GetConstraintSqrL()");
    ShowRow(a, "top impulse^2", "joint_max_error", j, "o:GetMaxConstraintReachedSqrL()");
    a.Button("joint_null", "RESET", With(j, "o:NullMeasuredStuff()"), "start measuring again", true);

    a.Block("joint_keys", "MOUSE", 4, true);
    a.Label("click: select the nearest joint (within 10 units)", true);
}

// The robot page: the edited robot definition (scene:SRD(), never nil).
void RobotPage(PageAuthor& a) {
    const std::string d = "scene:SRD()";
    // Builds a call on the definition as text: Def("Undo()") gives scene:SRD():Undo(). It adds no
    // test for nil, because the definition is there even when no robot file has been loaded. The
    // row helpers still wrap their calls in With, which does no harm.
    auto Def = [&](const std::string& call) { return d + ":" + call; };
    ModeButtons(a);
    a.Block("robot", "ROBOT DEFINITION", 0);
    a.Caption("name");
    a.StringBox("robot_name", Def("SetName($v)"), "zrk:EdyUpdateStringBox('$id', scene:SRD():GetName())",
                "the robot's name, at most 16 characters; its file is named after it", 104, 16);
    a.Caption("file");
    a.Label("-", true, 0, "zrk:EdyUpdateLabel('$id', scene:SRD():GetFileName() .. '.robot')", "robot_file");
    a.Caption("changed");
    a.Label("-", true, 0, "zrk:EdyUpdateLabel('$id', scene:SRD():GetChanged())", "robot_changed");
    a.Button("robot_save", "SAVE", "scene:SaveRobotDef()", "write the robot file (the old one goes to backups)");
    a.Button("robot_new", "NEW", "scene:NewRobotTest()", "an empty robot definition");
    // The last argument lands in the visibility slot and not in the read slot, so the script
    // decides whether the button is shown while the click script stays Undo().
    a.Button("robot_undo", "UNDO", Def("Undo()"), "take the last change back", false,
             "zrk:EdyUpdateButtonVisibility('$id', scene:SRD():CanUndo())");
    a.Button("robot_redo", "REDO", Def("Redo()"), "make the change again", true,
             "zrk:EdyUpdateButtonVisibility('$id', scene:SRD():CanRedo())");
    a.Button("robot_go_toy", "EDIT ITS TOY", "zrk:GoEditRobotToy()",
             "the object page with the preview robot's toy of the selected object", true);

    a.Block("robot_versions", "VERSIONS", 1, true);
    // Choosing a line only selects a backup; the definition is replaced when LOAD THIS VERSION is
    // clicked.
    a.ListBox("robot_version_list", 5, Def("SelectPrevVersion($v)"),
              "local o = scene:SRD() zrk:EdyUpdateListBox('$id', o:GetPrevVersionsListArray(), "
              "o:GetPrevVersionSelectedIndex())",
              "the backups of this robot, by time");
    a.Button("robot_load_version", "LOAD THIS VERSION", "zrk:EdyLoadRobotDefPrevVersionSelected()",
             "load the chosen backup (saving makes it current)");
    a.Button("robot_load_current", "CURRENT", "zrk:EdyLoadRobotDefCurrentVersion()", "load the robot file again",
             true);

    a.Block("robot_objects", "OBJECTS", 2);
    // The script keeps the definition in o because it needs two answers from it, the lines and the
    // selected index, and both go into one update. The last two arguments are the list's copy and
    // paste scripts.
    a.ListBox("robot_object_list", 5, Def("SelectObject($v)"),
              "local o = scene:SRD() zrk:EdyUpdateListBox('$id', o:GetObjectsListArray(), o:GetObjectSelectedIndex())",
              "the robot's objects", Def("CopySelectedObject()"), Def("PasteObject()"));
    a.Button("robot_object_add", "ADD", Def("AddObject()"), "a new object after the selected one");
    a.Button("robot_object_delete", "DELETE", Def("DeleteSelectedObject()"), "delete the selected object");
    a.Button("robot_object_up", "UP", Def("ShiftSelectedObject(true)"), "move it up the list");
    a.Button("robot_object_down", "DOWN", Def("ShiftSelectedObject(false)"), "move it down the list", true);
    a.Caption("name");
    a.StringBox("robot_object_name", Def("ObjectSetName($v)"),
                "zrk:EdyUpdateStringBox('$id', scene:SRD():ObjectGetName())", "the object's name", 104, 16);
    // A click on the picture runs the same call as the PICTURE FROM LIBRARY button, so a change to
    // one belongs in the other as well.
    a.Texture("robot_object_picture", "zrk:EdyUpdateTexture('$id', scene:SRD():ObjectGetTexture())",
              "the object's picture; a click gives it the texture library's picture", Def("ObjectSetTextureFromLib()"));
    a.Button("robot_object_texture", "PICTURE FROM LIBRARY", Def("ObjectSetTextureFromLib()"),
             "the texture library's selected picture (F4)", true);
    // Each row holds the caption, the setter and the field that is read back. NumberRow does not
    // fit here, because the four values share one getter, ObjectGetTextureCrop(), and differ only
    // in the field after it.
    static const char* const kCrop[][3] = {{"crop x", "ObjectSetTextureCropX", "mP1.mX"},
                                           {"crop y", "ObjectSetTextureCropY", "mP1.mY"},
                                           {"crop width", "ObjectSetTextureCropXX", "mP2.mX"},
                                           {"crop height", "ObjectSetTextureCropYY", "mP2.mY"}};
    for (const auto& crop : kCrop) {
        a.Caption(crop[0]);
        // The setter's name also makes the id, as in robot_object_ObjectSetTextureCropX. The low
        // end is 0, the high end is open, and pixels are whole numbers.
        a.Number(std::string("robot_object_") + crop[1], 0, INFINITY, false, Def(std::string(crop[1]) + "($v)"),
                 std::string("zrk:EdyUpdateNumber('$id', scene:SRD():ObjectGetTextureCrop().") + crop[2] + ")",
                 "the part of the picture the object takes, pixels (0 0 0 0: all)");
    }
    NumberRow(a, "x", "robot_object_x", d, "ObjectGetPosX", "ObjectSetPosX", true, "from the build position");
    NumberRow(a, "y", "robot_object_y", d, "ObjectGetPosY", "ObjectSetPosY", true, "from the build position");
    NumberRow(a, "orientation", "robot_object_angle", d, "ObjectGetOrientation", "ObjectSetOrientation", true,
              "radians");
    FlagRow(a, "circle", "robot_object_circle", d, "ObjectGetCircleShape", "ObjectSetCircleShape",
            "a round toy instead of the picture's outline");
    FlagRow(a, "master", "robot_object_master", d, "ObjectGetMaster", "ObjectSetMaster",
            "the other objects are placed outward from the masters");

    a.Block("robot_joints", "JOINTS", 3, true);
    a.ListBox("robot_joint_list", 5, Def("SelectJoint($v)"),
              "local o = scene:SRD() zrk:EdyUpdateListBox('$id', o:GetJointsListArray(), o:GetJointSelectedIndex())",
              "the robot's joints", Def("CopySelectedJoint()"), Def("PasteJoint()"));
    a.Button("robot_joint_add", "ADD", Def("AddJoint()"), "a new joint after the selected one");
    a.Button("robot_joint_delete", "DELETE", Def("DeleteSelectedJoint()"), "delete the selected joint");
    a.Button("robot_joint_up", "UP", Def("ShiftSelectedJoint(true)"), "move it up the list");
    a.Button("robot_joint_down", "DOWN", Def("ShiftSelectedJoint(false)"), "move it down the list", true);
    a.Caption("name");
    a.StringBox("robot_joint_name", Def("JointSetName($v)"),
                "zrk:EdyUpdateStringBox('$id', scene:SRD():JointGetName())", "the joint's name", 104, 16);
    // Both ends of a joint have the same controls, so the letter is pasted into ids, captions and
    // method names: side A uses JointGetObjAPosX and JointSetObjAPosX. Each end needs the full set
    // of methods under both letters.
    for (const char* side : {"A", "B"}) {
        const std::string s = side;
        a.Caption("object " + s);
        // The width of 80 instead of 104 leaves room for the = SEL button in the same row: 84 + 80
        // = 164 of the page's 256 pixels.
        a.StringBox("robot_joint_obj_" + s, Def("JointSetObj" + s + "Name($v)"),
                    "zrk:EdyUpdateStringBox('$id', scene:SRD():JointGetObj" + s + "Name())",
                    "the object the joint holds at its " + s + " end", 80, 16);
        a.Button("robot_joint_sel_" + s, "= SEL", Def("JointSetObj" + s + "NameBySel()"),
                 "the selected object becomes object " + s, true);
        NumberRow(a, s + " x", "robot_joint_" + s + "_x", d, "JointGetObj" + s + "PosX", "JointSetObj" + s + "PosX",
                  true, "anchor on object " + s);
        NumberRow(a, s + " y", "robot_joint_" + s + "_y", d, "JointGetObj" + s + "PosY", "JointSetObj" + s + "PosY",
                  true, "anchor on object " + s);
        FlagRow(a, s + " anchor in pixels", "robot_joint_" + s + "_pic", d, "JointGetObj" + s + "ByPic",
                "JointSetObj" + s + "ByPic", "the anchor is given in picture pixels");
    }
    NumberRow(a, "angle", "robot_joint_angle", d, "JointGetAngle", "JointSetAngle", true, "the basic angle, radians");
    FlagRow(a, "world joint", "robot_joint_world", d, "JointGetWorldJoint", "JointSetWorldJoint",
            "pins object A to the world");
    FlagRow(a, "gear joint", "robot_joint_gear", d, "JointGetGearJoint", "JointSetGearJoint",
            "couples the turning of A and B");

    a.Block("robot_poses", "POSES", 4, true);
    // The list and the angle below it depend on two selections, the joint chosen in the JOINTS
    // block and the pose chosen here.
    a.ListBox("robot_pose_list", 5, Def("SelectPose($v)"),
              "local o = scene:SRD() zrk:EdyUpdateListBox('$id', o:GetPosesListArray(), o:GetSelectedPoseIndex())",
              "the selected joint's poses (degrees)");
    a.Button("robot_pose_add", "ADD", Def("AddPose()"), "a copy of the selected pose, for every joint");
    a.Button("robot_pose_delete", "DELETE", Def("DelSelectedPose()"), "delete the selected pose (not basic)");
    a.Button("robot_pose_up", "UP", Def("MoveUpSelectedPose()"), "move it up");
    a.Button("robot_pose_down", "DOWN", Def("MoveDownSelectedPose()"), "move it down", true);
    a.Caption("pose name");
    a.StringBox("robot_pose_name", Def("SetSelectedPoseName($v)"),
                "zrk:EdyUpdateStringBox('$id', scene:SRD():GetSelectedPoseName())", "the pose's name", 104, 16);
    NumberRow(a, "pose angle", "robot_pose_angle", d, "GetSelectedPoseAngle", "SetSelectedPoseAngle", true,
              "the selected joint's angle in this pose, radians");
    FlagRow(a, "play", "robot_anim_play", d, "GetPlayingAnim", "SetPlayingAnim", "play the poses in the robot editor");
    // The first and last pose are stored by name, so each can be typed or, with = SEL, taken from
    // the pose list.
    a.Caption("from pose");
    a.StringBox("robot_anim_from", Def("SetAnimFromPose($v)"),
                "zrk:EdyUpdateStringBox('$id', scene:SRD():GetAnimFromPose())", "the first pose played", 80, 16);
    a.Button("robot_anim_from_sel", "= SEL", Def("SetAnimFromPoseSelected()"), "the selected pose", true);
    a.Caption("to pose");
    a.StringBox("robot_anim_to", Def("SetAnimToPose($v)"),
                "zrk:EdyUpdateStringBox('$id', scene:SRD():GetAnimToPose())", "the last pose played", 80, 16);
    a.Button("robot_anim_to_sel", "= SEL", Def("SetAnimToPoseSelected()"), "the selected pose", true);
    // Only the lower limit is given, so 0 can be entered and there is no upper end.
    NumberRow(a, "poses/second", "robot_anim_fps", d, "GetAnimFPS", "SetAnimFPS", true, "", 0);
    FlagRow(a, "smooth", "robot_anim_smooth", d, "GetAnimSmooth", "SetAnimSmooth", "ease between the poses");

    a.Block("robot_scripts", "SCRIPTS AND NOTES", 5, true);
    a.Label("Build(robot, mobj), run once:", true);
    // The script boxes hand over their text as $e, while the other controls use $v. Keep this when
    // adding a script box.
    a.LuaBox("robot_build_script", 110, Def("SetScriptOnBuild($e)"),
             "zrk:EdyUpdateLuaBox('$id', scene:SRD():GetScriptOnBuild())", "the body of the build script");
    a.Label("Update(robot, mobj), every tick:", true);
    a.LuaBox("robot_update_script", 150, Def("SetScriptOnUpdate($e)"),
             "zrk:EdyUpdateLuaBox('$id', scene:SRD():GetScriptOnUpdate())", "the body of the update script");
    a.Label("notes:", true);
    a.TextBox("robot_notes", 4, Def("SetNotes($v)"), "zrk:EdyUpdateTextbox('$id', scene:SRD():GetNotes())",
              "anything worth knowing about the robot");

    a.Block("robot_keys", "MOUSE AND KEYS", 1, true);
    a.Label("Insert: build the robot at the mouse; F7: the robot editor; F8: the robot library", true);
}

// The particle systems of the edited robot definition.
void ParticlePage(PageAuthor& a) {
    const std::string d = "scene:SRD()";
    auto Def = [&](const std::string& call) { return d + ":" + call; };
    ModeButtons(a);
    a.Block("particles", "ROBOT'S PARTICLE SYSTEMS", 0);
    // Tells the user which systems are meant: the scripts on this page all go to the robot
    // definition, so they edit what a robot will be built with.
    a.Label("The particle systems of the robot definition being edited (the scene's own systems are not reachable "
            "from Lua).",
            true);
    a.ListBox("particles_list", 5, Def("SelectParticles($v)"),
              "local o = scene:SRD() zrk:EdyUpdateListBox('$id', o:GetParticlesListArray(), "
              "o:GetParticlesSelectedIndex())",
              "the definition's particle systems");
    a.Button("particles_add", "ADD", Def("AddParticles()"), "a new particle system after the selected one");
    a.Button("particles_delete", "DELETE", Def("DeleteSelectedParticles()"), "delete the selected one", true);
    a.Caption("name");
    a.StringBox("particles_name", Def("ParticlesSetName($v)"),
                "zrk:EdyUpdateStringBox('$id', scene:SRD():ParticlesGetName())", "the system's name", 104, 16);
    a.Caption("on object");
    a.StringBox("particles_object", Def("ParticlesSetLinkObjName($v)"),
                "zrk:EdyUpdateStringBox('$id', scene:SRD():ParticlesGetLinkObjName())",
                "the object the system moves with", 104, 16);
    NumberRow(a, "x", "particles_x", d, "ParticlesGetLinkObjPosX", "ParticlesSetLinkObjPosX", true, "on the object");
    NumberRow(a, "y", "particles_y", d, "ParticlesGetLinkObjPosY", "ParticlesSetLinkObjPosY", true, "on the object");
    FlagRow(a, "place in pixels", "particles_pic", d, "ParticlesGetLinkObjByPic", "ParticlesSetLinkObjByPic",
            "x and y are picture pixels");
    NumberRow(a, "orientation", "particles_angle", d, "ParticlesGetLinkObjOrientation",
              "ParticlesSetLinkObjOrientation", true, "radians");
    // Whole numbers from -13 to 13, which are the 27 layers that the layers page speaks of.
    NumberRow(a, "layer", "particles_layer", d, "ParticlesGetLayer", "ParticlesSetLayer", false,
              "the depth layer it is drawn on", -13, 13);
}

void LightPage(PageAuthor& a) {
    ModeButtons(a);
    a.Block("lights", "LIGHTS", 0);
    a.Label("Nothing to edit here yet: the scene's lights have no Lua entries. The default scene makes four "
            "flickering lights; the terrain page switches whether the selected terrain object is lit.",
            true);
}

void LayersPage(PageAuthor& a) {
    ModeButtons(a);
    a.Block("layers", "DEPTH LAYERS", 0);
    a.Label("The 27 depth layers -13 to 13 have no Lua entries of their own. In the terrain mode Ctrl+Home and "
            "Ctrl+End move the selected terrain objects a layer down or up.",
            true);
    // The same value as on the terrain page under an id of its own.
    ShowRow(a, "on layer", "layers_sto_layer", "scene:STO()", "scene:STO_GetLayer()");
    a.Block("layers_draw", "TERRAIN DRAWING", 1);
    // A shorter selection of the options on the scene page. Both pages read the field itself, so
    // they agree whichever one is used to change it.
    static const char* const kOptions[][2] = {
        {"mTerrain", "terrain"},
        {"mAllTerrainObjsVectorBorder", "all: borders"},
        {"mAllTerrainObjsBoundBox", "all: boxes"},
        {"mAllTerrainObjsTriangles", "all: triangles"},
        {"mSelTerrainObjsVectorBorder", "selected: borders"},
        {"mSelTerrainObjsBoundBox", "selected: boxes"},
        {"mSelTerrainObjsTriangles", "selected: triangles"},
    };
    for (const auto& option : kOptions) {
        const std::string field = std::string("scene:GetDrawOptions().") + option[0];
        // The prefix layers_ keeps these ids different from the draw_ ids that the scene page
        // makes from the same fields.
        a.Check(std::string("layers_") + option[0], option[1], false, field + " = true", field + " = false",
                "zrk:EdyUpdateCheckbox('$id', " + field + ")", std::string("draw option ") + option[0]);
    }
}

void WaterPage(PageAuthor& a) {
    ModeButtons(a);
    a.Block("water", "WATER", 0);
    a.Label("Nothing to edit here yet: the engine has no water.", true);
}

void ScenarioPage(PageAuthor& a) {
    // The scenario is treated like the robot definition: Scn builds direct calls without a test
    // for nil, and the rows use With.
    const std::string s = "scene:SCN()";
    auto Scn = [&](const std::string& call) { return s + ":" + call; };
    ModeButtons(a);
    a.Block("scenario", "SCENARIO ROBOTS", 0);
    a.Label("The scene stays at its start while this page is open.", true);
    a.ListBox("scenario_list", 6, Scn("SelectRobot($v)"),
              "local o = scene:SCN() zrk:EdyUpdateListBox('$id', o:GetRobotsListArray(), o:GetRobotSelectedIndex())",
              "the robots the scene places when it starts");
    ShowRow(a, "robots", "scenario_count", s, "o:GetRobotsCount()");
    NumberRow(a, "x", "scenario_x", s, "GetSelectedRobotPosX", "SetSelectedRobotPosX", true, "start position");
    NumberRow(a, "y", "scenario_y", s, "GetSelectedRobotPosY", "SetSelectedRobotPosY", true, "start position");
    a.Caption("add robot");
    // An entry field and not a view of a value, so it has no read script that could replace what
    // is being typed. There is no length limit because a file name may be longer than the 16
    // characters of a robot's name.
    a.StringBox("scenario_add", Scn("AddRobot($v)"), "", "type a robot file name (spider1.robot) and press Enter", 104);
    a.Button("scenario_delete", "DELETE", Scn("DeleteSelectedRobot()"), "take the selected robot out");
    a.Button("scenario_clear", "CLEAR", Scn("Clear()"), "take every robot out", true);
    ShowRow(a, "changed", "scenario_changed", s, "(o:GetChanged() and 'Yes' or 'No')");
    a.Block("scenario_keys", "MOUSE AND KEYS", 4, true);
    a.Label("click: select a robot; hold I: move it with the mouse; Insert: add the robot library's robot at the "
            "mouse; Delete: take it out; Ctrl+S saves the scene with its scenario",
            true);
}

void TestsPage(PageAuthor& a) {
    ModeButtons(a);
    // The array counts from 0 and the stages from 1, so stage n has its name at n - 1. A new stage
    // means changing the array size, the loop below and the limit in the ALL ON script.
    static const char* const kStages[12] = {"forces and terrain casts", "outline coverage", "penetration piles",
                                            "sharing piles", "unpenetrate", "terrain contacts",
                                            "explosions and velocity solve", "joints and integration",
                                            "after integration", "(no work)", "end of tick and sleep",
                                            "velocity history"};
    a.Block("stages", "TOY STAGES", 0);
    // For stage 1 the label is "1 forces and terrain casts" and the read script asks
    // zrk:GetToySubPlayEnabled(1).
    for (int i = 1; i <= 12; ++i) {
        const std::string n = std::to_string(i);
        a.Check("stage_" + n, n + " " + kStages[i - 1], true, "zrk:SetToySubPlayEnabled(" + n + ", true)",
                "zrk:SetToySubPlayEnabled(" + n + ", false)",
                "zrk:EdyUpdateCheckbox('$id', zrk:GetToySubPlayEnabled(" + n + "))", "toy stage " + n + " runs");
    }
    // A single script that loops in Lua. The boxes above are not touched by it directly; they
    // change when their own read scripts run.
    a.Button("stages_all", "ALL ON", "for i = 1, 12 do zrk:SetToySubPlayEnabled(i, true) end", "every stage runs",
             true);
    a.Block("tests_draw", "TEST DRAWING", 1);
    // The same field as "test drawing" on the scene page, offered here again under its own id.
    a.Check("tests_visible", "test drawing", false, "scene:GetDrawOptions().mTestVisible = true",
            "scene:GetDrawOptions().mTestVisible = false",
            "zrk:EdyUpdateCheckbox('$id', scene:GetDrawOptions().mTestVisible)", "draw option mTestVisible");
}

}  // namespace

void AuthorEditPages(EdyBuilder& builder) {
    // The index is the page number in the builder and the mode number in ModeButtons, so a new
    // page needs its entry at the same place in both lists. A page left out would be a null
    // function pointer that the loop calls.
    void (*const kPages[kEdyPageCount])(PageAuthor&) = {ScenePage,    TerrainPage, ObjectPage, JointPage,
                                                        RobotPage,    ParticlePage, LightPage, LayersPage,
                                                        WaterPage,    ScenarioPage, TestsPage};
    // Stops at the smaller of the two counts, so a builder with fewer pages gets just the first
    // ones. Controls are appended and nothing is cleared, so calling this twice on one builder
    // would put everything in twice.
    for (int32_t i = 0; i < kEdyPageCount && i < builder.GetPageCount(); ++i) {
        // A new author for each page, so the block id and the id counter do not carry over. The
        // page pointer is used without a test and must not be null.
        PageAuthor author(*builder.mPages[i]);
        kPages[i](author);
    }
}

// Returns false when the file cannot be written, after a message on stderr that names the path.
bool WriteEditorBuilder(const std::string& path) {
    EdyBuilder builder;
    // Has to come before Write, which puts the builder into the stream as it is at that moment.
    AuthorEditPages(builder);
    ByteStream stream;
    builder.Write(stream);
    if (!stream.SaveToFile(path)) {
        std::fprintf(stderr, "asset_generator: cannot write %s\n", path.c_str());
        return false;
    }
    // The name printed is fixed and does not follow the path argument. The byte count is the
    // stream's cursor, which stands at the end of what was written.
    std::printf("%-36s %d bytes\n", "Editor/zrk_editor_builder.zrk", stream.mCursor);
    return true;
}

}  // namespace assets
}  // namespace ZRK
