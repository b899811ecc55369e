// The Lua classes Joint and ParticleSystem.
#include "robots/lua_binding.h"
#include "scene/joint.h"
#include "scene/particle_system.h"
#include "scene/toy.h"

namespace ZRK {
namespace lua {

// Describes two engine classes, joints and particle systems, to luabind so that scripts can call
// their methods. Each entry pairs a Lua name with a Method<...>::Call wrapper, so a call from a
// script goes through the wrapper and not straight to the member function. Neither class gets a
// constructor: scripts receive existing objects from other calls, such as SJ of the scene for a
// joint. Both functions only build a scope, and RegisterLuaApi puts the two into the Lua state in
// one go with the other classes.
luabind::scope JointApi() {
    // Joints reach Lua as LiveRef<Joint>, as SceneSJ shows, and not as a bare pointer like the
    // game. New entries should use Method as well, since a bare member pointer would bypass the
    // wrapper.
    luabind::class_<Joint> joint("Joint");
    // The member pointer is a template argument, so a bound method must not be overloaded:
    // &Joint::Name would be ambiguous and no longer compile. GetToyA, GetToyB and GetOtherToy need
    // Toy to be registered when a script calls them, not when they are listed here.
    joint.def("GetName", &Method<&Joint::GetName>::Call)
        .def("SetName", &Method<&Joint::SetName>::Call)
        .def("IsDead", &Method<&Joint::IsDead>::Call)
        .def("IsWorldJoint", &Method<&Joint::IsWorldJoint>::Call)
        .def("IsGearJoint", &Method<&Joint::IsGearJoint>::Call)
        .def("GetGearRatio", &Method<&Joint::GetGearRatio>::Call)
        .def("SetGearRatio", &Method<&Joint::SetGearRatio>::Call)
        .def("GetAngularSpringAngle", &Method<&Joint::GetAngularSpringAngle>::Call)
        .def("SetAngularSpringAngle", &Method<&Joint::SetAngularSpringAngle>::Call)
        .def("GetAngularSpringPower", &Method<&Joint::GetAngularSpringPower>::Call)
        .def("SetAngularSpringPower", &Method<&Joint::SetAngularSpringPower>::Call)
        .def("SetAngularSpring", &Method<&Joint::SetAngularSpring>::Call)
        .def("ShiftAngularSpring", &Method<&Joint::ShiftAngularSpring>::Call)
        .def("FadeAngularSpring", &Method<&Joint::FadeAngularSpring>::Call)
        .def("FadeAngularSpringByPose", &Method<&Joint::FadeAngularSpringByPose>::Call)
        .def("GetAngularSpringAngleFadeFinishedNow", &Method<&Joint::GetAngularSpringAngleFadeFinishedNow>::Call)
        .def("GetAngularFriction", &Method<&Joint::GetAngularFriction>::Call)
        .def("SetAngularFriction", &Method<&Joint::SetAngularFriction>::Call)
        .def("SetMotor", &Method<&Joint::SetMotor>::Call)
        .def("SetMotorEnabled", &Method<&Joint::SetMotorEnabled>::Call)
        .def("GetMotorEnabled", &Method<&Joint::GetMotorEnabled>::Call)
        .def("SetMotorPower", &Method<&Joint::SetMotorPower>::Call)
        .def("GetMotorPower", &Method<&Joint::GetMotorPower>::Call)
        .def("SetMotorMaxSpeed", &Method<&Joint::SetMotorMaxSpeed>::Call)
        .def("GetMotorMaxSpeed", &Method<&Joint::GetMotorMaxSpeed>::Call)
        .def("DoMotorForce", &Method<&Joint::DoMotorForce>::Call)
        .def("DoBrakeMotor", &Method<&Joint::DoBrakeMotor>::Call)
        .def("GetBrakePower", &Method<&Joint::GetBrakePower>::Call)
        .def("SetBrakePower", &Method<&Joint::SetBrakePower>::Call)
        .def("IsToyA", &Method<&Joint::IsToyA>::Call)
        .def("IsToyB", &Method<&Joint::IsToyB>::Call)
        .def("GetToyA", &Method<&Joint::GetToyA>::Call)
        .def("GetToyB", &Method<&Joint::GetToyB>::Call)
        .def("GetOtherToy", &Method<&Joint::GetOtherToy>::Call)
        .def("GetPointA", &Method<&Joint::GetPointA>::Call)
        .def("GetPointB", &Method<&Joint::GetPointB>::Call)
        .def("GetWorldPoint", &Method<&Joint::GetWorldPoint>::Call)
        .def("GetConstraint", &Method<&Joint::GetConstraint>::Call)
        .def("GetConstraintSqrL", &Method<&Joint::GetConstraintSqrL>::Call)
        .def("GetMaxConstraintReachedSqrL", &Method<&Joint::GetMaxConstraintReachedSqrL>::Call)
        .def("NullMeasuredStuff", &Method<&Joint::NullMeasuredStuff>::Call)
        .def("GetBreakJointMinForce", &Method<&Joint::GetBreakJointMinForce>::Call)
        .def("SetBreakJointMinForce", &Method<&Joint::SetBreakJointMinForce>::Call)
        .def("IsLinkedToRobot", &Method<&Joint::IsLinkedToRobot>::Call);
    // class_ derives from scope, so this hands on the pending registration with the entries added
    // above.
    return joint;
}

// The same scheme for particle systems, with P as a short alias for the member pointers.
luabind::scope ParticleSystemApi() {
    using P = ParticleSystem;
    // The string is what scripts must write, independent of the C++ name. EmitShardPaticle is
    // spelled alike on both sides, so renaming the method alone leaves scripts working, while
    // changing the string breaks them.
    return luabind::class_<ParticleSystem>("ParticleSystem")
        .def("EmitOne", &Method<&P::EmitOne>::Call)
        .def("EmitBoom", &Method<&P::EmitBoom>::Call)
        .def("EmitShardPaticle", &Method<&P::EmitShardPaticle>::Call)
        .def("SwitchOFFParticleEmitting", &Method<&P::SwitchOFFParticleEmitting>::Call)
        .def("SwitchONParticleEmitting", &Method<&P::SwitchONParticleEmitting>::Call)
        .def("SetStartMoveVector", &Method<&P::SetStartMoveVector>::Call)
        .def("SetDoMoveByLinkedToy", &Method<&P::SetDoMoveByLinkedToy>::Call)
        .def("SetDoRotateByLinkedToy", &Method<&P::SetDoRotateByLinkedToy>::Call)
        .def("TestParticles_Soldier_Jet", &Method<&P::TestParticles_Soldier_Jet>::Call)
        .def("TestParticles_Bullets", &Method<&P::TestParticles_Bullets>::Call)
        .def("TestParticles_BigShip_Jet", &Method<&P::TestParticles_BigShip_Jet>::Call);
}

}  // namespace lua
}  // namespace ZRK
