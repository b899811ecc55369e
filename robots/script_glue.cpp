/*
 * Script bodies become Lua source text here and run through gLuaManager: a preset turns into a Lua
 * table of functions, a robot into a Lua variable passed to them. Both global tables and
 * gLuaManager must exist before an instance is set up, as Setup otherwise returns without binding.
 * Setup publishes the owner, lets Lua fetch it, then finds or registers the preset; compiling
 * fills the preset's table, and calls look the functions up there by name. Instances of one kind
 * and preset name therefore share functions, while object and private table names are made per
 * instance.
 */
#include "robots/script_glue.h"

#include "foundation/live_anchor.h"
#include "foundation/text.h"
#include "robots/lua_manager.h"
#include "robots/robot.h"

namespace ZRK {

ScriptPresets* gScriptPresets = nullptr;
ScriptKinds* gScriptKinds = nullptr;

namespace {

LiveRef<Robot>& CurrentlyScripted() {
    // Built on first use and never destroyed, like the other long-lived objects.
    static LiveRef<Robot>* const sCurrent = new LiveRef<Robot>();
    return *sCurrent;
}

void Run(const std::string& text) {
    if (gLuaManager) gLuaManager->RunString(text, false);
}

// "if not Ks then Ks = {} end;"
std::string EnsureKindTable(const std::string& kindName) {
    return "if not " + kindName + "s then " + kindName + "s = {} end;";
}

}  // namespace

Robot* GetCurrentlyScriptedObject() { return CurrentlyScripted().Get(); }

int64_t GetCurrentlyScriptedHandle() {
    const LiveRef<Robot>& current = CurrentlyScripted();
    // The serial is handed out only while the robot lives, so a destroyed one yields 0 rather than
    // its old number.
    return current.Get() ? current.GetSerial() : 0;
}

// --- Kinds -----------------------------------------------------------------

ScriptKinds::ScriptKinds() : mKinds(32) {
    gScriptKinds = this;
    const char* const rows[2][3] = {
        {"Robot", ".Build = function(robot,mobj)", ".Update = function(robot,mobj)"},
        {"Joint", ".Build = function(joint,mobj)", ".Update = function(joint,mobj)"},
    };
    for (const auto& row : rows) {
        ScriptKind* kind = mKinds.AddNew();
        if (!kind) continue;
        kind->mKindName = row[0];
        kind->mBuildHeader = row[1];
        kind->mUpdateHeader = row[2];
    }
}

ScriptKinds::~ScriptKinds() {
    // A later object may have taken over the global, which then must stay.
    if (gScriptKinds == this) gScriptKinds = nullptr;
}

ScriptKind* ScriptKinds::Find(const std::string& kindName) const {
    for (int32_t i = mKinds.mCount - 1; i >= 0; --i)
        if (mKinds[i]->mKindName == kindName) return mKinds[i];
    return nullptr;
}

// --- Presets ---------------------------------------------------------------

void ScriptPreset::Register(const std::string& kindName, const std::string& presetName) {
    if (mRegistered || kindName.empty() || presetName.empty() || !gScriptKinds || !gLuaManager) return;
    mKind = gScriptKinds->Find(kindName);
    if (!mKind) return;
    mKindName = kindName;
    mPresetName = presetName;
    // The table gets a generated name because a preset name such as "AutoPreset 0" holds a space
    // and could not stand in a Lua path.
    mTableName = kindName + "s." + gLuaManager->MakePreName();
    // The kind's table has to come first: assigning a field of a nil global is a Lua error.
    Run(EnsureKindTable(kindName) + mTableName + " = {}");
    mRegistered = true;
}

// For the table Robots.Pre1 and a Build body B, the text is "Robots.Pre1.Build =
// function(robot,mobj) B", a line break and "end;". The break keeps a body that ends in a "--"
// comment from swallowing the "end".
void ScriptPreset::Compile(const std::string& body, const std::string& header, const char* function) {
    if (!mRegistered) return;
    if (body.empty())
        Run(mTableName + "." + function + " = nil;");
    else
        Run(mTableName + header + " " + body + " \n end;");
}

void ScriptPreset::CompileBuild() { Compile(mBuildBody, mKind ? mKind->mBuildHeader : std::string(), "Build"); }

void ScriptPreset::CompileUpdate() { Compile(mUpdateBody, mKind ? mKind->mUpdateHeader : std::string(), "Update"); }

ScriptPresets::ScriptPresets() : mPresets(32) { gScriptPresets = this; }

ScriptPresets::~ScriptPresets() {
    if (gScriptPresets == this) gScriptPresets = nullptr;
}

ScriptPreset* ScriptPresets::FindOrCreate(const std::string& kindName, const std::string& presetName) {
    if (kindName.empty() || presetName.empty()) return nullptr;
    for (int32_t i = mPresets.mCount - 1; i >= 0; --i) {
        ScriptPreset* preset = mPresets[i];
        if (preset->mKindName == kindName && preset->mPresetName == presetName) return preset;
    }
    ScriptPreset* preset = mPresets.AddNew();
    if (preset) preset->Register(kindName, presetName);
    return preset;
}

// The counter is read before it grows, so the first name is "AutoPreset 0".
std::string ScriptPresets::NewAutoName() { return "AutoPreset " + IntToString(mAutoNameCounter++); }

// --- Instances -------------------------------------------------------------

void ScriptInstance::Setup(Robot* owner, const std::string& kindName, const std::string& presetName) {
    if (mSetUp || !owner || kindName.empty() || !gScriptKinds || !gScriptPresets || !gLuaManager) return;
    mKind = gScriptKinds->Find(kindName);
    if (!mKind) return;
    mKindName = kindName;
    mOwner = owner;
    // Must precede the Run below, whose text calls GetCurrentlyScriptedObject() to fetch this
    // owner.
    CurrentlyScripted() = LiveRef<Robot>::Of(owner);

    const std::string& K = kindName;
    mObjectName = K + "s." + gLuaManager->MakeObjName();
    mPrivateTableName = mObjectName + "lua";
    // With Obj1 as the made name, this runs "Robots.Obj1 =
    // ToRobot(GetCurrentlyScriptedObject());Robots.Obj1lua = {};" after the kind table check.
    Run(EnsureKindTable(K) + mObjectName + " = To" + K + "(GetCurrentlyScriptedObject());" + mPrivateTableName +
        " = {};");

    mPresetName = presetName.empty() ? gScriptPresets->NewAutoName() : presetName;
    mPreset = gScriptPresets->FindOrCreate(kindName, mPresetName);
    // The names in the update call never change once set up.
    if (mPreset) mUpdateCall.SetText(CallText("Update"));
    mSetUp = true;
}

void ScriptInstance::SetupAndCompile(Robot* owner, const std::string& kindName, const std::string& presetName,
                                     const std::string& buildBody, const std::string& updateBody) {
    Setup(owner, kindName, presetName);
    if (!mPreset) return;
    // New bodies reach every instance bound to this preset, because calls find the function by
    // table name when they run.
    mPreset->mBuildBody = buildBody;
    mPreset->CompileBuild();
    mPreset->mUpdateBody = updateBody;
    mPreset->CompileUpdate();
}

void ScriptInstance::Call(const char* function, LuaChunk* kept) {
    if (!mSetUp || !mPreset || mSwitchedOff || !gLuaManager) return;
    LuaManager& lua = *gLuaManager;
    // The script may delete its own robot, and this instance with it.
    const LiveRef<Robot> owner = LiveRef<Robot>::Of(mOwner);
    // Copied because the message below needs the name after the run, when this instance may be
    // gone.
    const std::string presetName = mPresetName;
    bool ran;
    if (kept) {
        ran = lua.RunChunk(*kept, false, LuaManager::kScriptCallBudget);
    } else {
        ran = lua.RunString(CallText(function), false, LuaManager::kScriptCallBudget);
    }
    // An ordinary script error ends here too: its message stays on the stack and the instance
    // stays switched on.
    if (ran || !lua.WasLastRunStopped()) return;
    // A script that ran past its budget would stall every tick it runs in.
    if (owner.Get()) mSwitchedOff = true;
    std::string error;
    lua.PopString(error);
    // The first letter tells apart just "Build" and "Update"; another function name would be
    // reported as "update". The budget is cut to whole millions.
    lua.PushString(presetName + ": the " + (function[0] == 'B' ? "build" : "update") +
                   " script ran past its budget of " +
                   IntToString(static_cast<int32_t>(LuaManager::kScriptCallBudget / 1000000)) +
                   " million instructions and is switched off");
}

// Needs mPreset and both Lua names set, which is why Setup builds the update text last.
std::string ScriptInstance::CallText(const char* function) const {
    const std::string& P = mPreset->mTableName;
    return "if " + P + "." + function + " then " + P + "." + function + "(" + mObjectName + "," +
           mPrivateTableName + ") end;";
}

void ScriptInstance::CallBuild() { Call("Build", nullptr); }

void ScriptInstance::CallUpdate() { Call("Update", &mUpdateCall); }

}  // namespace ZRK
