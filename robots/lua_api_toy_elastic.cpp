// The elastic-deformation entries of the Lua class Toy. The settings live in
// the toy's mesh; the spring switches and powers rebuild the spring network
// through the toy's own setters, the other ED setters only store.
#include "robots/lua_api_toy.h"

#include "scene/toy.h"

namespace ZRK {
namespace lua {
namespace {

// One row of spring settings: the switch and its power, each read and written.
template <uint8_t ToyMesh::*On, void (Toy::*SetOn)(bool), float ToyMesh::*Power, void (Toy::*SetPower)(float)>
void SpringRow(luabind::class_<Toy>& toy, const char* getOn, const char* setOn, const char* getPower,
               const char* setPower) {
    // Reads go straight to the mesh and writes go through the toy's setters. The switch is a
    // uint8_t and is read with Flag, not Field: Lua counts the number 0 as true, so a switch
    // handed over as a plain number would test as on even when it is off.
    toy.def(getOn, &Flag<&Toy::mMesh, On>::Get)
        .def(setOn, &Method<SetOn>::Call)
        .def(getPower, &Field<&Toy::mMesh, Power>::Get)
        .def(setPower, &Method<SetPower>::Call);
}

}  // namespace

// Extends the Toy class_ object that ToyApi is building. Getters mostly follow a path from the toy
// through mMesh to the setting. Setters come in two forms: GetSet and GetSetFlag write the member
// itself, and Method calls the toy. A setting whose change must reach the springs belongs to the
// second form, since a direct write leaves the existing network as it was.
void AddToyElasticEntries(luabind::class_<Toy>& toy) {
    using M = ToyMesh;
    // This switch is a member of the toy itself, not of its mesh, so the path has one step.
    GetSetFlag<&Toy::mAllowElasticDeform>(toy, "GetAllowElasticDeform", "SetAllowElasticDeform");
    toy.def("GetEDFrequency", &Method<&Toy::GetEDFrequency>::Call)
        .def("SetEDFrequency", &Method<&Toy::SetEDFrequency>::Call);
    // The path has two steps here, mMesh and then the member of ToyMesh.
    GetSetFlag<&Toy::mMesh, &M::EDForcesDoMinMax>(toy, "GetEDForcesDoMinMax", "SetEDForcesDoMinMax");
    GetSet<&Toy::mMesh, &M::EDDistPlusVelocityMul>(toy, "GetEDDistPlusVelocityMul", "SetEDDistPlusVelocityMul");
    // Read directly from the mesh, but written through the toy's SetEDDoRK4.
    toy.def("GetEDEDDoRK4", &Flag<&Toy::mMesh, &M::EDDoRK4>::Get).def("SetEDDoRK4", &Method<&Toy::SetEDDoRK4>::Call);
    GetSetFlag<&Toy::mMesh, &M::EDVectoredSprings>(toy, "GetEDVectoredSprings", "SetEDVectoredSprings");
    // Three steps: mMesh, then mSprings, then the array's mCount. The result is the current number
    // of springs, so it can change after a spring switch is set. There is no setter, because
    // writing mCount alone would make it disagree with the stored springs.
    toy.def("GetEDSpringsCount", &Field<&Toy::mMesh, &M::mSprings, &Array<MeshSpring>::mCount>::Get)
        .def("EDResetDeform", &Method<&Toy::EDResetDeform>::Call);
    GetSet<&Toy::mMesh, &M::EDDistributeVelocities>(toy, "GetEDDistributeVelocities", "SetEDDistributeVelocities");
    // The multiplier is read from the mesh and set through the toy, like the powers in the rows
    // below.
    toy.def("GetEDSpringsPowerMultiplier", &Field<&Toy::mMesh, &M::EDSpringsPowerMultiplier>::Get)
        .def("SetEDSpringsPowerMultiplier", &Method<&Toy::SetEDSpringsPowerMultiplier>::Call);

    // Each row adds four entries, so the eight border rows give 32. For this one,
    // GetEDDoBorderSprings1 reads the mesh's EDDoBorderSprings1 and SetEDBorderSprings1Power calls
    // the toy's setter of that name. The compiler rejects a switch swapped with a power, since
    // their types differ, but not a member or string taken from another row. Check every number
    // when copying a row.
    SpringRow<&M::EDDoBorderSprings1, &Toy::SetEDDoBorderSprings1, &M::EDBorderSprings1Power,
              &Toy::SetEDBorderSprings1Power>(toy, "GetEDDoBorderSprings1", "SetEDDoBorderSprings1",
                                              "GetEDBorderSprings1Power", "SetEDBorderSprings1Power");
    SpringRow<&M::EDDoBorderSprings2, &Toy::SetEDDoBorderSprings2, &M::EDBorderSprings2Power,
              &Toy::SetEDBorderSprings2Power>(toy, "GetEDDoBorderSprings2", "SetEDDoBorderSprings2",
                                              "GetEDBorderSprings2Power", "SetEDBorderSprings2Power");
    SpringRow<&M::EDDoBorderSprings3, &Toy::SetEDDoBorderSprings3, &M::EDBorderSprings3Power,
              &Toy::SetEDBorderSprings3Power>(toy, "GetEDDoBorderSprings3", "SetEDDoBorderSprings3",
                                              "GetEDBorderSprings3Power", "SetEDBorderSprings3Power");
    SpringRow<&M::EDDoBorderSprings4, &Toy::SetEDDoBorderSprings4, &M::EDBorderSprings4Power,
              &Toy::SetEDBorderSprings4Power>(toy, "GetEDDoBorderSprings4", "SetEDDoBorderSprings4",
                                              "GetEDBorderSprings4Power", "SetEDBorderSprings4Power");
    SpringRow<&M::EDDoBorderSprings5, &Toy::SetEDDoBorderSprings5, &M::EDBorderSprings5Power,
              &Toy::SetEDBorderSprings5Power>(toy, "GetEDDoBorderSprings5", "SetEDDoBorderSprings5",
                                              "GetEDBorderSprings5Power", "SetEDBorderSprings5Power");
    SpringRow<&M::EDDoBorderSprings6, &Toy::SetEDDoBorderSprings6, &M::EDBorderSprings6Power,
              &Toy::SetEDBorderSprings6Power>(toy, "GetEDDoBorderSprings6", "SetEDDoBorderSprings6",
                                              "GetEDBorderSprings6Power", "SetEDBorderSprings6Power");
    SpringRow<&M::EDDoBorderSprings7, &Toy::SetEDDoBorderSprings7, &M::EDBorderSprings7Power,
              &Toy::SetEDBorderSprings7Power>(toy, "GetEDDoBorderSprings7", "SetEDDoBorderSprings7",
                                              "GetEDBorderSprings7Power", "SetEDBorderSprings7Power");
    SpringRow<&M::EDDoBorderSprings8, &Toy::SetEDDoBorderSprings8, &M::EDBorderSprings8Power,
              &Toy::SetEDBorderSprings8Power>(toy, "GetEDDoBorderSprings8", "SetEDDoBorderSprings8",
                                              "GetEDBorderSprings8Power", "SetEDBorderSprings8Power");

    // Six rows of the same form for the other springs, 24 entries in all. The numbers are part of
    // the names and not a running index: they go 1, 2, 3, 4 and then 8 and 12, so a loop from 1 to
    // 6 would not match them.
    SpringRow<&M::EDDoSprings1, &Toy::SetEDDoSprings1, &M::EDSprings1Power, &Toy::SetEDSprings1Power>(
        toy, "GetEDDoSprings1", "SetEDDoSprings1", "GetEDSprings1Power", "SetEDSprings1Power");
    SpringRow<&M::EDDoSprings2, &Toy::SetEDDoSprings2, &M::EDSprings2Power, &Toy::SetEDSprings2Power>(
        toy, "GetEDDoSprings2", "SetEDDoSprings2", "GetEDSprings2Power", "SetEDSprings2Power");
    SpringRow<&M::EDDoSprings3, &Toy::SetEDDoSprings3, &M::EDSprings3Power, &Toy::SetEDSprings3Power>(
        toy, "GetEDDoSprings3", "SetEDDoSprings3", "GetEDSprings3Power", "SetEDSprings3Power");
    SpringRow<&M::EDDoSprings4, &Toy::SetEDDoSprings4, &M::EDSprings4Power, &Toy::SetEDSprings4Power>(
        toy, "GetEDDoSprings4", "SetEDDoSprings4", "GetEDSprings4Power", "SetEDSprings4Power");
    SpringRow<&M::EDDoSprings8, &Toy::SetEDDoSprings8, &M::EDSprings8Power, &Toy::SetEDSprings8Power>(
        toy, "GetEDDoSprings8", "SetEDDoSprings8", "GetEDSprings8Power", "SetEDSprings8Power");
    SpringRow<&M::EDDoSprings12, &Toy::SetEDDoSprings12, &M::EDSprings12Power, &Toy::SetEDSprings12Power>(
        toy, "GetEDDoSprings12", "SetEDDoSprings12", "GetEDSprings12Power", "SetEDSprings12Power");

    // A direct write to the mesh, with no call into the toy.
    GetSet<&Toy::mMesh, &M::EDDeformImpulsePower>(toy, "GetEDDeformImpulsePower", "SetEDDeformImpulsePower");
    // The range goes through the toy's methods both ways, unlike the impulse power above and the
    // style below.
    toy.def("GetEDDeformImpulseRange", &Method<&Toy::GetEDDeformImpulseRange>::Call)
        .def("SetEDDeformImpulseRange", &Method<&Toy::SetEDDeformImpulseRange>::Call);
    GetSet<&Toy::mMesh, &M::EDSpringsDumping>(toy, "GetEDSpringsDumping", "SetEDSpringsDumping");
    GetSetFlag<&Toy::mMesh, &M::EDAreaPreservationDeform>(toy, "GetEDAreaPreservationDeform",
                                                           "SetEDAreaPreservationDeform");
    // Bound with GetSet and not GetSetFlag, so the style is not reduced to an on/off switch.
    GetSet<&Toy::mMesh, &M::EDDeformImpulseStyle>(toy, "GetEDDeformImpulseStyle", "SetEDDeformImpulseStyle");
}

}  // namespace lua
}  // namespace ZRK
