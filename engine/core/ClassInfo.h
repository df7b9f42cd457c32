#pragma once
// Reflection: one description per class, used to create instances by type name, to test types
// without RTTI, and (through serialize/) to read and write the class's fields as JSON.
//
// A reflected class declares itself with RS_CLASS (objects and polymorphic records) or
// RS_RECORD (plain value records), and lists its serialized fields once, in a .cpp file:
//
//     RS_REGISTER(Runner, "Runner") {
//         b.Field<&Runner::m_RunnerState>("m_RunnerState");
//         b.Field<&Runner::m_SplineController>("m_SplineController");
//     }
//
// Fields are read and written in the order they are listed; base-class fields come first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

class Object;
class Behaviour;
class Collider;
struct Collision;
class ClassInfo;
struct TypeInfo;
class ReadContext;
class WriteContext;
using Json = nlohmann::ordered_json;

/// Root of polymorphic reflected classes (objects and owned polymorphic records).
class Reflected {
public:
    static const ClassInfo& StaticClass();
    virtual ~Reflected() = default;
    virtual const ClassInfo& GetClass() const = 0;
};

struct FieldInfo {
    std::string_view name;
    const TypeInfo* type = nullptr;
    void* (*access)(void* self) = nullptr;  // self points at the declaring class
    const void* Get(const void* self) const { return access(const_cast<void*>(self)); }
    void* Get(void* self) const { return access(self); }
};

/// The one argument a reflected method may take (content binds methods by name: animation events,
/// button clicks, persistent events).
/// An Object argument holds its object weakly (MethodArgObject, in PersistentEvent.h), so an
/// authored call never keeps a destroyed tab or panel alive.
struct MethodArgObject;

struct MethodArg {
    enum class Kind : std::uint8_t { None, Bool, Int, Float, String, Object, Vec2 } kind = Kind::None;
    bool b = false;
    std::int64_t i = 0;
    double f = 0;
    std::string s;
    glm::vec2 v{0};
    std::shared_ptr<const MethodArgObject> object;  // Kind::Object
    /// Set by InvokeMethod for the call: the object as the method's parameter class (or null).
    void* objectAsParameter = nullptr;

    /// An Object argument (held weakly).
    static MethodArg FromObject(Object* target);
    static MethodArg FromVec2(glm::vec2 value);
    /// The object of an Object argument; null when it is gone or the argument is of another kind.
    Object* GetObject() const;
};

/// `object` as an instance of `wanted`, or null: the object itself when it is one; otherwise the
/// component of that class on it (or, for a component, on its scene object), or a component's
/// scene object when a scene object is wanted.
void* CastObjectTo(Object& object, const ClassInfo& wanted);

struct MethodInfo {
    std::string_view name;
    MethodArg::Kind arg = MethodArg::Kind::None;
    void (*invoke)(void* self, const MethodArg& arg) = nullptr;  // self points at the declaring class
    const ClassInfo* (*argClass)() = nullptr;                      // Kind::Object: the parameter's class
};

enum class ClassKind { Record, PolymorphicRecord, Object };

/// Hooks a behaviour class overrides; the world and the physics only call what a class overrides.
enum HookBits : std::uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookTriggerEnter = 1u << 3,
    kHookTriggerStay = 1u << 4,
    kHookTriggerExit = 1u << 5,
    kHookCollisionEnter = 1u << 6,
    kHookCollisionStay = 1u << 7,
    kHookCollisionExit = 1u << 8,
};

class ClassInfo {
public:
    std::string_view name;
    ClassKind kind = ClassKind::Record;
    const ClassInfo* base = nullptr;
    std::vector<FieldInfo> fields;  // this class's own fields, in declaration order
    std::vector<MethodInfo> methods;  // this class's own callable methods
    std::uint32_t hookMask = 0;
    // Set by SetBase: the number of bases, and the bases by depth (the root first). Classes
    // deeper than the table still test right, by walking their bases.
    static constexpr std::uint32_t kAncestryDepth = 16;
    std::uint32_t depth = 0;
    std::array<const ClassInfo*, kAncestryDepth> ancestry{};

    void* (*construct)() = nullptr;             // new instance as a pointer to this class, or null when abstract
    void (*destroy)(void*) = nullptr;
    void* (*upcast)(void* self) = nullptr;       // this class -> base class
    void* (*fromRoot)(Reflected* root) = nullptr; // root (Object / Reflected) -> this class
    Reflected* (*toRoot)(void* self) = nullptr;

