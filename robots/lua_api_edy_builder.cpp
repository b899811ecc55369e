// The Lua class EdyBuilder: the game's editor builder, reached through
// zrk:GetEdyBuilder(). The builder lives as long as the game object.
#include "editor/edy_builder.h"
#include "robots/lua_binding.h"

namespace ZRK {
namespace lua {

// Every entry goes through Method, so a nil self, as in EdyBuilder.GetChanged(nil), ends as the
// Lua error from Need instead of a call on a null pointer. A result the builder returns by
// constant reference reaches Lua as a copy, which later edits in the builder do not change.
luabind::scope EdyBuilderApi() {
    using B = EdyBuilder;
    // No constructor is bound, so scripts cannot make a builder of their own. EdyBuilder is listed
    // in LivesWithState and crosses as a plain pointer without a LiveAnchor. The quoted names are
    // what scripts call; renaming a C++ method must leave them as they are.
    return luabind::class_<EdyBuilder>("EdyBuilder")
        .def("GetSelectedPageName", &Method<&B::GetSelectedPageName>::Call)
        .def("GetControlsList", &Method<&B::GetControlsList>::Call)
        .def("AddNewControl", &Method<&B::AddNewControl>::Call)
        .def("DeleteSelectedControl", &Method<&B::DeleteSelectedControl>::Call)
        .def("CopySelectedControl", &Method<&B::CopySelectedControl>::Call)
        .def("PasteSelectedControl", &Method<&B::PasteSelectedControl>::Call)
        .def("MoveSelectedControlUp", &Method<&B::MoveSelectedControlUp>::Call)
        .def("MoveSelectedControlDown", &Method<&B::MoveSelectedControlDown>::Call)
        .def("GetSelectedControlIndex", &Method<&B::GetSelectedControlIndex>::Call)
        .def("SetSelectedControlIndex", &Method<&B::SetSelectedControlIndex>::Call)
        .def("SelectControlByID", &Method<&B::SelectControlByID>::Call)
        .def("GetControlType", &Method<&B::GetControlType>::Call)
        .def("GetControlName", &Method<&B::GetControlName>::Call)
        .def("GetControlParamName", &Method<&B::GetControlParamName>::Call)
        .def("GetControlParam", &Method<&B::GetControlParam>::Call)
        .def("SetControlParam", &Method<&B::SetControlParam>::Call)
        .def("GetControlEnabled", &Method<&B::GetControlEnabled>::Call)
        .def("SetControlEnabled", &Method<&B::SetControlEnabled>::Call)
        .def("MyConvert", &Method<&B::MyConvert>::Call)
        .def("GetChanged", &Method<&B::GetChanged>::Call);
}

}  // namespace lua
}  // namespace ZRK
