// The value types of the Lua interface: FastName, VectorF, VectorI, RectI,
// ColorRGB and ColorRGBA. Lua owns what their constructors make.
//
// Numbers passed for int or 8-bit values are cut toward zero by luabind; a
// number outside 0 to 255 given for a colour channel keeps its low byte
// (300 becomes 44, -1 becomes 255).
#include <luabind/operator.hpp>

#include "foundation/color.h"
#include "foundation/fast_name.h"
#include "foundation/rect.h"
#include "foundation/vector.h"
#include "robots/lua_binding.h"

// The engine's vectors, rectangles and colours leave their fields unset when
// default-constructed; made by Lua's VectorF() and the like they are zeroed,
// so that no script carries an undefined value into the world. luabind makes
// every object through construct_aux; these take over its zero-argument case.
namespace luabind {
namespace detail {

template <class T, class Pointer>
struct ZeroedConstruct {
    typedef pointer_holder<Pointer, T> holder_type;

    void operator()(argument const& self_) const {
        object_rep* self = touserdata<object_rep>(self_);
        std::unique_ptr<T> instance(new T());  // value-initialised: every field 0
        void* naked_ptr = instance.get();
        Pointer ptr(instance.release());
        void* storage = self->allocate(sizeof(holder_type));
        self->set_instance(new (storage) holder_type(std::move(ptr), registered_class<T>::id, naked_ptr));
    }
};

template <class Pointer, class Signature>
struct construct_aux<0, ZRK::VectorF, Pointer, Signature> : ZeroedConstruct<ZRK::VectorF, Pointer> {};
template <class Pointer, class Signature>
struct construct_aux<0, ZRK::VectorI, Pointer, Signature> : ZeroedConstruct<ZRK::VectorI, Pointer> {};
template <class Pointer, class Signature>
struct construct_aux<0, ZRK::RectI, Pointer, Signature> : ZeroedConstruct<ZRK::RectI, Pointer> {};
template <class Pointer, class Signature>
struct construct_aux<0, ZRK::ColorRGB, Pointer, Signature> : ZeroedConstruct<ZRK::ColorRGB, Pointer> {};
template <class Pointer, class Signature>
struct construct_aux<0, ZRK::ColorRGBA, Pointer, Signature> : ZeroedConstruct<ZRK::ColorRGBA, Pointer> {};

}  // namespace detail
}  // namespace luabind

namespace ZRK {
namespace lua {

luabind::scope ValueTypesApi() {
    using luabind::class_;
    using luabind::const_self;
    using luabind::constructor;
    using luabind::other;
    // FastName may be a toy's own name (Toy::GetName): its methods check it.
    return class_<FastName>("FastName")
               .def(constructor<>())
               .def(constructor<const std::string&>())
               .def("SetByString", &Method<&FastName::SetByString>::Call)
               .def("GetInString", &Method<&FastName::GetInString>::Call)
               .def("FirstCharactersEqual", &Method<&FastName::FirstCharactersEqual>::Call)
               .def("SetNull", &Method<&FastName::SetNull>::Call),
           class_<VectorF>("VectorF")
               .def(constructor<>())
               .def(constructor<float, float>())
               .def(const_self == other<const VectorF&>())
               .def(const_self + other<const VectorF&>())
               .def(const_self - other<const VectorF&>())
               .def(const_self * other<const VectorF&>())
               .def(const_self / other<const VectorF&>())
               .def(const_self + float())
               .def(const_self - float())
               .def(const_self * float())
               .def(const_self / float())
               .def_readwrite("mX", &VectorF::mX)
               .def_readwrite("mY", &VectorF::mY)
               .def("GetLength", &VectorF::GetLength)
               .def("Normalize", &VectorF::Normalize)
               .def("Rotate", &VectorF::Rotate),
           class_<VectorI>("VectorI")
               .def(constructor<>())
               .def(constructor<int32_t, int32_t>())
               .def_readwrite("mX", &VectorI::mX)
               .def_readwrite("mY", &VectorI::mY),
           // Reading mP1 or mP2 gives a VectorI inside the rectangle that keeps it alive.
           class_<RectI>("RectI")
               .def(constructor<>())
               .def(constructor<const VectorI&, const VectorI&>())
               .def(constructor<int32_t, int32_t, int32_t, int32_t>())
               .def_readwrite("mP1", &RectI::mP1)
               .def_readwrite("mP2", &RectI::mP2),
           class_<ColorRGB>("ColorRGB")
               .def(constructor<>())
               .def(constructor<uint8_t, uint8_t, uint8_t>())
               .def_readwrite("mRed", &ColorRGB::mRed)
               .def_readwrite("mGreen", &ColorRGB::mGreen)
               .def_readwrite("mBlue", &ColorRGB::mBlue),
           class_<ColorRGBA>("ColorRGBA")
               .def(constructor<>())
               .def(constructor<uint8_t, uint8_t, uint8_t, uint8_t>())
               .def_readwrite("mRed", &ColorRGBA::mRed)
               .def_readwrite("mGreen", &ColorRGBA::mGreen)
               .def_readwrite("mBlue", &ColorRGBA::mBlue)
               .def_readwrite("mAlpha", &ColorRGBA::mAlpha);
}

}  // namespace lua
}  // namespace ZRK