    /// Type tests run for every component of every lookup, so they cost one comparison: each
    /// class knows its depth below the root and its ancestors by depth (set by SetBase).
    bool IsA(const ClassInfo& other) const {
        if (&other == this) return true;
        if (other.depth >= depth) return false;
        if (other.depth < kAncestryDepth) return ancestry[other.depth] == &other;
        for (const ClassInfo* c = this; c; c = c->base)
            if (c == &other) return true;
        return false;
    }
    /// Sets the base class (already complete) and the depth and ancestry that IsA reads.
    void SetBase(const ClassInfo* baseClass);
    bool IsAbstract() const { return construct == nullptr; }

    /// Every field, base classes first, with `self` (a pointer to this class) adjusted for each.
    template <class Fn>
    void ForEachField(void* self, Fn&& fn) const {
        if (base) base->ForEachField(upcast(self), fn);
        for (const FieldInfo& f : fields) fn(f, f.Get(self));
    }
    const FieldInfo* FindField(std::string_view fieldName, void* self, void** fieldOwner) const;
    /// A method of this class or a base; `self` is adjusted to the declaring class.
    const MethodInfo* FindMethod(std::string_view methodName, void* self, void** methodOwner) const;

    /// Registered class by its type name, or null.
    static const ClassInfo* Find(std::string_view typeName);
    /// Adds a class to the registry. A name already taken by another class is kept aside and
    /// reported by CheckUniqueNames.
    static void Register(const ClassInfo& info);
    /// Run once at start-up (the application, the test programs): every class registered under a
    /// name already taken is a failed check. False when there was any (each is reported once).
    static bool CheckUniqueNames();
    static const std::vector<const ClassInfo*>& All();
};

// ---------------------------------------------------------------------------------------------
// Value types of fields.

enum class TypeKind : std::uint8_t {
    Bool, Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Float, Double, String,
    Enum, Vec2, Vec3, Vec4, Quat, Color, LayerMask,
    Argument, // MethodArg: null, a boolean, a number or a string
    Ref,      // Ref<T> to an object, component or data asset
    List,     // std::vector<T>
    Record,   // a nested value record
    Owned,    // std::unique_ptr<T> of a polymorphic record, written with its "type"
    Custom,   // its own read/write functions (curves, gradients, template references)
};

struct EnumInfo {
    std::string_view name;
    std::vector<std::string> names;
    std::vector<std::int64_t> values;
    const std::string* NameOf(std::int64_t value) const;
    bool ValueOf(std::string_view name, std::int64_t& out) const;
};

struct TypeInfo {
    TypeKind kind{};
    std::string_view name;
    // Enum
    const EnumInfo* enumInfo = nullptr;
    std::int64_t (*enumGet)(const void*) = nullptr;
    void (*enumSet)(void*, std::int64_t) = nullptr;
    // Ref
    const ClassInfo* (*refClass)() = nullptr;
    Object* (*refGet)(const void*) = nullptr;
    void (*refSet)(void*, Object*) = nullptr;
    // List
    const TypeInfo* (*element)() = nullptr;
    std::size_t (*listSize)(const void*) = nullptr;
    void (*listResize)(void*, std::size_t) = nullptr;
    void* (*listAt)(void*, std::size_t) = nullptr;
    // Record
    const ClassInfo* (*recordClass)() = nullptr;
    // Owned polymorphic record
    const ClassInfo* (*ownedBase)() = nullptr;
    Reflected* (*ownedGet)(const void*) = nullptr;
    void (*ownedSet)(void*, Reflected*) = nullptr;  // takes ownership; null clears
    // Custom
    void (*customRead)(void* value, const Json& json, ReadContext& ctx) = nullptr;
    void (*customWrite)(const void* value, Json& out, WriteContext& ctx) = nullptr;
};

/// Bit mask of physics / render layers (0..31). Written as a list of layer names.
struct LayerMask {
    std::uint32_t value = 0;
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    friend constexpr bool operator==(LayerMask, LayerMask) = default;
    static constexpr LayerMask Everything() { return {0xFFFFFFFFu}; }
};

template <class T>
struct TypeOf;  // specialised per field type: static const TypeInfo* Get();

template <class E>
struct EnumTraits;  // specialised by RS_ENUM

