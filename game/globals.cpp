// The ten long-lived objects, created on the heap before the program's entry in
// exactly this order (the order of definitions in one translation unit) and
// never deleted. Each constructor stores its object in its global pointer.
#include "foundation/profiler.h"
#include "game/zrk_game.h"
#include "render/image_cache.h"
#include "render/renderer.h"
#include "render/texture_library.h"
#include "robots/lua_manager.h"
#include "robots/robot_library.h"
#include "robots/script_glue.h"
#include "scene/physics_settings.h"

namespace ZRK {
namespace {

Profiler* const sProfiler = new Profiler();
PhysicsSettings* const sPhysicsSettings = new PhysicsSettings();
ZRKGame* const sGame = new ZRKGame();
LuaManager* const sLuaManager = new LuaManager();
TextureLibrary* const sTextureLibrary = new TextureLibrary();
ScriptPresets* const sScriptPresets = new ScriptPresets();
ScriptKinds* const sScriptKinds = new ScriptKinds();
RobotLibrary* const sRobotLibrary = new RobotLibrary();
ImageCache* const sImageCache = new ImageCache();
Renderer* const sRenderer = new Renderer();

}  // namespace
}  // namespace ZRK
