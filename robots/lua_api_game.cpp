// The Lua class ZRKGame: the game object as the global "zrk".
#include "game/zrk_game.h"
#include "robots/lua_binding.h"

namespace ZRK {
namespace lua {
namespace {

// The builder file and the layouts give Lua no result; a failed builder
// save or load is said on screen.
void GameSaveEdyBuilder(ZRKGame& game) { game.SaveEdyBuilder(); }
// Returning void makes luabind push nothing, so local ok = zrk:LoadEdyBuilder() leaves ok nil
// whatever happened. Binding the member directly would pass any result it has on to scripts.
void GameLoadEdyBuilder(ZRKGame& game) { game.LoadEdyBuilder(); }
// n passes through default_converter<int> before the wrapper runs: 2.9 arrives as 2 and -0.5 as 0,
// while 2^31 or NaN matches no overload, so the script gets a Lua error and no layout call is
// made. A numeric string such as "2" is refused too, because the converter accepts only
// LUA_TNUMBER.
void GameLoadWindowsLayout(ZRKGame& game, int n) { game.LoadWindowsLayout(n); }
// The same cut applies when saving: 1 and 1.9 both reach SaveWindowsLayout as 1.
void GameSaveWindowsLayout(ZRKGame& game, int n) { game.SaveWindowsLayout(n); }

// One overload of a game method that takes an id and a value of type V.
template <class V>
constexpr auto Overload(void (ZRKGame::*method)(const std::string&, V)) {
    // The pointer comes back unchanged; the work is done by the parameter type, which lets the
    // compiler pick one function out of an overloaded name. V must be spelled exactly as in the
    // method's declaration, reference included: Overload<const VectorF&>(&G::EdyUpdateLabel) finds
    // the overload taking const VectorF&, and Overload<VectorF> would not match that one. Only
    // non-const methods returning void fit.
    return method;
}

}  // namespace

// The game lives as long as the Lua state, so its members are bound directly, without Method and
// its check of self. GetEdyBuilder can be bound this way too, because EdyBuilder is in
// LivesWithState. A new method that returns or takes an anchored object, such as a toy, has to go
// through Method, or Lua would hold a raw pointer that does not notice the object's end.
luabind::scope ZRKGameApi() {
    using G = ZRKGame;
    // No base class is named here, so the entries of Scene are not found through zrk; scripts
    // reach them through the global scene. Repeating a name in def adds an overload, and luabind
    // picks one by the Lua type of the value: EdyUpdateLabel(id, 5) goes to float, since a number
    // matches neither bool nor std::string, and EdyUpdateLabel(id, true) goes to bool. For
    // EdyUpdateColor and ColorPickStart, the class the script constructed, ColorRGB or ColorRGBA,
    // decides.
    return luabind::class_<ZRKGame>("ZRKGame")
        .def("SetWannaResizeWindowSizeX", &G::SetWannaResizeWindowSizeX)
        .def("GetWannaResizeWindowSizeX", &G::GetWannaResizeWindowSizeX)
        .def("SetWannaResizeWindowSizeY", &G::SetWannaResizeWindowSizeY)
        .def("GetWannaResizeWindowSizeY", &G::GetWannaResizeWindowSizeY)
        .def("AskToResizeWindow", &G::AskToResizeWindow)
        .def("UnEscapeString", &G::UnEscapeString)
        .def("Reset", &G::Reset)
        .def("Replay", &G::Replay)
        .def("GetCurrentFPS", &G::GetCurrentFPS)
        .def("SetPhysicsFrequency", &G::SetPhysicsFrequency)
        .def("GetPhysicsFrequency", &G::GetPhysicsFrequency)
        .def("SetJoints_SSP", &G::SetJoints_SSP)
        .def("GetJoints_SSP", &G::GetJoints_SSP)
        .def("SetGravity", &G::SetGravity)
        .def("GetGravity", &G::GetGravity)
        .def("SetSleepingEnabled", &G::SetSleepingEnabled)
        .def("GetSleepingEnabled", &G::GetSleepingEnabled)
        .def("SetVelIterations", &G::SetVelIterations)
        .def("GetVelIterations", &G::GetVelIterations)
        .def("SetRestitutionToAllObjects", &G::SetRestitutionToAllObjects)
        .def("SetElasticityToAllObjects", &G::SetElasticityToAllObjects)
        .def("SetMaxvABPSquared", &G::SetMaxvABPSquared)
        .def("GetMaxvABPSquared", &G::GetMaxvABPSquared)
        .def("SetToySubPlayEnabled", &G::SetToySubPlayEnabled)
        .def("GetToySubPlayEnabled", &G::GetToySubPlayEnabled)
        .def("SetSolvePntColToyToy", &G::SetSolvePntColToyToy)
        .def("SetSolveLineColToyToy", &G::SetSolveLineColToyToy)
        .def("SetSolvePenContacts", &G::SetSolvePenContacts)
        .def("SetSolveJoints", &G::SetSolveJoints)
        .def("SetUnPenetrate", &G::SetUnPenetrate)
        .def("SetImmediateImpulses", &G::SetImmediateImpulses)
        .def("SetVectorAngleMorph", &G::SetVectorAngleMorph)
        .def("SetNormalizeResponseNormals1", &G::SetNormalizeResponseNormals1)
        .def("SetNormalizeResponseNormals2", &G::SetNormalizeResponseNormals2)
        .def("SetColNormal2Negate", &G::SetColNormal2Negate)
        .def("SetOldResponseFunctions", &G::SetOldResponseFunctions)
        .def("ShowHideRobotEditor", &G::ShowHideRobotEditor)
        .def("ShowHideRobotLibrary", &G::ShowHideRobotLibrary)
        .def("GetEdyBuilder", &G::GetEdyBuilder)
        .def("EdyUpdateCheckbox", &G::EdyUpdateCheckbox)
        .def("EdyUpdateRadio", &G::EdyUpdateRadio)
        .def("EdyUpdateSlider", &G::EdyUpdateSlider)
        .def("EdyUpdateNumber", &G::EdyUpdateNumber)
        .def("EdyUpdateTextbox", &G::EdyUpdateTextbox)
        .def("EdyUpdateStringBox", &G::EdyUpdateStringBox)
        .def("EdyUpdateButton", &G::EdyUpdateButton)
        .def("EdyUpdateButtonVisibility", &G::EdyUpdateButtonVisibility)
        .def("EdyUpdateTexture", &G::EdyUpdateTexture)
        .def("EdyUpdateLuaBox", &G::EdyUpdateLuaBox)
        .def("EdyUpdateListBox", &G::EdyUpdateListBox)
        .def("EdyUpdateColor", Overload<ColorRGBA>(&G::EdyUpdateColor))
        .def("EdyUpdateColor", Overload<ColorRGB>(&G::EdyUpdateColor))
        .def("ColorPickStart", Overload<ColorRGBA>(&G::ColorPickStart))
        .def("ColorPickStart", Overload<ColorRGB>(&G::ColorPickStart))
        // The overloads for ColorRGBAF, IntervalI, IntervalF, Line, RectF and
        // Timex take types that Lua cannot make, so no script reaches them.
        .def("EdyUpdateLabel", Overload<bool>(&G::EdyUpdateLabel))
        .def("EdyUpdateLabel", Overload<const std::string&>(&G::EdyUpdateLabel))
        .def("EdyUpdateLabel", Overload<float>(&G::EdyUpdateLabel))
        .def("EdyUpdateLabel", Overload<const VectorF&>(&G::EdyUpdateLabel))
        .def("EdyUpdateLabel", Overload<const VectorI&>(&G::EdyUpdateLabel))
        .def("EdyUpdateLabel", Overload<ColorRGB>(&G::EdyUpdateLabel))
        .def("EdyUpdateLabel", Overload<ColorRGBA>(&G::EdyUpdateLabel))
        .def("EdyUpdateLabel", Overload<const ColorRGBAF&>(&G::EdyUpdateLabel))
        .def("EdyUpdateLabel", Overload<const IntervalI&>(&G::EdyUpdateLabel))
        .def("EdyUpdateLabel", Overload<const IntervalF&>(&G::EdyUpdateLabel))
        .def("EdyUpdateLabel", Overload<const Line&>(&G::EdyUpdateLabel))
        .def("EdyUpdateLabel", Overload<const RectI&>(&G::EdyUpdateLabel))
        .def("EdyUpdateLabel", Overload<const RectF&>(&G::EdyUpdateLabel))
        .def("EdyUpdateLabel", Overload<const Timex&>(&G::EdyUpdateLabel))
        .def("EdyUpdateTextureLib", &G::EdyUpdateTextureLib)
        .def("EdyReloadTextureLib", &G::EdyReloadTextureLib)
        .def("EdySelectTexture", &G::EdySelectTexture)
        .def("EdyUpdateRobotLib", &G::EdyUpdateRobotLib)
        .def("EdyReloadRobotLib", &G::EdyReloadRobotLib)
        .def("EdyDeleteSelectedRobotDef", &G::EdyDeleteSelectedRobotDef)
        .def("EdySelectRobotInLib", &G::EdySelectRobotInLib)
        .def("EdyLoadRobotDef", &G::EdyLoadRobotDef)
        .def("EdyLoadRobotDefPrevVersionSelected", &G::EdyLoadRobotDefPrevVersionSelected)
        .def("EdyLoadRobotDefCurrentVersion", &G::EdyLoadRobotDefCurrentVersion)
        .def("EdyRequestEditWhat", &G::EdyRequestEditWhat)
        .def("EdyBuilderRefresh", &G::EdyBuilderRefresh)
        .def("RequireEdyWindowRefresh", &G::RequireEdyWindowRefresh)
        .def("SaveEdyBuilder", &GameSaveEdyBuilder)
        .def("LoadEdyBuilder", &GameLoadEdyBuilder)
        .def("LoadWindowsLayout", &GameLoadWindowsLayout)
        .def("SaveWindowsLayout", &GameSaveWindowsLayout)
        .def("GoEditRobotToy", &G::GoEditRobotToy);
}

}  // namespace lua
}  // namespace ZRK