namespace detail {
EnumInfo MakeEnumInfo(std::string_view enumName, std::string_view joinedNames, std::vector<std::int64_t> values);
const TypeInfo* PrimitiveType(TypeKind kind, std::string_view name);

template <class T>
struct MemberType;
template <class C, class T>
struct MemberType<T C::*> {
    using type = T;
    using owner = C;
};
}  // namespace detail

template <class T>
const TypeInfo* TypeOfField() { return TypeOf<std::remove_cv_t<T>>::Get(); }

template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : m_Info(info) {}
    /// Declares a serialized field, by pointer to member, with its name in content files.
    template <auto Member>
    ClassBuilder& Field(std::string_view name) {
        using FieldT = typename detail::MemberType<decltype(Member)>::type;
        m_Info.fields.push_back(FieldInfo{name, TypeOfField<FieldT>(), &Access<Member>});
        return *this;
    }

    /// Declares a method that content can call by name. It returns nothing and takes nothing or
    /// one bool, integer, float, string, 2-vector or pointer to a reflected object class.
    template <auto Fn>
    ClassBuilder& Method(std::string_view name) {
        m_Info.methods.push_back(MethodInfo{name, ArgKindOf(Fn), &Invoke<Fn>, ArgClassOf(Fn)});
        return *this;
    }

private:
    template <auto Member>
    static void* Access(void* self) { return &(static_cast<C*>(self)->*Member); }

    template <class R, class K>
    static constexpr MethodArg::Kind ArgKindOf(R (K::*)()) { return MethodArg::Kind::None; }
    template <class R, class K, class A>
    static constexpr MethodArg::Kind ArgKindOf(R (K::*)(A)) {
        using T = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<T, bool>) return MethodArg::Kind::Bool;
        else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) return MethodArg::Kind::Int;
        else if constexpr (std::is_floating_point_v<T>) return MethodArg::Kind::Float;
        else if constexpr (std::is_same_v<T, glm::vec2>) return MethodArg::Kind::Vec2;
        else if constexpr (std::is_pointer_v<T>) return MethodArg::Kind::Object;
        else {
            static_assert(std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>, "unsupported argument type");
            return MethodArg::Kind::String;
        }
    }
    template <class R, class K>
    static constexpr auto ArgClassOf(R (K::*)()) -> const ClassInfo* (*)() { return nullptr; }
    template <class R, class K, class A>
    static constexpr auto ArgClassOf(R (K::*)(A)) -> const ClassInfo* (*)() {
        using T = std::remove_cvref_t<A>;
        if constexpr (std::is_pointer_v<T>) return [] { return &std::remove_cv_t<std::remove_pointer_t<T>>::StaticClass(); };
        else return nullptr;
    }
    template <auto Fn>
    static void Invoke(void* self, const MethodArg& arg) {
        C* obj = static_cast<C*>(self);
        if constexpr (ArgKindOf(Fn) == MethodArg::Kind::None) (obj->*Fn)();
        else if constexpr (ArgKindOf(Fn) == MethodArg::Kind::Bool) (obj->*Fn)(arg.b);
        else if constexpr (ArgKindOf(Fn) == MethodArg::Kind::Int) CallWith(obj, Fn, arg.i);
        else if constexpr (ArgKindOf(Fn) == MethodArg::Kind::Float) CallWith(obj, Fn, arg.f);
        else if constexpr (ArgKindOf(Fn) == MethodArg::Kind::Vec2) (obj->*Fn)(arg.v);
        else if constexpr (ArgKindOf(Fn) == MethodArg::Kind::Object) CallWithPointer(obj, Fn, arg.objectAsParameter);
        else (obj->*Fn)(arg.s);
    }
    template <class R, class K, class A>
    static void CallWithPointer(C* obj, R (K::*m)(A), void* p) { (obj->*m)(static_cast<std::remove_cvref_t<A>>(p)); }
    template <class R, class K, class A, class V>
    static void CallWith(C* obj, R (K::*m)(A), V v) { (obj->*m)(static_cast<std::remove_cvref_t<A>>(v)); }

    ClassInfo& m_Info;
};

/// Calls a reflected method on an object by name. False (nothing called) when the class has no
/// such method or the argument kind does not fit (an object argument fits when CastObjectTo finds
/// the parameter's class in it; an empty or destroyed object is passed as null).
bool InvokeMethod(Reflected& target, std::string_view method, const MethodArg& arg = {});

}  // namespace engine

