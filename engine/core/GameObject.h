#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class Transform;
class Scene;
class World;

/// A scene object: name, tag, layer, active flag, a transform and a list of components.
class GameObject final : public Object {
    RS_CLASS(GameObject, Object)
public:
    GameObject();
    ~GameObject() override;

    /// A new empty, active object at the root of the active scene.
    static GameObject* Create(std::string name = "GameObject");

    Transform& GetTransform() const { return *m_Transform; }
    /// The scene the object belongs to (also while a loader builds it detached).
    Scene* GetScene() const { return m_Scene; }
    /// The world of the object's scene.
    World& GetWorld() const;

    const std::string& GetTag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer);

    bool IsActiveSelf() const { return m_ActiveSelf; }
    bool IsActiveInHierarchy() const { return m_ActiveInHierarchy; }
    /// Activating calls Awake (first time) and OnEnable down the hierarchy; deactivating calls
    /// OnDisable and ends the routines of the deactivated behaviours.
    void SetActive(bool active);

    template <class T>
    T* AddComponent() { return static_cast<T*>(AddComponent(T::StaticClass())); }
    /// Adds a component of a registered class; null (logged) when the class is abstract or not a component.
    Component* AddComponent(const ClassInfo& cls);
    template <class T>
    T* GetComponent() const { return static_cast<T*>(GetComponent(T::StaticClass())); }
    Component* GetComponent(const ClassInfo& cls) const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : m_Components)
            if (IsLiveComponentOf(c.get(), T::StaticClass())) out.push_back(static_cast<T*>(c.get()));
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(GetComponentInChildren(T::StaticClass(), includeInactive));
    }
    Component* GetComponentInChildren(const ClassInfo& cls, bool includeInactive) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        std::vector<Component*> found;
        GetComponentsInChildren(T::StaticClass(), includeInactive, found);
        for (Component* c : found) out.push_back(static_cast<T*>(c));
    }
    void GetComponentsInChildren(const ClassInfo& cls, bool includeInactive, std::vector<Component*>& out) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        return static_cast<T*>(GetComponentInParent(T::StaticClass(), includeInactive));
    }
    Component* GetComponentInParent(const ClassInfo& cls, bool includeInactive) const;
    const std::vector<std::unique_ptr<Component>>& GetComponents() const { return m_Components; }

    /// "Root/Child/Leaf".
    std::string GetPath() const;
    bool IsBeingDestroyed() const { return m_Destroying; }
    /// Tells the object's scene that its tree changed (Scene::GetStructureVersion).
    void NoteStructureChange() const;

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend class Behaviour;
    inline static bool IsLiveComponentOf(const Component* c, const ClassInfo& cls);  // in Component.h
    void RefreshActiveInHierarchy();
    void ActivateComponent(Component& c);

    std::vector<std::unique_ptr<Component>> m_Components;  // [0] is the transform
    Transform* m_Transform = nullptr;
    Scene* m_Scene = nullptr;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
    bool m_Attached = false;   // in a scene (objects under construction by a loader are not yet)
    bool m_Destroying = false;
    std::size_t m_WorldIndex = 0;
    static constexpr std::size_t kNoRootSlot = static_cast<std::size_t>(-1);
    std::size_t m_RootSlot = kNoRootSlot;  // index among its scene's roots, while it is one
};

}  // namespace engine
