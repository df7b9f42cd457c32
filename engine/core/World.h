#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/TransformChanges.h"

namespace engine {

namespace detail {
/// The next free index of World::Statics, one per type for the whole process.
std::size_t NextStaticsIndex();
template <class T>
std::size_t StaticsIndex() {
    static const std::size_t index = NextStaticsIndex();
    return index;
}
/// The next free index of World::FindSystem, one per system type for the whole process.
std::size_t NextSystemIndex();
template <class T>
std::size_t SystemIndex() {
    static const std::size_t index = NextSystemIndex();
    return index;
}
}  // namespace detail

class Behaviour;
class Component;
class GameObject;
class Transform;
class Object;
class Scene;
class SceneManager;
class RoutineScheduler;
class AssetDatabase;
class TemplateLibrary;
class ProjectSettings;
class ClassInfo;
class WorldContent;

struct WorldOptions {
    std::uint64_t seed = 1;
    float fixedDeltaTime = 0.02f;
};

/// Everything the game reaches statically: time, random, scenes and their objects, routines,
/// engine systems, data assets, templates and per-world static slots. One world is current at a
/// time; destroying it resets all of it, so each test and each restart begins clean.
class World {
public:
    explicit World(const WorldOptions& options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The current world. Calling it with none is a failed check that stops the program (there
    /// is no world to fall back on): objects reach their world through their scene
    /// (GameObject::GetWorld), and code that may run without one asks TryCurrent.
    static World& Current() {
        // Asked millions of times a run (every Time::DeltaTime): inline, the failure out of line.
        if (!s_Current) [[unlikely]] ReportNoCurrentWorld();
        return *s_Current;
    }
    /// The current world, or null.
    static World* TryCurrent() { return s_Current; }
    static bool HasCurrent() { return s_Current != nullptr; }

    /// One frame, in this order: systems' BeginFrame (input) -> scene operations -> pending Starts
    /// -> due physics steps (FixedUpdate hooks, systems' FixedStep, fixed-step routines) -> Update
    /// hooks -> next-frame and timed routines -> LateUpdate hooks -> systems' Render -> end-of-frame
    /// routines -> pending destructions -> systems' EndFrame.
    void RunFrame(float unscaledDeltaTime);
    /// OnApplicationQuit on every active, enabled behaviour.
    void BroadcastQuit();
    /// OnLowMemory on every active, enabled behaviour.
    void BroadcastLowMemory();
    /// OnApplicationFocus on every active, enabled behaviour: the window gained or lost the
    /// input focus (the window sends it; headless runs never do).
    void BroadcastFocus(bool hasFocus);
    /// OnApplicationPause on every active, enabled behaviour: the app goes to the background
    /// (true) or comes back (false). On a phone the system may end a paused app without a quit.
    void BroadcastPause(bool paused);

    TimeState& GetTime() { return m_Time; }
    RandomGenerator& GetRandom() { return m_Random; }
    RoutineScheduler& GetRoutines() { return *m_Routines; }
    SceneManager& GetScenes() { return *m_Scenes; }
    /// The data assets and object templates (kept by the content layer, engine/serialize).
    AssetDatabase& GetAssets();
    TemplateLibrary& GetTemplates();
    const ProjectSettings& GetProjectSettings() const { return *m_ProjectSettings; }
    /// The watched transforms that changed (the physics world's view of what moved).
    TransformChanges& GetTransformChanges() { return m_TransformChanges; }

    template <class T>
    T& GetSystem() {
        if (T* s = FindSystem<T>()) return *s;
        return AddSystem<T>();
    }
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto sys = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *sys;
        InsertSystem(detail::SystemIndex<T>(), std::move(sys));
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        // Asked every frame (a system's own Get): one index, not a hash of the type's name.
        const std::size_t index = detail::SystemIndex<T>();
        return index < m_SystemsByIndex.size() ? static_cast<T*>(m_SystemsByIndex[index]) : nullptr;
    }

    /// A per-world slot for what game code would keep in a static variable (shared instances,
    /// registries). Created on first use, destroyed with the world.
    /// Game code asks for these every frame (every singleton's Instance): a slot is one index
    /// into a vector, the index given to each type once per process. They go in the reverse
    /// order of their making, so one made while another was being made outlives it.
    template <class T>
    T& Statics() {
        const std::size_t index = detail::StaticsIndex<T>();
        if (index < m_Statics.size() && m_Statics[index]) return *static_cast<T*>(m_Statics[index].get());
        std::shared_ptr<void> made(new T(), [](void* p) { delete static_cast<T*>(p); });  // may make others
        return *static_cast<T*>(AddStatics(index, std::move(made)));
    }

    // Objects -------------------------------------------------------------------------------
    /// A new object in `scene` (the active scene when null). Detached objects belong to no
    /// hierarchy yet and stay inactive until AttachRoot; loaders build trees that way.
    GameObject* CreateObject(std::string name, Scene* scene = nullptr, bool attached = true);
    /// Puts a detached tree at the root of `scene` (or under `parent`) and activates it.
    void AttachRoot(GameObject& root, Scene* scene, Transform* parent = nullptr);
    /// Destroys at the end of the frame, or `delaySeconds` of scaled time later.
    void Destroy(Object* object, float delaySeconds = 0);
    /// Destroys now: hooks run now and handles read empty at once; memory is reclaimed at the end
    /// of the frame, so code still on the stack of a destroyed object stays safe.
    void DestroyNow(Object* object);
    std::size_t GetObjectCount() const { return m_Objects.size(); }

    /// Components of a class in the loaded scenes, in scene load order then hierarchy order.
    void FindComponents(const ClassInfo& cls, bool includeInactive, std::vector<Component*>& out) const;
    Component* FindComponent(const ClassInfo& cls, bool includeInactive = false) const;
    GameObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    /// Visits every object of the loaded scenes in hierarchy order.
    void ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive = true) const;