#define RS_CONCAT_INNER(a, b) a##b
#define RS_CONCAT(a, b) RS_CONCAT_INNER(a, b)

/// Inside RsHookMask: the hook's bit when Self's `hook` is not Behaviour's own (of type BaseHook).
#define RS_HOOK_BIT(hook, BaseHook, bit)                                                           \
    if constexpr (requires { &Self::hook; })                                                       \
        if (!std::is_same_v<decltype(&Self::hook), BaseHook>) mask |= ::engine::bit;

/// Declares an object or polymorphic-record class in its body. Base must also be reflected.
#define RS_CLASS(Type, BaseType)                                                                   \
public:                                                                                            \
    using Super = BaseType;                                                                        \
    using ThisClass = Type;                                                                        \
    static const ::engine::ClassInfo& StaticClass();                                               \
    const ::engine::ClassInfo& GetClass() const override { return StaticClass(); }                 \
    static void DescribeFields(::engine::ClassBuilder<Type>& b);                                   \
    template <class Self = Type>                                                                   \
    static std::uint32_t RsHookMask() {                                                            \
        using BehaviourUpdate = void (::engine::Behaviour::*)();                                   \
        using BehaviourTrigger = void (::engine::Behaviour::*)(::engine::Collider&);               \
        using BehaviourCollision = void (::engine::Behaviour::*)(const ::engine::Collision&);      \
        std::uint32_t mask = 0;                                                                    \
        RS_HOOK_BIT(Update, BehaviourUpdate, kHookUpdate)                                          \
        RS_HOOK_BIT(FixedUpdate, BehaviourUpdate, kHookFixedUpdate)                                \
        RS_HOOK_BIT(LateUpdate, BehaviourUpdate, kHookLateUpdate)                                  \
        RS_HOOK_BIT(OnTriggerEnter, BehaviourTrigger, kHookTriggerEnter)                           \
        RS_HOOK_BIT(OnTriggerStay, BehaviourTrigger, kHookTriggerStay)                             \
        RS_HOOK_BIT(OnTriggerExit, BehaviourTrigger, kHookTriggerExit)                             \
        RS_HOOK_BIT(OnCollisionEnter, BehaviourCollision, kHookCollisionEnter)                     \
        RS_HOOK_BIT(OnCollisionStay, BehaviourCollision, kHookCollisionStay)                       \
        RS_HOOK_BIT(OnCollisionExit, BehaviourCollision, kHookCollisionExit)                       \
        return mask;                                                                               \
    }                                                                                              \
                                                                                                   \
private:

/// Declares a plain value record (no virtual functions needed).
#define RS_RECORD(Type)                                                                            \
public:                                                                                            \
    using Super = void;                                                                            \
    using ThisClass = Type;                                                                        \
    static const ::engine::ClassInfo& StaticClass();                                               \
    static void DescribeFields(::engine::ClassBuilder<Type>& b);                                   \
                                                                                                   \
private:

/// Declares a plain value record that extends another record.
#define RS_RECORD_DERIVED(Type, BaseType)                                                          \
public:                                                                                            \
    using Super = BaseType;                                                                        \
    using ThisClass = Type;                                                                        \
    static const ::engine::ClassInfo& StaticClass();                                               \
    static void DescribeFields(::engine::ClassBuilder<Type>& b);                                   \
                                                                                                   \
private:

/// Registers the names of an enumeration's members: RS_ENUM(GateType, Damage, FireRate, ...).
/// Use at global scope, after the enum's definition, in its header.
#define RS_ENUM(E, ...)                                                                            \
    template <>                                                                                    \
    struct engine::EnumTraits<E> {                                                                 \
        static const ::engine::EnumInfo& Info() {                                                  \
            static const ::engine::EnumInfo info = ::engine::detail::MakeEnumInfo(#E, #__VA_ARGS__, \
                [] {                                                                               \
                    using enum E;                                                                  \
                    std::vector<std::int64_t> v;                                                   \
                    for (auto e : {__VA_ARGS__}) {                                                 \
                        v.push_back(static_cast<std::int64_t>(e));                                 \
                    }                                                                              \
                    return v;                                                                      \
                }());                                                                              \
            return info;                                                                           \
        }                                                                                          \
    };
