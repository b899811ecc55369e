// The glue that turns robot scripts into Lua functions: the table of script
// kinds and the list of compiled presets.
#pragma once

namespace ZRK {

class ScriptPresets {
public:
    ScriptPresets();
    ~ScriptPresets();
};

class ScriptKinds {
public:
    ScriptKinds();
    ~ScriptKinds();
};

extern ScriptPresets* gScriptPresets;
extern ScriptKinds* gScriptKinds;

}  // namespace ZRK
