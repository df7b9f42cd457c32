#pragma once
#include <cstdint>
#include <string>

#include "engine/core/ClassInfo.h"

namespace engine {

class Object;

/// The shared block behind weak handles: it outlives its object while handles remain, and reads
/// empty once the object is destroyed. Single-threaded by design (the engine's main thread).
struct HandleBlock {
    Object* target = nullptr;
    std::uint32_t refs = 0;

    void Retain() { ++refs; }
    void Release() {
        if (--refs == 0) delete this;
    }
};

/// Base of everything that weak handles can point at: scene objects, components, data assets.
class Object : public Reflected {
public:
    static const ClassInfo& StaticClass();
    Object();
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& GetName() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    bool IsA(const ClassInfo& cls) const { return GetClass().IsA(cls); }
    template <class T>
    bool IsA() const { return IsA(T::StaticClass()); }
    template <class T>
    T* As() { return IsA<T>() ? static_cast<T*>(this) : nullptr; }
    template <class T>
    const T* As() const { return IsA<T>() ? static_cast<const T*>(this) : nullptr; }

    /// False once destroyed (handles read empty from then on).
    bool IsAlive() const { return m_Handle->target != nullptr; }
    HandleBlock* GetHandleBlock() const { return m_Handle; }
    std::uint64_t GetInstanceId() const { return m_InstanceId; }

private:
    friend class World;
    /// Cuts every weak handle to this object. Called when the object is destroyed.
    void InvalidateHandles() { m_Handle->target = nullptr; }

    std::string m_Name;
    HandleBlock* m_Handle;
    std::uint64_t m_InstanceId;
};

}  // namespace engine
