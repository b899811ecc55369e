// The Lua classes RobotDef and Robot.
#include "robots/lua_binding.h"
#include "robots/robot.h"
#include "robots/robot_def.h"
#include "scene/joint.h"
#include "scene/particle_system.h"
#include "scene/toy.h"

namespace ZRK {
namespace lua {

// Describes the editable robot definition and the running robot to Lua, and binds the two in
// different ways. Definition methods are bound as plain member pointers, while robot methods go
// through the Method wrapper because robots cross as LiveRef<Robot>, as ToRobot shows. Neither
// class has a constructor, so scripts use objects the engine already holds. RegisterLuaApi takes
// both scopes and registers the definition class just before the robot class.
luabind::scope RobotDefApi() {
    using D = RobotDef;
    // SRD of the scene returns the address of mEditedRobotDef, a member of the scene. That pointer
    // stays valid as long as the scene does, so these entries need no LiveRef.
    return luabind::class_<RobotDef>("RobotDef")
        .def("GetName", &D::GetName)
        .def("SetName", &D::SetName)
        .def("GetFileName", &D::GetFileName)
        .def("AddObject", &D::AddObject)
        .def("CopySelectedObject", &D::CopySelectedObject)
        .def("PasteObject", &D::PasteObject)
        .def("AddJoint", &D::AddJoint)
        .def("CopySelectedJoint", &D::CopySelectedJoint)
        .def("PasteJoint", &D::PasteJoint)
        .def("CopySelectedPose", &D::CopySelectedPose)
        .def("PastePose", &D::PastePose);
}

// Collects the entries in one class_ object over two statements; Lua sees a single class Robot.
luabind::scope RobotApi() {
    using R = Robot;
    luabind::class_<Robot> robot("Robot");
    // Lookups such as GetToyByName, GetJointByName and GetParticlesByName lead on to the classes
    // Toy, Joint and ParticleSystem, which must be registered by the time a script calls them.
    robot.def("IsDead", &Method<&R::IsDead>::Call)
        .def("IsAlive", &Method<&R::IsAlive>::Call)
        .def("SetDead", &Method<&R::SetDead>::Call)
        .def("GetToyByName", &Method<&R::GetToyByName>::Call)
        .def("GetToy", &Method<&R::GetToy>::Call)
        .def("GetToyCount", &Method<&R::GetToyCount>::Call)
        .def("GetHeadToy", &Method<&R::GetHeadToy>::Call)
        .def("GetJointByName", &Method<&R::GetJointByName>::Call)
        .def("GetJoint", &Method<&R::GetJoint>::Call)
        .def("GetJointCount", &Method<&R::GetJointCount>::Call)
        .def("GetParticlesByName", &Method<&R::GetParticlesByName>::Call)
        .def("SetAngularSpringAnglesByPose", &Method<&R::SetAngularSpringAnglesByPose>::Call)
        .def("SetAngularSpringPowers", &Method<&R::SetAngularSpringPowers>::Call)
        .def("SetAngularFrictions", &Method<&R::SetAngularFrictions>::Call)
        .def("FadeAngularSpringAnglesByPose", &Method<&R::FadeAngularSpringAnglesByPose>::Call)
        .def("MirrorPose", &Method<&R::MirrorPose>::Call);
    // Eight keys with three entries each, Downed, Down and Upped, make 24 names, and
    // KeyMousePos_Aim is the 25th. A new key needs all three to match the others.
    robot.def("KeyUp_Downed", &Method<&R::KeyUp_Downed>::Call)
        .def("KeyUp_Down", &Method<&R::KeyUp_Down>::Call)
        .def("KeyUp_Upped", &Method<&R::KeyUp_Upped>::Call)
        .def("KeyDown_Downed", &Method<&R::KeyDown_Downed>::Call)
        .def("KeyDown_Down", &Method<&R::KeyDown_Down>::Call)
        .def("KeyDown_Upped", &Method<&R::KeyDown_Upped>::Call)
        .def("KeyLeft_Downed", &Method<&R::KeyLeft_Downed>::Call)
        .def("KeyLeft_Down", &Method<&R::KeyLeft_Down>::Call)
        .def("KeyLeft_Upped", &Method<&R::KeyLeft_Upped>::Call)
        .def("KeyRight_Downed", &Method<&R::KeyRight_Downed>::Call)
        .def("KeyRight_Down", &Method<&R::KeyRight_Down>::Call)
        .def("KeyRight_Upped", &Method<&R::KeyRight_Upped>::Call)
        .def("KeyBrake_Downed", &Method<&R::KeyBrake_Downed>::Call)
        .def("KeyBrake_Down", &Method<&R::KeyBrake_Down>::Call)
        .def("KeyBrake_Upped", &Method<&R::KeyBrake_Upped>::Call)
        .def("KeyAimUp_Downed", &Method<&R::KeyAimUp_Downed>::Call)
        .def("KeyAimUp_Down", &Method<&R::KeyAimUp_Down>::Call)
        .def("KeyAimUp_Upped", &Method<&R::KeyAimUp_Upped>::Call)
        .def("KeyAimDown_Downed", &Method<&R::KeyAimDown_Downed>::Call)
        .def("KeyAimDown_Down", &Method<&R::KeyAimDown_Down>::Call)
        .def("KeyAimDown_Upped", &Method<&R::KeyAimDown_Upped>::Call)
        .def("KeyShoot_Downed", &Method<&R::KeyShoot_Downed>::Call)
        .def("KeyShoot_Down", &Method<&R::KeyShoot_Down>::Call)
        .def("KeyShoot_Upped", &Method<&R::KeyShoot_Upped>::Call)
        .def("KeyMousePos_Aim", &Method<&R::KeyMousePos_Aim>::Call);
    // Must come after both groups of def calls, as the returned scope carries what was added so
    // far.
    return robot;
}

}  // namespace lua
}  // namespace ZRK
