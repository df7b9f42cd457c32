#pragma once
#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

/// A weak handle to an Object (scene object, component, data asset). It never keeps its target
/// alive and reads empty (nullptr) once the target is destroyed, so game code keeps Refs, never
/// raw pointers, to anything that can go away.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_Block(target ? target->GetHandleBlock() : nullptr) { Retain(); }
    Ref(const Ref& o) : m_Block(o.m_Block) { Retain(); }
    Ref(Ref&& o) noexcept : m_Block(o.m_Block) { o.m_Block = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : m_Block(o.GetHandleBlock()) { Retain(); }
    ~Ref() { Release(); }

    Ref& operator=(const Ref& o) {
        if (m_Block != o.m_Block) {
            Release();
            m_Block = o.m_Block;
            Retain();
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            Release();
            m_Block = o.m_Block;
            o.m_Block = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* target) { return *this = Ref(target); }
    Ref& operator=(std::nullptr_t) {
        Release();
        m_Block = nullptr;
        return *this;
    }

    T* Get() const { return m_Block && m_Block->target ? static_cast<T*>(m_Block->target) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    /// A handle of another type to the same target, empty when the target is not a U.
    template <class U>
    Ref<U> As() const {
        T* p = Get();
        return p && static_cast<Object*>(p)->template IsA<U>() ? Ref<U>(static_cast<U*>(static_cast<Object*>(p))) : Ref<U>();
    }

    HandleBlock* GetHandleBlock() const { return m_Block; }

    /// Same target (two empty handles are equal; a handle to a destroyed target equals an empty one).
    template <class U>
    bool operator==(const Ref<U>& o) const { return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get()); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    void Retain() {
        if (m_Block) m_Block->Retain();
    }
    void Release() {
        if (m_Block) m_Block->Release();
    }
    HandleBlock* m_Block = nullptr;
};

}  // namespace engine
