// The Lua classes DrawOptions, Scenario and Scene. The scene is the game
// object seen as a Scene (the global "scene"); its draw options, scenario and
// edited robot definition are members of the game and cross as references.
#include "robots/lua_binding.h"
#include "robots/robot_def.h"
#include "scene/bend_object.h"
#include "scene/draw_options.h"
#include "scene/joint.h"
#include "scene/scenario.h"
#include "scene/scene.h"
#include "scene/toy.h"

namespace ZRK {
namespace lua {
namespace {

// The scene's own draw options: writing a property changes the drawing.
DrawOptions* SceneGetDrawOptions(Scene& scene) { return &scene.mDrawOptions; }

// Gives the address of the member, not a copy, so edits made by a script land in the scene's
// definition. A reference kept from an earlier call stays on that same object: after NewRobotTest
// it shows the emptied definition.
RobotDef* SceneSRD(Scene& scene) { return &scene.mEditedRobotDef; }

// Empties the robot definition being edited.
void SceneNewRobotTest(Scene& scene) { scene.mEditedRobotDef.Clear(); }

// The robot file operations give Lua no result; a failed save shows in the definition's status.
void SceneSaveRobotDef(Scene& scene) { scene.SaveRobotDef(); }
// A script cannot tell from the call itself whether the file was loaded; it has to look at the
// definition through SRD().
void SceneLoadRobotDef(Scene& scene, const std::string& fileName) { scene.LoadRobotDef(fileName); }
// Takes no file name or version from Lua: which one is loaded is decided entirely on the engine's
// side.
void SceneLoadRobotDefPrevVersionSelected(Scene& scene) { scene.LoadRobotDefPrevVersionSelected(); }
void SceneLoadRobotDefCurrentVersion(Scene& scene) { scene.LoadRobotDefCurrentVersion(); }

// Unlike the draw options and the robot definition, mCurrentScenario is itself a pointer, so this
// returns its value at the time of the call. A null pointer reaches Lua as nil. A script that
// keeps the result stays with that scenario even if mCurrentScenario is later pointed at another
// one; calling SCN() again gives the current one.
Scenario* SceneSCN(Scene& scene) { return scene.mCurrentScenario; }

// Moves the selected entry; nothing without a selection. No result reaches Lua.
void ScenarioSetSelectedRobotPosition(Scenario& scenario, VectorF position) {
    // The vector was copied on its way in, so changing the script's VectorF afterwards does not
    // move the entry; the script has to call again with the new value.
    scenario.SetSelectedRobotPosition(position);
}

}  // namespace

// def_readwrite reads and writes the field in place: with the pointer from GetDrawOptions,
// opts.mGrid = value stores straight into the scene's record and calls no engine setter. These are
// properties, used with a dot and without parentheses. A new field in DrawOptions stays unknown to
// scripts until it gets a line here.
luabind::scope DrawOptionsApi() {
    using D = DrawOptions;
    // The record's mToyMeshSprings and mToyMeshVelocities are not bound.
    return luabind::class_<DrawOptions>("DrawOptions")
        .def_readwrite("mGrid", &D::mGrid)
        .def_readwrite("mTerrain", &D::mTerrain)
        .def_readwrite("mAllTerrainObjsVectorBorder", &D::mAllTerrainObjsVectorBorder)
        .def_readwrite("mAllTerrainObjsBoundBox", &D::mAllTerrainObjsBoundBox)
        .def_readwrite("mAllTerrainObjsTriangles", &D::mAllTerrainObjsTriangles)
        .def_readwrite("mAllTerrainObjsBeziers", &D::mAllTerrainObjsBeziers)
        .def_readwrite("mAllTerrainObjsBezierVectors", &D::mAllTerrainObjsBezierVectors)
        .def_readwrite("mSelTerrainObjsVectorBorder", &D::mSelTerrainObjsVectorBorder)
        .def_readwrite("mSelTerrainObjsBoundBox", &D::mSelTerrainObjsBoundBox)
        .def_readwrite("mSelTerrainObjsTriangles", &D::mSelTerrainObjsTriangles)
        .def_readwrite("mSelTerrainObjsBeziers", &D::mSelTerrainObjsBeziers)
        .def_readwrite("mSelTerrainObjsBezierVectors", &D::mSelTerrainObjsBezierVectors)
        .def_readwrite("mToyPoints", &D::mToyPoints)
        .def_readwrite("mToyContacts", &D::mToyContacts)
        .def_readwrite("mToyDiagonals", &D::mToyDiagonals)
        .def_readwrite("mToyImpulses", &D::mToyImpulses)
        .def_readwrite("mToySprings", &D::mToySprings)
        .def_readwrite("mToyMoveVectors", &D::mToyMoveVectors)
        .def_readwrite("mToyPiles", &D::mToyPiles)
        .def_readwrite("mJoints", &D::mJoints)
        .def_readwrite("mJointConstraints", &D::mJointConstraints)
        .def_readwrite("mRobotBuilderJoints", &D::mRobotBuilderJoints)
        .def_readwrite("mRobotBuilderObjects", &D::mRobotBuilderObjects)
        .def_readwrite("mRobotBuilderTriangles", &D::mRobotBuilderTriangles)
        .def_readwrite("mRobotBuilderGrid", &D::mRobotBuilderGrid)
        .def_readwrite("mDoRenderScene", &D::mDoRenderScene)
        .def_readwrite("mTestVisible", &D::mTestVisible);
}

// Scenario is in LivesWithState, so its methods are bound directly and keep their own results;
// only SetSelectedRobotPosition goes through a wrapper, which drops its result. That call takes no
// index and works on the current selection, so a script has to select an entry first.
luabind::scope ScenarioApi() {
    using S = Scenario;
    return luabind::class_<Scenario>("Scenario")
        .def("Clear", &S::Clear)
        .def("GetChanged", &S::GetChanged)
        .def("SetSavedOK", &S::SetSavedOK)
        .def("AddRobot", &S::AddRobot)
        .def("SelectRobot", &S::SelectRobot)
        .def("GetRobotSelectedIndex", &S::GetRobotSelectedIndex)
        .def("GetRobotsCount", &S::GetRobotsCount)
        .def("GetRobotsListArray", &S::GetRobotsListArray)
        .def("SetSelectedRobotPosition", &ScenarioSetSelectedRobotPosition)
        .def("GetSelectedRobotPosX", &S::GetSelectedRobotPosX)
        .def("SetSelectedRobotPosX", &S::SetSelectedRobotPosX)
        .def("GetSelectedRobotPosY", &S::GetSelectedRobotPosY)
        .def("SetSelectedRobotPosY", &S::SetSelectedRobotPosY)
        .def("DeleteSelectedRobot", &S::DeleteSelectedRobot);
}

// Two kinds of entry are mixed here. Those bound through Method have a pointer result turned into
// a LiveRef, unless its class is in LivesWithState, and have anchored objects passed by reference
// checked with Need. Direct member pointers skip both steps, which suits only methods that neither
// return nor take an anchored object. Changing a Method entry to a direct one would leave scripts
// with raw pointers to objects the engine may delete.
luabind::scope SceneApi() {
    using S = Scene;
    // SRD, SCN and GetDrawOptions return pointers to other bound classes, so RobotDef, Scenario
    // and DrawOptions must be registered before a script calls them; luabind cannot hand over a
    // pointer to an unregistered class.
    return luabind::class_<Scene>("Scene")
        .def("GetDrawOptions", &SceneGetDrawOptions)
        .def("SetRobotEditingWhat", &S::SetRobotEditingWhat)
        .def("ST", &Method<&Scene::ST>::Call)
        .def("SJ", &Method<&Scene::SJ>::Call)
        .def("STO", &Method<&Scene::STO>::Call)
        .def("STO_GetLayer", &S::STO_GetLayer)
        .def("STO_SetFogColor", &S::STO_SetFogColor)
        .def("STO_GetFogColor", &S::STO_GetFogColor)
        .def("STO_SetFillColor", &S::STO_SetFillColor)
        .def("STO_GetFillColor", &S::STO_GetFillColor)
        .def("STO_SetBlender", &S::STO_SetBlender)
        .def("STO_GetBlender", &S::STO_GetBlender)
        .def("STO_SetTexColorOp", &S::STO_SetTexColorOp)
        .def("STO_GetTexColorOp", &S::STO_GetTexColorOp)
        .def("STO_SetAlphaExtrude", &S::STO_SetAlphaExtrude)
        .def("STO_GetAlphaExtrude", &S::STO_GetAlphaExtrude)
        .def("STO_SetLighted", &S::STO_SetLighted)
        .def("STO_GetLighted", &S::STO_GetLighted)
        .def("STO_SetDefaultMaterial", &S::STO_SetDefaultMaterial)
        .def("STO_SetSlippery", &S::STO_SetSlippery)
        .def("STO_GetSlippery", &S::STO_GetSlippery)
        .def("STO_SetCollisions", &S::STO_SetCollisions)
        .def("STO_GetCollisions", &S::STO_GetCollisions)
        .def("STO_SetPassDynamics", &S::STO_SetPassDynamics)
        .def("STO_GetPassDynamics", &S::STO_GetPassDynamics)
        .def("STO_SetPassParticles", &S::STO_SetPassParticles)
        .def("STO_GetPassParticles", &S::STO_GetPassParticles)
        .def("STO_Rotate", &S::STO_Rotate)
        .def("STO_Scale", &S::STO_Scale)
        .def("STO_ScaleXY", &S::STO_ScaleXY)
        .def("STO_MoveXY", &S::STO_MoveXY)
        .def("STO_SetFragments", &S::STO_SetFragments)
        .def("STO_SetDefaultFragments", &S::STO_SetDefaultFragments)
        .def("SRD", &SceneSRD)
        .def("SaveRobotDef", &SceneSaveRobotDef)
        .def("LoadRobotDef", &SceneLoadRobotDef)
        .def("LoadRobotDefPrevVersionSelected", &SceneLoadRobotDefPrevVersionSelected)
        .def("LoadRobotDefCurrentVersion", &SceneLoadRobotDefCurrentVersion)
        .def("NewRobotTest", &SceneNewRobotTest)
        .def("SCN", &SceneSCN)
        .def("GunShot_Test2", &Method<&Scene::GunShot_Test2>::Call);
}

}  // namespace lua
}  // namespace ZRK