    // Used by the object model ----------------------------------------------------------------
    void EnableBehaviour(Behaviour& b);
    void DisableBehaviour(Behaviour& b);
    void AwakeComponent(Component& c);
    void DestroyComponentNow(Component& c);

private:
    friend class SceneManager;
    inline static World* s_Current = nullptr;
    [[noreturn]] static void ReportNoCurrentWorld();
    struct HookList {
        std::vector<Behaviour*> items;
        bool dirty = false;
        void Add(Behaviour* b, int slot);
        void Remove(Behaviour* b, int slot);
        void Compact(int slot);
    };
    struct DelayedDestroy {
        Ref<Object> target;
        double time;
    };

    void InsertSystem(std::size_t index, std::unique_ptr<EngineSystem> sys);
    void TakeSystemSnapshot();
    void RunSystems(void (EngineSystem::*phase)());
    void RunPendingStarts();
    void DispatchHook(int slot);
    template <class Call>
    void DispatchList(int slot, Call call);
    void RunFixedStep();
    void ProcessDestroyQueue();
    void DestroyObjectNow(GameObject& go);
    void ReleaseObjectStorage(GameObject& go);
    void CompactComponents();

    World* m_Previous = nullptr;
    TransformChanges m_TransformChanges;  // first made, last gone: outlives every transform
    TimeState m_Time;
    RandomGenerator m_Random;
    std::unique_ptr<ProjectSettings> m_ProjectSettings;
    std::unique_ptr<WorldContent> m_Content;
    std::unique_ptr<RoutineScheduler> m_Routines;
    std::unique_ptr<SceneManager> m_Scenes;

    std::vector<std::unique_ptr<GameObject>> m_Objects;
    std::vector<std::unique_ptr<Object>> m_Graveyard;
    std::vector<Ref<Object>> m_DestroyAtEndOfFrame;
    std::vector<DelayedDestroy> m_DelayedDestroys;
    std::vector<Ref<Behaviour>> m_PendingStarts;
    std::vector<Ref<Behaviour>> m_StartBatch;  // scratch of RunPendingStarts
    bool m_StartBatchInUse = false;
    std::vector<Ref<GameObject>> m_CompactComponents;
    HookList m_Hooks[3];

    std::vector<std::unique_ptr<EngineSystem>> m_Systems;  // sorted by order
    std::vector<EngineSystem*> m_SystemSnapshot;
    std::vector<EngineSystem*> m_SystemsByIndex;  // by detail::SystemIndex; null: none of that type
    void* AddStatics(std::size_t index, std::shared_ptr<void> made);
    std::vector<std::shared_ptr<void>> m_Statics;  // by detail::StaticsIndex
    std::vector<std::size_t> m_StaticsMade;        // their indices in the order they were made
    bool m_TearingDown = false;
};

/// Sets a world current for a scope (tests, tools).
class WorldScope {
public:
    explicit WorldScope(const WorldOptions& options = {}) : m_World(std::make_unique<World>(options)) {}
    World& operator*() { return *m_World; }
    World* operator->() { return m_World.get(); }

private:
    std::unique_ptr<World> m_World;
};

}  // namespace engine
