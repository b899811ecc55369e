// The Lua class ZRKGame: the game object as the global "zrk".
#include "game/zrk_game.h"
#include "robots/lua_binding.h"

namespace ZRK {
namespace lua {
namespace {

// The builder file and the layouts give Lua no result; a failed builder
// save or load is said on screen.
void GameSaveEdyBuilder(ZRKGame& game) { game.SaveEdyBuilder(); }
void GameLoadEdyBuilder(ZRKGame& game) { game.LoadEdyBuilder(); }
void GameLoadWindowsLayout(ZRKGame& game, int n) { game.LoadWindowsLayout(n); }
void GameSaveWindowsLayout(ZRKGame& game, int n) { game.SaveWindowsLayout(n); }

}  // namespace

luabind::scope ZRKGameApi() {
    using G = ZRKGame;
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
        .def("EdyBuilderRefresh", &G::EdyBuilderRefresh)
        .def("RequireEdyWindowRefresh", &G::RequireEdyWindowRefresh)
        .def("SaveEdyBuilder", &GameSaveEdyBuilder)
        .def("LoadEdyBuilder", &GameLoadEdyBuilder)
        .def("LoadWindowsLayout", &GameLoadWindowsLayout)
        .def("SaveWindowsLayout", &GameSaveWindowsLayout);
}

}  // namespace lua
}  // namespace ZRK
