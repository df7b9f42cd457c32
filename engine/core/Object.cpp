/*
 * Ties an object's lifetime to a shared handle block and describes the class for reflection.
 */
#include "engine/core/Object.h"

#include "engine/core/ClassInfo.h"

namespace engine {

const ClassInfo& Object::StaticClass() {
    static const ClassInfo info = [] {
        ClassInfo c;
        c.name = "Object";
        c.kind = ClassKind::Object;
        c.SetBase(&Reflected::StaticClass());
        c.upcast = [](void* self) -> void* { return static_cast<Reflected*>(static_cast<Object*>(self)); };
        c.fromRoot = [](Reflected* r) -> void* { return static_cast<Object*>(r); };
        c.toRoot = [](void* self) -> Reflected* { return static_cast<Object*>(self); };
        return c;
    }();
    return info;
}

static std::uint64_t g_NextInstanceId = 1;

// The count of 1 is the object's own share, so the block cannot go before the object.
Object::Object() : m_Handle(new HandleBlock{this, 1}), m_InstanceId(g_NextInstanceId++) {}

Object::~Object() {
    // Cleared before Release, which frees the block when no handle remains.
    m_Handle->target = nullptr;
    m_Handle->Release();
}

}  // namespace engine
