// The glue that turns robot scripts into Lua functions and calls them.
//
// Three things are kept: the table of script kinds (which kinds of engine
// object carry scripts, with the Lua headers of their functions), the list of
// presets (per kind and preset name one Lua table Kinds.PreN holding the
// compiled Build and Update functions; all robots of one definition share the
// preset named after the definition) and, in every scripted object, a
// ScriptInstance that binds the object (Kinds.ObjN) and its private table
// (Kinds.ObjNlua, the scripts' mobj) to its preset. All Lua runs through
// LuaManager::RunString without clearing the stack: errors stay there until
// the next LuaManager::CollectOutput.
//
// Use by a robot (the instance is the Robot's mScript; Robot::SetUpScripts,
// Robot::CallBuildScript and Robot::CallUpdateScript do this):
//   new robot:   instance.SetupAndCompile(robot, "Robot", definitionName,
//                                         buildScript, updateScript);
//                ... build the robot ...
//                instance.CallBuild(); gLuaManager->CollectOutput();
//   every tick:  instance.CallUpdate();   (robots in the scene's list order)
// A robot rebuilt in place keeps its instance and calls none of these again.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "robots/lua_manager.h"

namespace ZRK {

class Robot;

class ScriptKind {
public:
    std::string mKindName;      // "Robot" or "Joint"
    std::string mBuildHeader;   // put between the preset's table name and a Build body
    std::string mUpdateHeader;  // the same for Update
};

// The fixed table of script kinds, filled once by its constructor.
class ScriptKinds {
public:
    PtrArray<ScriptKind> mKinds;

    // The rows "Robot" and "Joint"; the object becomes the global table.
    ScriptKinds();
    ~ScriptKinds();
    // The kind of that name, searched from the end; null when none.
    ScriptKind* Find(const std::string& kindName) const;
};

class ScriptPreset {
public:
    bool mRegistered = false;  // its Lua table exists
    std::string mKindName;
    std::string mPresetName;   // robots: the robot definition's name
    std::string mTableName;    // such as Robots.Pre1
    ScriptKind* mKind = nullptr;
    std::string mBuildBody;    // the build script last compiled
    std::string mUpdateBody;   // the update script last compiled

    // Creates the preset's Lua table (and the kind's global table when
    // missing); nothing when registered already, a name is empty or the kind
    // is unknown.
    void Register(const std::string& kindName, const std::string& presetName);
    // Compiles the build body into the preset's Build function; an empty body
    // makes it nil. A body with a syntax error leaves the function as it was
    // and Lua's message on the stack.
    void CompileBuild();
    // The same for the update body and Update.
    void CompileUpdate();

private:
    void Compile(const std::string& body, const std::string& header, const char* function);
};

// Every preset made so far; presets are added, never removed.
class ScriptPresets {
public:
    PtrArray<ScriptPreset> mPresets;
    int32_t mAutoNameCounter = 0;

    // An empty list; the object becomes the global list.
    ScriptPresets();
    ~ScriptPresets();
    // The preset of that kind and name, searched from the end, or a new one
    // appended and registered; null when a name is empty.
    ScriptPreset* FindOrCreate(const std::string& kindName, const std::string& presetName);
    // "AutoPreset " + the counter, which then grows by 1.
    std::string NewAutoName();
};

// One scripted object's binding to its preset.
class ScriptInstance {
public:
    bool mSetUp = false;
    Robot* mOwner = nullptr;       // the scripted object (not owned)
    std::string mKindName;
    std::string mPresetName;
    ScriptKind* mKind = nullptr;
    ScriptPreset* mPreset = nullptr;  // not owned
    std::string mObjectName;          // the Lua variable holding the object, such as Robots.Obj1
    std::string mPrivateTableName;    // mObjectName + "lua": the scripts' mobj
    bool mSwitchedOff = false;        // a call ran past its budget: no more calls until the robot is built again
    LuaChunk mUpdateCall;             // the text of the update call, compiled once

    // Binds the owner to a kind and to the preset of that name (a preset of
    // its own, "AutoPreset N", when the name is empty): stores the owner in
    // Lua through GetCurrentlyScriptedObject and makes the private table. Does
    // nothing when set up already, without owner or with an unknown kind.
    void Setup(Robot* owner, const std::string& kindName, const std::string& presetName);
    // Setup, then, when the instance has a preset, the two bodies assigned to
    // the preset and compiled: the set-up of a new robot.
    void SetupAndCompile(Robot* owner, const std::string& kindName, const std::string& presetName,
                         const std::string& buildBody, const std::string& updateBody);
    // Calls the preset's Build (owner, private table) within a script call's
    // budget (LuaManager::kScriptCallBudget); nothing without a preset, while
    // Build is nil or while the instance is switched off. An error stays on
    // the Lua stack. A call that runs past its budget switches the instance
    // off, its error replaced by a line that says so.
    void CallBuild();
    // The same for Update. Its call text is the same every tick: it is
    // compiled on the first call only and runs as if compiled anew.
    void CallUpdate();

private:
    // Runs the call of the preset's function, from the kept chunk when given.
    void Call(const char* function, LuaChunk* kept);
    // "if P.F then P.F(O,L) end;" for the preset's table P, the function F,
    // the object O and the private table L.
    std::string CallText(const char* function) const;
};

// The object set up last, while it lives (the anchor clears it when the
// object is destroyed); null when none.
Robot* GetCurrentlyScriptedObject();
// The integer handle Lua sees for the currently scripted object: its serial
// number (never reused), 0 when there is none.
int64_t GetCurrentlyScriptedHandle();

extern ScriptPresets* gScriptPresets;
extern ScriptKinds* gScriptKinds;

}  // namespace ZRK
