// The Toy class of the Lua interface is registered in two parts.
#pragma once

#include "robots/lua_binding.h"

namespace ZRK {

class Toy;

namespace lua {

// The elastic-deformation entries of Toy, from "GetAllowElasticDeform" to
// "SetEDDeformImpulseStyle", in their registration order.
void AddToyElasticEntries(luabind::class_<Toy>& toy);

}  // namespace lua
}  // namespace ZRK
