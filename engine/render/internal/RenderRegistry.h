#pragma once
// The enabled render components of a world, kept in lists as they are enabled and disabled, so
// that a frame never searches the scene graph.
#include <vector>

#include "engine/core/World.h"

namespace engine {
class MeshRenderer;
class InstancedMeshRenderer;
class Camera;
class Light;
class TextLabel;
class RenderSettings;
}  // namespace engine

namespace engine::render_internal {

struct RenderRegistry {
    std::vector<MeshRenderer*> renderers;
    std::vector<InstancedMeshRenderer*> instanced;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<TextLabel*> labels;
    std::vector<RenderSettings*> settings;
    std::uint64_t cameraSerial = 0;  // counts camera enables (ties between main cameras)

    static RenderRegistry& Get() { return World::Current().Statics<RenderRegistry>(); }

    /// Each listed class has `int m_RegistrySlot` and befriends RenderRegistry.
    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        if (item->m_RegistrySlot >= 0) return;
        item->m_RegistrySlot = static_cast<int>(list.size());
        list.push_back(item);
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        const int slot = item->m_RegistrySlot;
        if (slot < 0 || slot >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(slot)] != item) return;
        T* last = list.back();
        list[static_cast<std::size_t>(slot)] = last;
        last->m_RegistrySlot = slot;
        list.pop_back();
        item->m_RegistrySlot = -1;
    }
};

}  // namespace engine::render_internal
