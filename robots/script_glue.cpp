#include "robots/script_glue.h"

namespace ZRK {

ScriptPresets* gScriptPresets = nullptr;
ScriptKinds* gScriptKinds = nullptr;

ScriptPresets::ScriptPresets() { gScriptPresets = this; }

ScriptPresets::~ScriptPresets() {
    if (gScriptPresets == this) gScriptPresets = nullptr;
}

ScriptKinds::ScriptKinds() { gScriptKinds = this; }

ScriptKinds::~ScriptKinds() {
    if (gScriptKinds == this) gScriptKinds = nullptr;
}

}  // namespace ZRK
