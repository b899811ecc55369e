// The Lua class Toy: name, measurements, mass, motion, sleep, material,
// breaking and bouncing (the elastic settings are in lua_api_toy_elastic.cpp),
// and the pull tests. Also the class BendObject, registered before it.
#include "robots/lua_api_toy.h"

#include "scene/bend_object.h"
#include "scene/toy.h"

namespace ZRK {
namespace lua {
namespace {

// The toy's own name: changing it through its methods renames the toy.
LiveRef<FastName> ToyGetName(Toy* self) {
    // The reference is taken first because both the owner and the part passed on below come from
    // it.
    Toy& toy = Need(self);
    // The name belongs to the toy, so PartOf gets the toy as owner next to the part. Returning a
    // FastName by value instead would let a script rename a copy and leave the toy unchanged.
    return PartOf(toy, toy.mName);
}

}  // namespace

// Bend objects are read-only for scripts: two getters and no setter. STO of the scene hands one
// out.
luabind::scope BendObjectApi() {
    return luabind::class_<BendObject>("BendObject")
        .def("GetLayer", &Method<&BendObject::GetLayer>::Call)
        .def("GetOrigTextureFn", &Method<&BendObject::GetOrigTextureFn>::Call);
}

// Builds the class Toy from several kinds of entry. Method calls a member function of the toy,
// Field and Flag read a data member directly, and GetSet and GetSetFlag add a getter and a setter
// for one member under two names. Which kind is used decides whether a write passes through the
// toy's own code, so keep it when changing an entry.
luabind::scope ToyApi() {
    luabind::class_<Toy> toy("Toy");
    // Several values are read from a field but written through a method: GetVelocity reads
    // mVelocity, while SetVelocity calls the toy. Accelerations, position and orientation have a
    // getter only. Lua names can differ from the fields, as GetMaxConstraintReached reads
    // mMaxImpulse. With two member pointers, Field follows them in order: GetDeformedCount goes
    // from the toy to mMesh and then to mDeformedCount.
    toy.def("GetName", &ToyGetName)
        .def("SetName", &Method<&Toy::SetName>::Call)
        .def("GetMaxVelocityReached", &Method<&Toy::GetMaxVelocityReached>::Call)
        .def("GetMaxVelocityReachedPlusXY", &Field<&Toy::mMaxVelocityPlus>::Get)
        .def("GetMaxVelocityReachedMinusXY", &Field<&Toy::mMaxVelocityMinus>::Get)
        .def("GetMaxAngularVelocityReachedMinus", &Field<&Toy::mMaxAngularVelocityMinus>::Get)
        .def("GetMaxAngularVelocityReachedPlus", &Field<&Toy::mMaxAngularVelocityPlus>::Get)
        .def("GetMaxConstraintReached", &Field<&Toy::mMaxImpulse>::Get)
        .def("NullMeasuredStuff", &Method<&Toy::NullMeasuredStuff>::Call)
        .def("GetMainTextureFn", &Field<&Toy::mMainTextureFn>::Get)
        .def("GetArea", &Field<&Toy::mArea>::Get)
        .def("GetDensity", &Method<&Toy::GetDensity>::Call)
        .def("SetDensity", &Method<&Toy::SetDensity>::Call)
        .def("GetVolumeZ", &Method<&Toy::GetVolumeZ>::Call)
        .def("SetVolumeZ", &Method<&Toy::SetVolumeZ>::Call)
        .def("GetWeight", &Method<&Toy::GetWeight>::Call)
        .def("GetMomentOfInertia", &Method<&Toy::GetMomentOfInertia>::Call)
        .def("GetOrigWeight", &Method<&Toy::GetOrigWeight>::Call)
        .def("GetDeformedHowMuch", &Field<&Toy::mMesh, &ToyMesh::mDeformedHowMuch>::Get)
        .def("GetDeformedCount", &Field<&Toy::mMesh, &ToyMesh::mDeformedCount>::Get)
        .def("GetPosition", &Field<&Toy::mPosition>::Get)
        .def("GetOrientation", &Field<&Toy::mOrientation>::Get)
        .def("GetVelocity", &Field<&Toy::mVelocity>::Get)
        .def("SetVelocity", &Method<&Toy::SetVelocity>::Call)
        .def("GetAngularVelocity", &Field<&Toy::mAngularVelocity>::Get)
        .def("SetAngularVelocity", &Method<&Toy::SetAngularVelocity>::Call)
        .def("GetAcceleration", &Field<&Toy::mAcceleration>::Get)
        .def("GetAngularAcceleration", &Field<&Toy::mAngularAcceleration>::Get);
    // GetSet is given only the data member, so no setter of Toy is involved. If writing such a
    // value ever needs a follow-up step, bind a pair of methods instead.
    GetSet<&Toy::mAirFriction>(toy, "GetAirFriction", "SetAirFriction");
    GetSet<&Toy::mAirAngularFriction>(toy, "GetAirAngularFriction", "SetAirAngularFriction");
    GetSetFlag<&Toy::mAllowSleep>(toy, "GetAllowSleep", "SetAllowSleep");
    GetSetFlag<&Toy::mDenySleepIfJointed>(toy, "GetDenySleepIfJointed", "SetDenySleepIfJointed");
    // The sleeping state can be read here but not set. SetBalancer is the reverse, a setter with
    // no getter.
    toy.def("GetSleeping", &Flag<&Toy::mSleeping>::Get).def("SetBalancer", &Method<&Toy::SetBalancer>::Call);
    GetSet<&Toy::mBulletDeformResistance>(toy, "GetBulletDeformResistance", "SetBulletDeformResistance");
    // Restitution and slipperiness use the toy's methods in both directions, unlike the directly
    // bound members around them.
    toy.def("GetRestitution", &Method<&Toy::GetRestitution>::Call)
        .def("SetRestitution", &Method<&Toy::SetRestitution>::Call)
        .def("GetRestitutionWithTerrain", &Method<&Toy::GetRestitutionWithTerrain>::Call)
        .def("SetRestitutionWithTerrain", &Method<&Toy::SetRestitutionWithTerrain>::Call)
        .def("GetSlippery", &Method<&Toy::GetSlippery>::Call)
        .def("SetSlippery", &Method<&Toy::SetSlippery>::Call);
    GetSet<&Toy::mDeformPower>(toy, "GetDeformPower", "SetDeformPower");
    GetSet<&Toy::mMinimalImpulseToDeform>(toy, "GetMinimalImpulseToDeform", "SetMinimalImpulseToDeform");
    GetSetFlag<&Toy::mAllowPlasticDeform>(toy, "GetAllowPlasticDeform", "SetAllowPlasticDeform");
    GetSet<&Toy::mMinimalImpulseToBreakHull>(toy, "GetMinimalImpulseToBreakHull", "SetMinimalImpulseToBreakHull");
    GetSet<&Toy::mMinimalImpulseToBreakCore>(toy, "GetMinimalImpulseToBreakCore", "SetMinimalImpulseToBreakCore");
    GetSetFlag<&Toy::mBreakToyCoreToo>(toy, "GetBreakToyCoreToo", "SetBreakToyCoreToo");
    GetSet<&Toy::mBreakLineDirectionShifter>(toy, "GetBreakLineDirectionShifter", "SetBreakLineDirectionShifter");
    GetSet<&Toy::mBreakLineRandomizer>(toy, "GetBreakLineRandomizer", "SetBreakLineRandomizer");
    // Bound through methods, although the neighbouring break settings are plain members.
    toy.def("GetBreakToyToMoreParts", &Method<&Toy::GetBreakToyToMoreParts>::Call)
        .def("SetBreakToyToMoreParts", &Method<&Toy::SetBreakToyToMoreParts>::Call);
    GetSetFlag<&Toy::mDontBounceOffToys>(toy, "GetDontBounceOffToys", "SetDontBounceOffToys");
    GetSetFlag<&Toy::mDontBounceOffRobotLinked>(toy, "GetDontBounceOffRobotLinked", "SetDontBounceOffRobotLinked");
    GetSet<&Toy::mMotionBlurIntensity>(toy, "GetMotionBlurIntensity", "SetMotionBlurIntensity");
    // Adds to this same class_ object by reference, so it must run before the return below;
    // otherwise Lua would get a Toy without the elastic entries.
    AddToyElasticEntries(toy);
    toy.def("PullTest", &Method<&Toy::PullTest>::Call)
        .def("PullTest2", &Method<&Toy::PullTest2>::Call)
        .def("PullTest3", &Method<&Toy::PullTest3>::Call)
        .def("PullTest4", &Method<&Toy::PullTest4>::Call);
    // Gives up the finished description as a scope. Nothing has reached the Lua state yet.
    return toy;
}

}  // namespace lua
}  // namespace ZRK
