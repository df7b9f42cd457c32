#pragma once
#include <cstdint>
#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class World;

/// Something attached to a scene object. Components other than the transform are behaviours.
class Component : public Object {
    RS_CLASS(Component, Object)
public:
    GameObject& GetGameObject() const { return *m_GameObject; }
    Transform& GetTransform() const;
    /// The world of the component's object (through its scene).
    World& GetWorld() const;
    const std::string& GetTag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    /// Called once, when the object is first active in the hierarchy (also for disabled behaviours).
    virtual void Awake() {}
    /// Called when the component is destroyed, if Awake ran.
    virtual void OnDestroy() {}

    bool HasAwoken() const { return m_Awoken; }
    /// Path of the owning object in its hierarchy, "Root/Child/Leaf", for messages.
    std::string DebugPath() const;

private:
    friend class GameObject;
    friend class World;
    friend class Behaviour;
    GameObject* m_GameObject = nullptr;
    const ClassInfo* m_Class = nullptr;  // GetClass(), kept by the object for its lookups
    bool m_Awoken = false;
    bool m_Destroyed = false;
};

/// A component with an enabled flag and the per-frame hooks. Hooks other than Awake/OnDestroy
/// run only while the behaviour is enabled and its object is active in the hierarchy.
class Behaviour : public Component {
    RS_CLASS(Behaviour, Component)
public:
    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    virtual void OnEnable() {}
    virtual void OnDisable() {}
    /// Once, before the first Update / FixedUpdate, while enabled.
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    /// Around each camera that renders, for behaviours on the camera's object.
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
    virtual void OnApplicationQuit() {}
    virtual void OnLowMemory() {}
    /// The window gained (true) or lost (false) the input focus.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    /// The app goes to the background (true) or comes back to the foreground (false).
    virtual void OnApplicationPause(bool /*paused*/) {}

    /// Runs the routine now up to its first wait. It ends when this component is destroyed or its
    /// object is deactivated (the rest of its body never runs). Fails (logged, empty handle)
    /// when the object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    bool HasStarted() const { return m_Started; }

private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;
    bool m_Enabled = true;
    bool m_EnableCalled = false;  // between OnEnable and OnDisable
    bool m_Started = false;
    bool m_PendingStart = false;
    std::int32_t m_ListIndex[3] = {-1, -1, -1};  // slots in the world's update lists
    std::uint32_t m_RoutineCount = 0;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
// The class kept on the component spares a virtual call per component of every lookup.
inline bool GameObject::IsLiveComponentOf(const Component* c, const ClassInfo& cls) { return c && !c->m_Destroyed && c->m_Class->IsA(cls); }
// Inline: game code asks these millions of times a run.
inline Transform& Component::GetTransform() const { return m_GameObject->GetTransform(); }
inline bool Behaviour::IsActiveAndEnabled() const { return m_Enabled && m_GameObject && m_GameObject->IsActiveInHierarchy() && !m_Destroyed; }
template <class T>
T* Component::GetComponent() const { return m_GameObject->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const { return m_GameObject->GetComponentInParent<T>(includeInactive); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const { return m_GameObject->GetComponentInChildren<T>(includeInactive); }
}  // namespace engine
