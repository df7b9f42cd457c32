/*
 * Maps C++ field types to runtime type descriptions and builds the descriptions of reflected
 * classes. For enums, references, lists and owned pointers, TypeOf pairs a kind with captureless
 * functions that take a void pointer to the field, so generic code can read and write it without
 * knowing its type. RS_REGISTER defines StaticClass, whose first call runs BuildClass: base class,
 * construct and cast functions, fields, then registration. A namespace-scope reference makes that
 * call during static initialisation.
 */
#pragma once
// Included by the .cpp files that register reflected classes (RS_REGISTER) and by code that
// needs the type descriptions of field types.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T>
concept ReflectedClass = requires { T::StaticClass(); };

template <class T>
concept HasEnumTraits = requires { EnumTraits<T>::Info(); };

// The name is the spelling passed in, so respelling an entry below changes the text its type is
// described with.
#define RS_PRIMITIVE_TYPE(T, Kind)                                                                 \
    template <>                                                                                    \
    struct TypeOf<T> {                                                                             \
        static const TypeInfo* Get() { return detail::PrimitiveType(TypeKind::Kind, #T); }         \
    };
RS_PRIMITIVE_TYPE(bool, Bool)
RS_PRIMITIVE_TYPE(std::int8_t, Int8)
RS_PRIMITIVE_TYPE(std::uint8_t, UInt8)
RS_PRIMITIVE_TYPE(std::int16_t, Int16)
RS_PRIMITIVE_TYPE(std::uint16_t, UInt16)
RS_PRIMITIVE_TYPE(std::int32_t, Int32)
RS_PRIMITIVE_TYPE(std::uint32_t, UInt32)
RS_PRIMITIVE_TYPE(std::int64_t, Int64)
RS_PRIMITIVE_TYPE(std::uint64_t, UInt64)
RS_PRIMITIVE_TYPE(float, Float)
RS_PRIMITIVE_TYPE(double, Double)
RS_PRIMITIVE_TYPE(std::string, String)
RS_PRIMITIVE_TYPE(glm::vec2, Vec2)
RS_PRIMITIVE_TYPE(glm::vec3, Vec3)
RS_PRIMITIVE_TYPE(glm::vec4, Vec4)
RS_PRIMITIVE_TYPE(glm::quat, Quat)
RS_PRIMITIVE_TYPE(Color, Color)
RS_PRIMITIVE_TYPE(LayerMask, LayerMask)
RS_PRIMITIVE_TYPE(MethodArg, Argument)
#undef RS_PRIMITIVE_TYPE

template <class E>
    requires std::is_enum_v<E> && HasEnumTraits<E>
struct TypeOf<E> {
    static const TypeInfo* Get() {
        static const TypeInfo info = [] {
            TypeInfo t;
            t.kind = TypeKind::Enum;
            t.enumInfo = &EnumTraits<E>::Info();
            t.name = t.enumInfo->name;
            t.enumGet = [](const void* v) { return static_cast<std::int64_t>(*static_cast<const E*>(v)); };
            // No check against the declared enumerators: for an enum stored as std::uint8_t,
            // setting 300 stores 44.
            t.enumSet = [](void* v, std::int64_t x) { *static_cast<E*>(v) = static_cast<E>(x); };
            return t;
        }();
        return &info;
    }
};

template <class T>
struct TypeOf<Ref<T>> {
    static const TypeInfo* Get() {
        static const TypeInfo info = [] {
            TypeInfo t;
            t.kind = TypeKind::Ref;
            t.name = "Ref";
            // A function rather than a ClassInfo pointer, so T::StaticClass() runs only when
            // asked. A class holding a Ref to itself can then be described without re-entering its
            // own static initialisation.
            t.refClass = [] { return &T::StaticClass(); };
            t.refGet = [](const void* v) -> Object* {
                T* p = static_cast<const Ref<T>*>(v)->Get();
                return p ? static_cast<Object*>(p) : nullptr;
            };
            // The downcast is unchecked: the caller must already know that the object is a T. Null
            // empties the reference.
            t.refSet = [](void* v, Object* o) { *static_cast<Ref<T>*>(v) = o ? static_cast<T*>(o) : nullptr; };
            return t;
        }();
        return &info;
    }
};

template <class T>
struct TypeOf<std::vector<T>> {
    // std::vector<bool> packs its flags into bits and its operator[] returns a proxy, so listAt
    // would have no element address to give out.
    static_assert(!std::is_same_v<T, bool>, "use std::vector<std::uint8_t> or a record for lists of flags");
    static const TypeInfo* Get() {
        static const TypeInfo info = [] {
            TypeInfo t;
            t.kind = TypeKind::List;
            t.name = "List";
            t.element = [] { return TypeOfField<T>(); };
            t.listSize = [](const void* v) { return static_cast<const std::vector<T>*>(v)->size(); };
            t.listResize = [](void* v, std::size_t n) { static_cast<std::vector<T>*>(v)->resize(n); };
            // The index must be below listSize, and the address holds only until a resize
            // reallocates the vector.
            t.listAt = [](void* v, std::size_t i) -> void* { return &(*static_cast<std::vector<T>*>(v))[i]; };
            return t;
        }();
        return &info;
    }
};

// Covers reflected classes stored by value; those derived from Object are left out.
template <class T>
    requires ReflectedClass<T> && (!std::is_base_of_v<Object, T>)
struct TypeOf<T> {
    static const TypeInfo* Get() {
        static const TypeInfo info = [] {
            TypeInfo t;
            t.kind = TypeKind::Record;
            t.recordClass = [] { return &T::StaticClass(); };
            t.name = "Record";
            return t;
        }();
        return &info;
    }
};

template <class T>
    requires std::is_base_of_v<Reflected, T>
struct TypeOf<std::unique_ptr<T>> {
    static const TypeInfo* Get() {
        static const TypeInfo info = [] {
            TypeInfo t;
            t.kind = TypeKind::Owned;
            t.name = "Owned";
            t.ownedBase = [] { return &T::StaticClass(); };
            t.ownedGet = [](const void* v) -> Reflected* { return static_cast<const std::unique_ptr<T>*>(v)->get(); };
            // Takes ownership of r and deletes the object held before. r must really be a T, since
            // the cast is unchecked.
            t.ownedSet = [](void* v, Reflected* r) { static_cast<std::unique_ptr<T>*>(v)->reset(r ? static_cast<T*>(r) : nullptr); };
            return t;
        }();
        return &info;
    }
};

namespace detail {

template <class T>
ClassKind KindOf() {
    // Object is tested first, so a class that derives from both bases counts as an Object.
    if constexpr (std::is_base_of_v<Object, T>) return ClassKind::Object;
    else if constexpr (std::is_base_of_v<Reflected, T>) return ClassKind::PolymorphicRecord;
    else return ClassKind::Record;
}

template <class T>
const ClassInfo& BuildClass(std::string_view name) {
    // Only the storage is static; the body below would run again on a second call. The static
    // reference in RS_REGISTER's StaticClass keeps it to one run per class.
    static ClassInfo info;
    info.name = name;
    info.kind = KindOf<T>();
    using Base = typename T::Super;
    if constexpr (!std::is_void_v<Base>) {
        // Asking for the base builds it first if needed, so the order in which .cpp files
        // initialise does not matter here.
        info.SetBase(&Base::StaticClass());
        // Goes through T because a base may sit at an offset inside it; reinterpreting the void
        // pointer would skip that adjustment.
        info.upcast = [](void* self) -> void* { return static_cast<Base*>(static_cast<T*>(self)); };
    }
    // Abstract classes and those without a default constructor get neither function, so check
    // before creating by description.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.construct = []() -> void* { return new T(); };
        info.destroy = [](void* p) { delete static_cast<T*>(p); };
    }
    if constexpr (std::is_base_of_v<Reflected, T>) {
        info.fromRoot = [](Reflected* r) -> void* { return static_cast<T*>(r); };
        info.toRoot = [](void* self) -> Reflected* { return static_cast<T*>(self); };
    }
    // T is passed explicitly so that a template inherited from a base still sees the derived
    // class.
    if constexpr (requires { T::template RsHookMask<T>(); }) info.hookMask = T::template RsHookMask<T>();
    ClassBuilder<T> builder(info);
    T::DescribeFields(builder);
    // Last, so the description is complete when it is registered.
    ClassInfo::Register(info);
    return info;
}

}  // namespace detail
}  // namespace engine

/// Defines the class description and registers it under `NameString`; the braces that follow
/// list the fields through `b`. Use at the namespace scope that encloses the class (or global
/// scope with a qualified name).
#define RS_REGISTER(Type, NameString)                                                              \
    const ::engine::ClassInfo& Type::StaticClass() {                                               \
        static const ::engine::ClassInfo& info = ::engine::detail::BuildClass<Type>(NameString);   \
        return info;                                                                               \
    }                                                                                              \
    [[maybe_unused]] static const ::engine::ClassInfo& RS_CONCAT(rs_registered_, __LINE__) = Type::StaticClass(); \
    void Type::DescribeFields([[maybe_unused]] ::engine::ClassBuilder<Type>& b)
