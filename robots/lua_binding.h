// How engine objects and values cross between Lua and the engine: the binding
// layer under robots/lua_api_*.cpp, the only files that include it (engine
// classes never include luabind).
//
// Engine objects. Lua never owns one, yet a script may keep a reference after
// the engine deleted the object. So every binding hands an engine object to
// Lua as a LiveRef<T> (foundation/live_anchor.h), which luabind keeps as the
// holder of the Lua value and asks, through get_pointer below, for the object:
// null once the object is gone. The rules that keep Lua off freed memory:
//  - A method takes its object as a pointer (T* self) and reaches it through
//    Need(), which turns a dead object into a Lua error ("... no longer
//    exists") instead of a call.
//  - An engine object passed as an argument arrives as a pointer: null for nil
//    and for a dead object. Passed by reference it is taken as a pointer and
//    checked like self.
//  - A result that is a pointer to an engine object becomes a LiveRef<T>
//    (nil for null); a part of an object (a toy's name) is handed out with
//    PartOf, so that it dies with its owner.
// Method<&T::F>::Call, Field<&T::m>::Get/Set and Flag<&T::m>::Get/Set apply
// these rules to one member function or field (Field and Flag follow a path
// of members, such as &Toy::mMesh, &ToyMesh::EDSpringsDumping); write a
// wrapper by hand only where a binding does more than that, and start it
// with Need(self).
//
// To bind a further engine class (robots, joints, particle systems, bend
// objects ...): give the class `LiveAnchor mLiveAnchor;` (see the rules in
// live_anchor.h), register it with luabind::class_<T> and bind its entries
// through Method, Field, Flag or wrappers that use Need. A pointer result of
// a class without an anchor does not compile. The few objects that live as
// long as the Lua state (the game object and its members) are listed in
// LivesWithState and cross as plain pointers.
//
// Value types (VectorF, ColorRGBA ...) cross as copies that Lua owns. A value
// type that can also be handed out as a part of an engine object (FastName)
// is listed in ReachedByReference: its methods are bound through Method too,
// and arguments of its type are taken as checked pointers.
//
// Needs LUABIND_USE_CXX11 (set for the whole engine by the build).
#pragma once

#include <cmath>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include <luabind/luabind.hpp>

#include "foundation/live_anchor.h"

