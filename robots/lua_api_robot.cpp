// The Lua classes RobotDef and Robot.
#include "robots/lua_binding.h"
#include "robots/robot.h"
#include "robots/robot_def.h"
#include "scene/joint.h"
#include "scene/toy.h"

namespace ZRK {
namespace lua {
namespace {

bool RobotIsAlive(Robot* self) { return !Need(self).mDead; }

template <class T>
LiveRef<T> ItemAt(const Array<T*>& list, int32_t index) {
    return LiveRef<T>::Of(index >= 0 && index < list.mCount ? list[index] : nullptr);
}

LiveRef<Toy> RobotGetToy(Robot* self, int32_t index) { return ItemAt(Need(self).mToys, index); }

int32_t RobotGetToyCount(Robot* self) { return Need(self).mToys.mCount; }

LiveRef<Joint> RobotGetJoint(Robot* self, int32_t index) { return ItemAt(Need(self).mJoints, index); }

int32_t RobotGetJointCount(Robot* self) { return Need(self).mJoints.mCount; }

}  // namespace

luabind::scope RobotDefApi() { return luabind::class_<RobotDef>("RobotDef"); }

luabind::scope RobotApi() {
    return luabind::class_<Robot>("Robot")
        .def("IsDead", &Field<&Robot::mDead>::Get)
        .def("IsAlive", &RobotIsAlive)
        .def("GetToyByName", &Method<&Robot::GetToyByName>::Call)
        .def("GetToy", &RobotGetToy)
        .def("GetToyCount", &RobotGetToyCount)
        .def("GetHeadToy", &Method<&Robot::GetHeadToy>::Call)
        .def("GetJoint", &RobotGetJoint)
        .def("GetJointCount", &RobotGetJointCount);
}

}  // namespace lua
}  // namespace ZRK