namespace luabind {

// A Lua number passed for an int is cut toward zero; one that no int can
// hold (1e300, 2^31, an infinity or NaN) matches no overload, so that the
// call is a Lua error instead of a wrapped or undefined value. (luabind's own
// conversion goes through lua_Integer and wraps, or is undefined.)
template <>
struct default_converter<int> : native_converter_base<int> {
    static int compute_score(lua_State* L, int index) {
        if (lua_type(L, index) != LUA_TNUMBER) return -1;
        const lua_Number n = lua_tonumber(L, index);
        return n > -2147483649.0 && n < 2147483648.0 ? 0 : -1;  // false for NaN
    }
    int from(lua_State* L, int index) { return static_cast<int>(lua_tonumber(L, index)); }
    void to(lua_State* L, int value) { lua_pushinteger(L, value); }
};
template <>
struct default_converter<int const> : default_converter<int> {};
template <>
struct default_converter<int const&> : default_converter<int> {};
#ifndef LUABIND_NO_RVALUE_REFERENCES
template <>
struct default_converter<int&&> : default_converter<int> {};
#endif

// A Lua number passed for a float beyond the float range becomes the
// infinity of its sign (the conversion itself would be undefined), which the
// setters then refuse.
template <>
struct default_converter<float> : native_converter_base<float> {
    static int compute_score(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER ? 0 : -1; }
    float from(lua_State* L, int index) {
        const lua_Number n = lua_tonumber(L, index);
        if (n > 3.4028234663852886e38) return HUGE_VALF;
        if (n < -3.4028234663852886e38) return -HUGE_VALF;
        return static_cast<float>(n);
    }
    void to(lua_State* L, float value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
};
template <>
struct default_converter<float const> : default_converter<float> {};
template <>
struct default_converter<float const&> : default_converter<float> {};
#ifndef LUABIND_NO_RVALUE_REFERENCES
template <>
struct default_converter<float&&> : default_converter<float> {};
#endif

}  // namespace luabind

namespace ZRK {

class DrawOptions;
class EdyBuilder;
class FastName;
class RobotDef;
class Scenario;
class Scene;
class ZRKGame;

// The object behind a LiveRef holder, for luabind; null once it is gone.
template <class T>
T* get_pointer(const LiveRef<T>& ref) {
    return ref.Get();
}

namespace lua {

// Objects that outlive the Lua state: they cross as plain pointers.
template <class T>
struct LivesWithState : std::false_type {};
template <>
struct LivesWithState<ZRKGame> : std::true_type {};
template <>
struct LivesWithState<Scene> : std::true_type {};
template <>
struct LivesWithState<Scenario> : std::true_type {};
template <>
struct LivesWithState<RobotDef> : std::true_type {};
template <>
struct LivesWithState<DrawOptions> : std::true_type {};
template <>
struct LivesWithState<EdyBuilder> : std::true_type {};

// Value types that are also handed out as parts of engine objects.
template <class T>
struct ReachedByReference : std::false_type {};
template <>
struct ReachedByReference<FastName> : std::true_type {};

template <class T, class = void>
struct HasLiveAnchor : std::false_type {};
template <class T>
struct HasLiveAnchor<T, std::void_t<decltype(&T::mLiveAnchor)>> : std::true_type {};

// Raises the Lua error for an object that no longer exists. luabind turns a
// standard exception thrown by a bound function into the chunk's error; this
// is the only exception of the binding layer, and it never leaves it.
[[noreturn]] void RaiseObjectGone();

// The object behind a pointer that luabind handed over; a Lua error for null.
template <class T>
T& Need(T* object) {
    if (!object) RaiseObjectGone();
    return *object;
}

// A part of an anchored object, handed to Lua so that it dies with the owner.
template <class T, class Owner>
LiveRef<T> PartOf(Owner& owner, T& part) {
    return LiveRef<T>(&part, owner.mLiveAnchor);
}

// --- Results -----------------------------------------------------------------

// Numbers, booleans, strings and value types returned by value: as they are.
template <class R>
struct ToLua {
    using Type = R;
    static Type Make(R value) { return value; }
};
template <>
struct ToLua<void> {
    using Type = void;
};
// A constant reference gives a copy.
template <class T>
struct ToLua<const T&> {
    using Type = T;
    static Type Make(const T& value) { return value; }
};
// A pointer to an engine object gives a reference that notices its end.
template <class T>
struct ToLua<T*> {
    static_assert(std::is_class<T>::value, "only pointers to engine objects cross into Lua");
    using Bare = std::remove_const_t<T>;
    using Type = std::conditional_t<LivesWithState<Bare>::value, Bare*, LiveRef<Bare>>;
    static Type Make(T* object) {
        Bare* bare = const_cast<Bare*>(object);
        if constexpr (LivesWithState<Bare>::value)
            return bare;
        else
            return LiveRef<Bare>::Of(bare);
    }
};
// A reference to a member of the game object stays a reference.
template <class T>
struct ToLua<T&> {
    static_assert(LivesWithState<T>::value, "a part of an engine object needs a wrapper that uses PartOf");
    using Type = T*;
    static Type Make(T& object) { return &object; }
};

// --- Arguments ---------------------------------------------------------------

template <class A, bool Checked = !std::is_pointer<A>::value &&
                                  (ReachedByReference<std::remove_cv_t<std::remove_reference_t<A>>>::value ||
                                   HasLiveAnchor<std::remove_cv_t<std::remove_reference_t<A>>>::value)>
struct FromLua {
    using Type = A;
    static Type Take(Type value) { return value; }
};
// Objects that may be parts of dead engine objects: taken as pointers and checked.
template <class A>
struct FromLua<A, true> {
    using Bare = std::remove_reference_t<A>;
    using T = std::conditional_t<std::is_lvalue_reference<A>::value, Bare, const Bare>;
    using Type = T*;
    static T& Take(T* object) { return Need(object); }
};

// --- Members -----------------------------------------------------------------

template <class R, class F>
typename ToLua<R>::Type Deliver(F&& call) {
    if constexpr (std::is_void<R>::value)
        call();
    else
        return ToLua<R>::Make(call());
}

// A member function as a Lua method of its class.
template <auto M>
struct Method;
template <class T, class R, class... A, R (T::*M)(A...)>
struct Method<M> {
    static typename ToLua<R>::Type Call(T* self, typename FromLua<A>::Type... args) {
        T& object = Need(self);
        return Deliver<R>([&]() -> R { return (object.*M)(FromLua<A>::Take(args)...); });
    }
};
template <class T, class R, class... A, R (T::*M)(A...) const>
struct Method<M> {
    static typename ToLua<R>::Type Call(T* self, typename FromLua<A>::Type... args) {
        const T& object = Need(self);
        return Deliver<R>([&]() -> R { return (object.*M)(FromLua<A>::Take(args)...); });
    }
};

template <class P>
struct MemberOf;
template <class C, class V>
struct MemberOf<V C::*> {
    using Class = C;
};

template <class O>
O& Walk(O& object) {
    return object;
}
template <class O, class M, class... Ms>
auto& Walk(O& object, M member, Ms... rest) {
    return Walk(object.*member, rest...);
}

// A field (or a field of a field ...) read and written by a getter and a setter.
template <auto First, auto... Rest>
struct Field {
    using Self = typename MemberOf<decltype(First)>::Class;
    using Value = std::remove_reference_t<decltype(Walk(std::declval<Self&>(), First, Rest...))>;
    static Value Get(Self* self) { return Walk(Need(self), First, Rest...); }
    // A float that is not finite is refused: the field keeps its value.
    static void Set(Self* self, Value value) {
        Value& field = Walk(Need(self), First, Rest...);
        if constexpr (std::is_floating_point<Value>::value) {
            if (!std::isfinite(value)) return;
        }
        field = value;
    }
};

// A byte flag seen from Lua as a boolean: true when not 0; true stores 1.
template <auto First, auto... Rest>
struct Flag {
    using Self = typename MemberOf<decltype(First)>::Class;
    static bool Get(Self* self) { return Walk(Need(self), First, Rest...) != 0; }
    static void Set(Self* self, bool on) { Walk(Need(self), First, Rest...) = on ? 1 : 0; }
};

// Registers a field's getter and setter under two names, getter first.
template <auto... Path, class C>
C& GetSet(C& bound, const char* getName, const char* setName) {
    return bound.def(getName, &Field<Path...>::Get).def(setName, &Field<Path...>::Set);
}
// The same for a byte flag.
template <auto... Path, class C>
C& GetSetFlag(C& bound, const char* getName, const char* setName) {
    return bound.def(getName, &Flag<Path...>::Get).def(setName, &Flag<Path...>::Set);
}

// --- The interface's parts, registered in this order by RegisterLuaApi ------

luabind::scope ValueTypesApi();      // FastName, VectorF, VectorI, RectI, ColorRGB, ColorRGBA
luabind::scope BendObjectApi();
luabind::scope ToyApi();
luabind::scope JointApi();
luabind::scope ParticleSystemApi();
luabind::scope RobotDefApi();
luabind::scope RobotApi();
luabind::scope DrawOptionsApi();
luabind::scope ScenarioApi();
luabind::scope SceneApi();
luabind::scope EdyBuilderApi();
luabind::scope ZRKGameApi();

}  // namespace lua
}  // namespace ZRK
